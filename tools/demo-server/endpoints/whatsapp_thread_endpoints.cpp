// One chat's messages: pages of the raw item stream (newest first, by offset),
// the history import (lands a moment after it is asked), and the changes a
// thread makes (send a text or a file, edit, delete, react, mark read), each announced on the
// line's chats channel; and the members who sent the line's own messages.
#include "endpoints.h"
#include "multipart.h"
#include "uploads.h"
#include "whatsapp_messages.h"

#include <QDateTime>

#include <functional>

namespace qm::demo {

namespace {

constexpr std::size_t kPage = 200;
constexpr qint64 kImportPauseMs = 800;

// Percent-decodes fully, so a chat_id sent as 34600%40s.whatsapp.net compares equal to a stored
// jid; an absent key gives an empty string.
QString query(const Context& ctx, const char* key)
{
    return ctx.request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// The session named by the session_id query parameter. An unknown session and one that belongs to
// another workspace get the same 404. The reference points into the shared state, not to a copy.
const WhatsappSessionRec& line(const Context& ctx)
{
    const WhatsappSessionRec* s = ctx.state.whatsappSessionBySessionId(query(ctx, "session_id"));
    if (!s || s->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("Session not found"));
    return *s;
}

// Each access to a thread goes through here, because this is also where a pending import lands: no
// timer runs, and the first access at or after importAtMs moves the history in. Asked at 10000 ms,
// the import is due at 10800; a read at 10500 still sees the old items, one at 10800 or later sees
// both. An unknown chat gets a new empty entry.
WhatsappThreadRec& thread(Context& ctx, const QString& sessionId, const QString& jid)
{
    WhatsappThreadRec& t = ctx.state.whatsapp.threads[sessionId + QLatin1Char('|') + jid];
    if (t.importAtMs > 0 && QDateTime::currentMSecsSinceEpoch() >= t.importAtMs) {
        // The history goes behind the present items because the list runs newest first. Clearing
        // it and resetting importAtMs keeps a later access from adding it twice.
        t.items.insert(t.items.end(), t.history.begin(), t.history.end());
        t.history.clear();
        t.importAtMs = 0;
    }
    return t;
}

HttpResponse success()
{
    return HttpResponse::json(200, json::object{{"success", true}});
}

// Only queues the notice on the context; nothing is sent from here.
void announce(Context& ctx, const QString& sessionId, const QString& jid, const char* action = "chat_update")
{
    ctx.whatsappNotices.emplace_back(sessionId, json::object{{"action", action}, {"jid", js(jid)}});
}

HttpResponse messages(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    const QString jid = query(ctx, "chat_id");
    if (jid.isEmpty())
        throw unprocessable(QStringLiteral("chat_id is required"));
    const WhatsappThreadRec& t = thread(ctx, s.sessionId, jid);
    // A negative offset counts as 0, and so does text that is no number, since toLongLong()
    // returns 0 for it.
    const std::size_t offset = std::size_t(std::max<qint64>(0, query(ctx, "offset").toLongLong()));
    json::array data;
    // With 450 items, offset 0 gives items 0 to 199 and offset 400 gives the last 50. An offset
    // past the end gives an empty list, not an error.
    for (std::size_t i = offset; i < t.items.size() && data.size() < kPage; ++i)
        data.push_back(t.items[i]);
    // Holds at most the asked chat's own jid, and stays empty when the chat has no name.
    json::object contacts;
    for (const WhatsappChatRec& c : ctx.state.whatsapp.chats)
        if (c.sessionId == s.sessionId && !c.name.isEmpty() && c.jid == jid)
            contacts[c.jid.toStdString()] = js(c.name);
    return HttpResponse::json(200, json::object{{"success", true}, {"data", std::move(data)}, {"contacts", contacts}});
}

HttpResponse fetchHistory(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    WhatsappThreadRec& t = thread(ctx, s.sessionId, requireString(ctx.body(), "chat_id"));
    // Asking again while an import is pending does not push its time back, and a chat without
    // history left has nothing to schedule. Both cases still answer success.
    if (!t.history.empty() && t.importAtMs == 0)
        t.importAtMs = QDateTime::currentMSecsSinceEpoch() + kImportPauseMs;
    return success();
}

QString ownJid(const WhatsappSessionRec& s)
{
    return s.phoneNumber.value_or(QString()).remove(QLatin1Char('+')) + QStringLiteral("@s.whatsapp.net");
}

// Id, sender and time for an item the line itself is about to add. Call it before inserting, as it
// dates the new item from the one now at the front.
RawMessage mine(Context& ctx, const WhatsappSessionRec& s, const QString& jid)
{
    qint64 at = QDateTime::currentSecsSinceEpoch();
    const WhatsappThreadRec& t = thread(ctx, s.sessionId, jid);
    if (!t.items.empty())
        if (const auto* ts = t.items.front().if_contains("timestamp"); ts && ts->is_int64())
            at = std::max<qint64>(at, ts->get_int64() + 1);
    return RawMessage{ctx.state.newId(QStringLiteral("wamid.D")), jid, ownJid(s), true, at};
}

// Linear search from the newest item. The result points into t.items, so use it before that list
// changes; null means no item has this id.
const json::object* itemOf(const WhatsappThreadRec& t, const QString& id)
{
    const std::string key = id.toStdString();
    for (const json::object& o : t.items)
        if (const auto* v = o.if_contains("messageId"); v && v->is_string() && v->get_string() == key)
            return &o;
    return nullptr;
}

bool holds(const WhatsappThreadRec& t, const QString& id)
{
    return itemOf(t, id) != nullptr;
}

// The context of a reply as lines relay it: the quoted message's id, its
// sender and its own content (empty when the chat does not hold it).
json::object quoteOf(const WhatsappThreadRec& t, const QString& id)
{
    // Quoting an unknown id is no error: the reply then carries the id and an empty quotedMessage,
    // with no participant.
    json::object ctx{{"stanzaId", js(id)}, {"quotedMessage", json::object{}}};
    if (const json::object* o = itemOf(t, id)) {
        if (const auto* from = o->if_contains("fromJid"))
            ctx["participant"] = *from;
        if (const auto* content = o->if_contains("content"); content && content->is_object())
            ctx["quotedMessage"] = content->get_object();
    }
    return ctx;
}

// Updates the chat's row in the list to match a message just sent. A chat without a row gets none
// here. Edits, revocations and reactions go through addOwnItem, which leaves the row as it was.
void touchChat(Context& ctx, const QString& sessionId, const QString& jid, const QString& text, qint64 at)
{
    for (WhatsappChatRec& c : ctx.state.whatsapp.chats)
        if (c.sessionId == sessionId && c.jid == jid) {
            c.lastMessage = text;
            c.timestamp = at;
        }
}

HttpResponse send(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    const json::object& body = ctx.body();
    const QString jid = requireString(body, "to");
    const QString text = requireString(body, "text");
    // Trimming serves only this test; the text is stored with its spaces as typed.
    if (text.trimmed().isEmpty())
        throw HttpError(422, json::object{{"success", false}, {"error", "El mensaje está vacío"}});
    RawMessage m = mine(ctx, s, jid);
    json::object item = rawText(m, text, "SENT");
    // A reply replaces the plain content with an extendedTextMessage, the form that has room for
    // the contextInfo. The quote is looked up before the new item goes in.
    if (const auto quoted = optionalString(body, "quoted_message_id"))
        item["content"] = json::object{{"extendedTextMessage", json::object{{"text", js(text)},
                                                                             {"contextInfo", quoteOf(thread(ctx, s.sessionId, jid), *quoted)}}}};
    thread(ctx, s.sessionId, jid).items.insert(thread(ctx, s.sessionId, jid).items.begin(), item);
    // Keyed by message id, this is what outboundSenders later reads to name the member behind the
    // message.
    ctx.state.whatsapp.outboundSenders[m.id] = ctx.user->name;
    touchChat(ctx, s.sessionId, jid, text, m.at);
    announce(ctx, s.sessionId, jid);
    return HttpResponse::json(200, json::object{{"success", true}, {"messageId", js(m.id)}});
}

// A file sent to a chat: multipart "to", "file" and, optionally, "caption"
// and "quoted_message_id". Pictures arrive as images, anything else as a
// document; the bytes are served back from "/uploads/".
HttpResponse sendMedia(Context& ctx)
{
    // 25 MiB, or 26214400 bytes. It is compared with the whole multipart body, so the boundaries
    // and the other fields count towards it too.
    constexpr qsizetype kMaxMedia = 25 * 1024 * 1024;
    const WhatsappSessionRec& s = line(ctx);
    if (ctx.request.body.size() > kMaxMedia)
        throw HttpError(413, json::object{{"success", false}, {"error", "El archivo es demasiado grande"}});
    QString to, caption, quoted;
    // Points into parts, which therefore has to stay alive and unchanged until the last use of
    // file.
    const MultipartPart* file = nullptr;
    const auto parts = multipart(ctx.request.header("Content-Type"), ctx.request.body);
    // When a name is repeated the last part wins; parts with other names are ignored.
    for (const MultipartPart& p : parts) {
        if (p.name == "to")
            to = QString::fromUtf8(p.data);
        else if (p.name == "caption")
            caption = QString::fromUtf8(p.data);
        else if (p.name == "quoted_message_id")
            quoted = QString::fromUtf8(p.data);
        else if (p.name == "file")
            file = &p;
    }
    if (to.isEmpty())
        throw HttpError(422, json::object{{"success", false}, {"error", "Falta el destinatario"}});
    if (!file || file->data.isEmpty())
        throw HttpError(422, json::object{{"success", false}, {"error", "Falta el archivo"}});
    const QString fileName = QString::fromUtf8(file->fileName);
    // Stored only after the fields are checked and before the thread is touched, so a refused
    // request stores nothing and a failed store leaves the chat as it was.
    const auto stored = ctx.uploads.store(file->data, file->contentType, fileName);
    if (!stored)
        throw errorAnswer(500, QStringLiteral("The file could not be stored"));
    const QString url = QStringLiteral("/uploads/") + *stored;
    RawMessage m = mine(ctx, s, to);
    const bool picture = file->contentType.startsWith("image/");
    // Both kinds start from the image item. For a document the branch below changes the type and
    // builds a new part, while the remaining fields stay as rawImage set them.
    json::object item = rawImage(m, caption, url);
    item["status"] = "SENT";
    json::object part;
    if (picture) {
        part = item["content"].as_object()["imageMessage"].as_object();
        part["mimetype"] = js(QString::fromLatin1(file->contentType));
    } else {
        item["messageType"] = "DOCUMENT";
        part = json::object{{"fileName", js(fileName)}, {"mimetype", js(QString::fromLatin1(file->contentType))}};
        if (!caption.isEmpty())
            part["caption"] = js(caption);
    }
    // Has to come before content is rebuilt below, since item takes its own copy of part there.
    if (!quoted.isEmpty())
        part["contextInfo"] = quoteOf(thread(ctx, s.sessionId, to), quoted);
    item["content"] = json::object{{picture ? "imageMessage" : "documentMessage", part}};
    auto& items = thread(ctx, s.sessionId, to).items;
    items.insert(items.begin(), item);
    ctx.state.whatsapp.outboundSenders[m.id] = ctx.user->name;
    // The chat list shows the caption, or else a label: a.pdf without a caption gives "📄 a.pdf".
    QString preview = caption;
    if (preview.isEmpty())
        preview = picture ? QStringLiteral("📷 Imagen") : QStringLiteral("📄 ") + fileName;
    touchChat(ctx, s.sessionId, to, preview, m.at);
    announce(ctx, s.sessionId, to);
    return HttpResponse::json(200, json::object{{"success", true}, {"messageId", js(m.id)}});
}

// A change to one message of a chat: {"jid", "message_id", ...}; 404 when
// the chat does not hold that message.
struct MessageChange {
    // Line and body are references, so a change is meant to live no longer than the handling of
    // its request.
    const WhatsappSessionRec& line;
    QString jid, target;
    const json::object& body;
};

// Shared checks of the edit, delete and reaction handlers, in this order: the session (404), the
// two required fields (422), then the target message (404). Nothing is added to the chat before
// they pass.
MessageChange messageChange(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    const json::object& body = ctx.body();
    MessageChange change{s, requireString(body, "jid"), requireString(body, "message_id"), body};
    if (!holds(thread(ctx, s.sessionId, change.jid), change.target))
        throw HttpError(404, json::object{{"success", false}, {"error", "Mensaje no encontrado"}});
    return change;
}

// Adds the line's own item (an edit, revocation or reaction) at the newest end.
HttpResponse addOwnItem(Context& ctx, const MessageChange& c, const std::function<json::object(const RawMessage&)>& make)
{
    const RawMessage m = mine(ctx, c.line, c.jid);
    auto& items = thread(ctx, c.line.sessionId, c.jid).items;
    items.insert(items.begin(), make(m));
    announce(ctx, c.line.sessionId, c.jid);
    return success();
}

HttpResponse editMessage(Context& ctx)
{
    const MessageChange c = messageChange(ctx);
    const QString text = requireString(c.body, "new_text");
    return addOwnItem(ctx, c, [&](const RawMessage& m) { return rawEdit(m, c.target, text); });
}

HttpResponse deleteMessage(Context& ctx)
{
    const MessageChange c = messageChange(ctx);
    // Without for_everyone set to true the thread stays unchanged and no notice is queued, yet the
    // answer is success.
    if (!optionalBool(c.body, "for_everyone").value_or(false))
        return success();
    return addOwnItem(ctx, c, [&](const RawMessage& m) { return rawRevoke(m, c.target); });
}

HttpResponse sendReaction(Context& ctx)
{
    const MessageChange c = messageChange(ctx);
    // A missing or null emoji is passed on as an empty string.
    const QString emoji = optionalString(c.body, "emoji").value_or(QString());
    return addOwnItem(ctx, c, [&](const RawMessage& m) { return rawReaction(m, c.target, emoji); });
}

HttpResponse markRead(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    const QString jid = requireString(ctx.body(), "chat_id");
    // A chat without a row is no error; the notice and the success answer follow all the same.
    for (WhatsappChatRec& c : ctx.state.whatsapp.chats)
        if (c.sessionId == s.sessionId && c.jid == jid)
            c.unread = 0;
    announce(ctx, s.sessionId, jid, "chat_state");
    return success();
}

HttpResponse outboundSenders(Context& ctx)
{
    const json::object& body = ctx.body();
    const QString sessionId = requireString(body, "session_id");
    // The session id comes in the body here, not in the query, so line() cannot be used and its
    // check is repeated.
    const WhatsappSessionRec* s = ctx.state.whatsappSessionBySessionId(sessionId);
    if (!s || s->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("Session not found"));
    json::object senders;
    // Each id asked for gets a key, with null when no sender is recorded: asking for a and b when
    // only a is known gives a name for a and null for b.
    for (const QString& id : optionalStringList(body, "message_ids").value_or(QStringList())) {
        const auto it = ctx.state.whatsapp.outboundSenders.find(id);
        senders[id.toStdString()] = it == ctx.state.whatsapp.outboundSenders.end() ? json::value(nullptr)
                                                                                   : json::value(js(it->second));
    }
    return HttpResponse::json(200, json::object{{"senders", senders}});
}

} // namespace

void addWhatsappThreadEndpoints(Router& router)
{
    // The handlers use ctx.workspace and ctx.user without a null check, so they depend on this
    // access level.
    const auto add = [&](const char* method, const char* path, Handler h) {
        router.add(QString::fromLatin1(method), QString::fromLatin1(path), Access::Workspace, std::move(h));
    };
    add("GET", "/whatsapp/chats/messages.json", messages);
    add("POST", "/whatsapp/chats/fetch-history", fetchHistory);
    add("POST", "/whatsapp/chats/send", send);
    add("POST", "/whatsapp/chats/send-media", sendMedia);
    add("POST", "/whatsapp/chats/edit-message", editMessage);
    add("POST", "/whatsapp/chats/delete-message", deleteMessage);
    add("POST", "/whatsapp/chats/send-reaction", sendReaction);
    add("POST", "/whatsapp/chats/mark-read", markRead);
    add("POST", "/whatsapp/chats/outbound_senders", outboundSenders);
}

} // namespace qm::demo
