// What was shared in one chat, by kind, paged by a cursor: photos and videos,
// links found in texts and captions, and documents; and the files of the
// demo's videos and documents.
#include "endpoints.h"

#include <QRegularExpression>

namespace qm::demo {

namespace {

// Answers one page of a chat's shared items and serves small fixed bodies for its videos and
// documents. A catalog request is checked first (line, tab, cursor), then the chat's stored thread
// is filtered into a full list of matches, and one slice of that list goes out. The cursor is
// simply an offset into the matches, so nothing is remembered between requests.
constexpr std::size_t kCatalogPage = 30;

// An absent key reads as an empty string, which is how the checks in catalog notice missing
// parameters.
QString query(const Context& ctx, const char* key)
{
    return ctx.request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

QString typeOf(const json::object& item)
{
    const auto* type = item.if_contains("messageType");
    return type && type->is_string() ? QString::fromUtf8(type->get_string().data(), qsizetype(type->get_string().size()))
                                     : QString();
}

// The text a line relays with the item: a text's words or a media caption.
QString textOf(const json::object& item)
{
    // The first field found wins: the plain conversation text, then an image's, a video's or an
    // extended text's caption or text. An empty string counts as found and ends the search.
    const auto* content = item.if_contains("content");
    if (!content || !content->is_object())
        return {};
    for (const char* part : {"conversation"}) {
        if (const auto* t = content->get_object().if_contains(part); t && t->is_string())
            return QString::fromUtf8(t->get_string().data(), qsizetype(t->get_string().size()));
    }
    for (const char* part : {"imageMessage", "videoMessage", "extendedTextMessage"}) {
        const auto* p = content->get_object().if_contains(part);
        if (!p || !p->is_object())
            continue;
        for (const char* field : {"caption", "text"})
            if (const auto* t = p->get_object().if_contains(field); t && t->is_string())
                return QString::fromUtf8(t->get_string().data(), qsizetype(t->get_string().size()));
    }
    return {};
}

QStringList linksIn(const QString& text)
{
    // Compiled once and shared by later calls. A match runs from a known prefix to the next white
    // space, so a comma written straight after a link stays part of it, and a bare prefix with
    // nothing behind it does not match.
    static const QRegularExpression found(
        QStringLiteral(R"((?:https?://|ftp://|www\.|mailto:|javascript:)[^\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = found.globalMatch(text); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

HttpResponse catalog(Context& ctx)
{
    const QString sessionId = query(ctx, "session_id");
    const WhatsappSessionRec* line = ctx.state.whatsappSessionBySessionId(sessionId);
    if (!line || line->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("Session not found"));
    const QString chat = query(ctx, "chat_id");
    const QString tab = query(ctx, "tab");
    if (chat.isEmpty() || (tab != QLatin1String("media") && tab != QLatin1String("links") && tab != QLatin1String("docs")))
        throw unprocessable(QStringLiteral("chat_id and tab (media, links or docs) are required"));
    // A missing cursor fails the number check too, so the first page has to be asked for with
    // cursor=0.
    bool ok = false;
    const qint64 cursor = query(ctx, "cursor").toLongLong(&ok);
    if (!ok || cursor < 0)
        throw unprocessable(QStringLiteral("cursor must be a whole number"));

    json::array matching;
    // Threads are keyed by session id and chat id joined with "|". A chat without a stored thread
    // gives an empty page, not an error.
    const auto thread = ctx.state.whatsapp.threads.find(sessionId + QLatin1Char('|') + chat);
    if (thread != ctx.state.whatsapp.threads.end()) {
        for (const json::object& item : thread->second.items) {
            const QString type = typeOf(item);
            if (tab == QLatin1String("media") && (type == QLatin1String("IMAGE") || type == QLatin1String("VIDEO"))) {
                matching.push_back(json::object{{"message", item}, {"links", json::array()}});
            } else if (tab == QLatin1String("docs") && type == QLatin1String("DOCUMENT")) {
                matching.push_back(json::object{{"message", item}, {"links", json::array()}});
            } else if (tab == QLatin1String("links")) {
                // Links are sought in items of every type, so a photo with a link in its caption
                // is listed under both "media" and "links".
                const QStringList links = linksIn(textOf(item));
                if (!links.isEmpty())
                    matching.push_back(json::object{{"message", item}, {"links", jsList(links)}});
            }
        }
    }
    json::array page;
    // With 65 matches, cursor 0 gives items 0 to 29 and a next cursor of 30, while cursor 60 gives
    // the last 5 and a null next cursor. A cursor past the end gives an empty page.
    for (std::size_t i = std::size_t(cursor); i < matching.size() && page.size() < kCatalogPage; ++i)
        page.push_back(matching[i]);
    // Must be worked out before the page is moved into the answer below.
    const std::size_t next = std::size_t(cursor) + page.size();
    const bool more = next < matching.size();
    return HttpResponse::json(200, json::object{{"items", std::move(page)},
                                                {"next_cursor", more ? json::value(qint64(next)) : json::value(nullptr)},
                                                {"has_more", more}});
}

// Stand-ins for the chat's shared videos and documents.
HttpResponse catalogFile(Context& ctx)
{
    const QString name = ctx.param(QStringLiteral("name"));
    HttpResponse r;
    if (name.startsWith(QLatin1String("doc-"))) {
        r.contentType = "application/pdf";
        r.body = QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    } else if (name.startsWith(QLatin1String("video-"))) {
        r.contentType = "video/mp4";
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // "f" of "ftyp" is one.
        r.body = QByteArrayLiteral("\x00\x00\x00\x18" "ftypmp42");
    } else {
        throw notFound();
    }
    return r;
}

} // namespace

void addWhatsappCatalogEndpoints(Router& router)
{
    // The catalog needs Workspace access because it compares the line with ctx.workspace; the file
    // handler reads only the name from the path.
    router.add(QStringLiteral("GET"), QStringLiteral("/whatsapp/chats/catalog.json"), Access::Workspace, catalog);
    router.add(QStringLiteral("GET"), QStringLiteral("/whatsapp/catalog-files/:name"), Access::SignedIn, catalogFile);
}

} // namespace qm::demo
