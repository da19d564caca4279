// The chat lists of the workspace's WhatsApp lines: one line's chats or a
// merged inbox over several lines (paged by the "before" timestamp), archived
// counts, searches, saved groups of lines, push settings, profile pictures and
// the number check; and, for tests, a customer message that arrives.
#include "endpoints.h"
#include "whatsapp_seed.h"

#include <QDateTime>

#include <algorithm>

namespace qm::demo {

namespace {

// Serves chat lists, searches, saved line groups, push settings and contact lookups from the
// shared in-memory state. List requests first turn their query into session ids with pickedLines,
// then chatsOf collects those lines' chats newest first, and each handler filters and cuts that
// list. Groups and push subscriptions belong to the signed-in user, and the handlers compare the
// user id before they show or change one. Lines are named in two ways: by session id in queries
// and bodies, and by record id in the push routes' paths.
constexpr int kUnifiedPage = 50;
constexpr int kLinePage = 200;

QString query(const Context& ctx, const char* key)
{
    return ctx.request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// Looks a line up by its session id and gives null for a line of another workspace, so callers
// answer both cases alike.
const WhatsappSessionRec* lineOf(const Context& ctx, const QString& sessionId)
{
    const WhatsappSessionRec* s = ctx.state.whatsappSessionBySessionId(sessionId);
    return s && s->workspaceId == ctx.workspace->id ? s : nullptr;
}

// The session ids a request names: "session_id" = one line, or "__all__" with
// an optional "session_ids[]" subset. An unknown line is a 404.
QStringList pickedLines(const Context& ctx)
{
    const QString id = query(ctx, "session_id");
    if (id.isEmpty())
        throw unprocessable(QStringLiteral("session_id is required"));
    QStringList out;
    if (id != QLatin1String("__all__")) {
        if (!lineOf(ctx, id))
            throw errorAnswer(404, QStringLiteral("Session not found"));
        return {id};
    }
    // The key may be repeated, once per line. Ids in the subset that match no line of the
    // workspace are dropped without an error, unlike a single unknown session_id.
    QStringList subset;
    for (const auto& [key, value] : ctx.request.query.queryItems(QUrl::FullyDecoded))
        if (key == QLatin1String("session_ids[]"))
            subset << value;
    // Walks the state's lines, so the result follows their stored order and not the order in the
    // request. With no subset, every line of the workspace is picked.
    for (const WhatsappSessionRec& s : ctx.state.whatsappSessions)
        if (s.workspaceId == ctx.workspace->id && (subset.isEmpty() || subset.contains(s.sessionId)))
            out << s.sessionId;
    return out;
}

json::object chatJson(const Context& ctx, const WhatsappChatRec& c)
{
    const WhatsappSessionRec* line = ctx.state.whatsappSessionBySessionId(c.sessionId);
    // The label is the line's project name; without one, or with an empty one, the session id
    // stands in so that a merged inbox can still tell lines apart.
    const QString label = line && line->projectName && !line->projectName->isEmpty() ? *line->projectName : c.sessionId;
    return json::object{{"jid", js(c.jid)},
                        {"displayName", c.name.isEmpty() ? json::value(nullptr) : json::value(js(c.name))},
                        {"isGroup", c.isGroup},
                        {"conversationTimestamp", c.timestamp},
                        {"unreadCount", c.unread},
                        {"lastMessage", jsOrNull(c.lastMessage)},
                        {"sessionId", js(c.sessionId)},
                        {"sessionLabel", js(label)}};
}

// The pointers lead into the state's own chat list, so that list must not grow or shrink while a
// caller still uses them. The stable sort keeps chats with equal timestamps in their stored order,
// which keeps repeated requests consistent.
std::vector<const WhatsappChatRec*> chatsOf(const Context& ctx, const QStringList& lines)
{
    std::vector<const WhatsappChatRec*> out;
    for (const WhatsappChatRec& c : ctx.state.whatsapp.chats)
        if (lines.contains(c.sessionId))
            out.push_back(&c);
    std::stable_sort(out.begin(), out.end(),
                     [](const WhatsappChatRec* a, const WhatsappChatRec* b) { return a->timestamp > b->timestamp; });
    return out;
}

bool archivedWanted(const Context& ctx)
{
    // Only the exact text "true" asks for archived chats; a missing or different value means the
    // active ones.
    return query(ctx, "archived") == QLatin1String("true");
}

HttpResponse chats(Context& ctx)
{
    const QStringList lines = pickedLines(ctx);
    const bool archived = archivedWanted(ctx);
    const QString beforeText = query(ctx, "before");
    // A missing or non-numeric "before" leaves this false and the list starts at the newest chat.
    bool hasBefore = false;
    const qint64 before = beforeText.toLongLong(&hasBefore);
    // The merged inbox has the smaller page, even when its subset names a single line.
    const int limit = query(ctx, "session_id") == QLatin1String("__all__") ? kUnifiedPage : kLinePage;
    json::array out;
    for (const WhatsappChatRec* c : chatsOf(ctx, lines)) {
        // The bound is exclusive: with before=1700, a chat stamped 1700 is skipped and one stamped
        // 1699 is kept. A client can therefore pass the timestamp of the last row it holds.
        if (c->archived != archived || (hasBefore && c->timestamp >= before))
            continue;
        out.push_back(chatJson(ctx, *c));
        // Chats come newest first, so stopping here keeps the newest ones that passed the filter.
        if (int(out.size()) == limit)
            break;
    }
    return HttpResponse::json(200, out);
}

HttpResponse archivedCount(Context& ctx)
{
    qint64 n = 0;
    // Counts over all the picked lines, without the page limits of the chat list.
    for (const WhatsappChatRec* c : chatsOf(ctx, pickedLines(ctx)))
        n += c->archived ? 1 : 0;
    return HttpResponse::json(200, json::object{{"count", n}});
}

HttpResponse search(Context& ctx)
{
    const QString q = query(ctx, "q").trimmed();
    json::array out;
    // A blank search answers before pickedLines runs, so it succeeds even without a session_id.
    if (q.isEmpty())
        return HttpResponse::json(200, out);
    for (const WhatsappChatRec* c : chatsOf(ctx, pickedLines(ctx))) {
        // Matches part of the name, the address or the last message, ignoring case. Archived and
        // active chats are both searched.
        if (c->name.contains(q, Qt::CaseInsensitive) || c->jid.contains(q, Qt::CaseInsensitive)
            || c->lastMessage.value_or(QString()).contains(q, Qt::CaseInsensitive))
            out.push_back(chatJson(ctx, *c));
        // The cap keeps the 100 newest matches, because chatsOf has already sorted the list.
        if (out.size() == 100)
            break;
    }
    return HttpResponse::json(200, out);
}

json::object groupJson(const SessionGroupRec& g)
{
    return json::object{{"id", js(g.id)}, {"name", js(g.name)}, {"session_ids", jsList(g.sessionIds)}};
}

HttpResponse groups(Context& ctx)
{
    json::array out;
    for (const SessionGroupRec& g : ctx.state.whatsapp.groups)
        if (g.workspaceId == ctx.workspace->id && g.userId == ctx.user->id)
            out.push_back(groupJson(g));
    return HttpResponse::json(200, out);
}

// Each check comes before the group is stored, so a rejected request leaves the saved groups as
// they were.
HttpResponse saveGroup(Context& ctx)
{
    const json::object& body = ctx.body();
    const QString name = requireString(body, "name").trimmed();
    const QStringList ids = optionalStringList(body, "session_ids").value_or(QStringList());
    if (name.isEmpty())
        throw unprocessable(QStringLiteral("Name can't be blank"));
    if (ids.size() < 2)
        throw unprocessable(QStringLiteral("A group needs at least two sessions"));
    // One id that is unknown or belongs to another workspace rejects the whole group.
    for (const QString& id : ids)
        if (!lineOf(ctx, id))
            throw unprocessable(QStringLiteral("Unknown session ") + id);
    SessionGroupRec g{ctx.state.newId(QStringLiteral("sg")), ctx.workspace->id, ctx.user->id, name, ids};
    ctx.state.whatsapp.groups.push_back(g);
    return HttpResponse::json(201, groupJson(g));
}

HttpResponse deleteGroup(Context& ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    // The id has to match together with the workspace and the user. Another user's group is
    // therefore left alone and answered as not found, just like an id that does not exist.
    const auto removed = std::erase_if(ctx.state.whatsapp.groups, [&](const SessionGroupRec& g) {
        return g.id == id && g.workspaceId == ctx.workspace->id && g.userId == ctx.user->id;
    });
    if (removed == 0)
        throw notFound();
    return HttpResponse::noContent();
}

// The counterpart of lineOf for routes with ":id": the path holds the record id, not the session
// id, and a miss throws instead of giving null.
const WhatsappSessionRec& lineByRecord(Context& ctx)
{
    const WhatsappSessionRec* s = ctx.state.whatsappSession(ctx.param(QStringLiteral("id")));
    if (!s || s->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("Session not found"));
    return *s;
}

// Finds the user's subscription by the line's record id. The pointer leads into the stored list,
// so it must not be used after a subscription is added or removed.
PushSubscriptionRec* subscriptionOf(Context& ctx, const QString& recordId)
{
    for (PushSubscriptionRec& p : ctx.state.whatsapp.push)
        if (p.userId == ctx.user->id && p.sessionRecordId == recordId)
            return &p;
    return nullptr;
}

HttpResponse pushSubscriptions(Context& ctx)
{
    json::array out;
    for (const PushSubscriptionRec& p : ctx.state.whatsapp.push) {
        // Subscriptions whose line is gone or sits in another workspace are left out, so the
        // answer covers the current workspace alone.
        const WhatsappSessionRec* s = ctx.state.whatsappSession(p.sessionRecordId);
        if (p.userId == ctx.user->id && s && s->workspaceId == ctx.workspace->id)
            out.push_back(json::object{{"session_id", js(p.sessionRecordId)}, {"muted_jids", jsList(p.mutedJids)}});
    }
    return HttpResponse::json(200, out);
}

HttpResponse subscribe(Context& ctx)
{
    const WhatsappSessionRec& line = lineByRecord(ctx);
    // Subscribing again changes nothing and still succeeds; in particular the chats already muted
    // stay muted.
    if (!subscriptionOf(ctx, line.id))
        ctx.state.whatsapp.push.push_back(PushSubscriptionRec{ctx.user->id, line.id, {}});
    return HttpResponse::json(201, json::object{{"success", true}});
}

HttpResponse unsubscribe(Context& ctx)
{
    const WhatsappSessionRec& line = lineByRecord(ctx);
    // The muted chats are part of the record and go with it, so a later subscribe starts with
    // none. Without a subscription this removes nothing and still succeeds.
    std::erase_if(ctx.state.whatsapp.push, [&](const PushSubscriptionRec& p) {
        return p.userId == ctx.user->id && p.sessionRecordId == line.id;
    });
    return HttpResponse::json(200, json::object{{"success", true}});
}

HttpResponse mute(Context& ctx)
{
    const WhatsappSessionRec& line = lineByRecord(ctx);
    const QString jid = requireString(ctx.body(), "jid");
    PushSubscriptionRec* p = subscriptionOf(ctx, line.id);
    // The muted list lives in the subscription, so there is nowhere to note a mute without one.
    if (!p)
        throw unprocessable(QStringLiteral("Not subscribed to this session"));
    if (!p->mutedJids.contains(jid))
        p->mutedJids << jid;
    return HttpResponse::json(201, json::object{{"success", true}});
}

HttpResponse unmute(Context& ctx)
{
    const WhatsappSessionRec& line = lineByRecord(ctx);
    const QString jid = requireString(ctx.body(), "jid");
    // Unmuting is forgiving where muting is not: with no subscription, or a chat that was not
    // muted, it still reports success.
    if (PushSubscriptionRec* p = subscriptionOf(ctx, line.id))
        p->mutedJids.removeAll(jid);
    return HttpResponse::json(200, json::object{{"success", true}});
}

// Two shapes, as real lines answer: the address itself, or an object holding it.
HttpResponse profilePictureAddress(Context& ctx)
{
    const QString sessionId = query(ctx, "session_id");
    const QString jid = query(ctx, "contact_id");
    if (!lineOf(ctx, sessionId))
        throw errorAnswer(404, QStringLiteral("Session not found"));
    for (const WhatsappChatRec& c : ctx.state.whatsapp.chats) {
        if (c.sessionId != sessionId || c.jid != jid)
            continue;
        // A negative number means no picture, while 0 is a valid one. A chat without a picture and
        // an unknown chat both end in the same success=false answer, still with status 200.
        if (c.picture < 0)
            break;
        const QString url = ctx.baseUrl + QStringLiteral("/whatsapp/profile-pictures/%1.png").arg(c.picture);
        // The number's parity picks the shape, so clients meet both: picture 4 answers with a
        // plain address, picture 3 with an object that holds it.
        if (c.picture % 2 == 0)
            return HttpResponse::json(200, json::object{{"success", true}, {"url", js(url)}});
        return HttpResponse::json(200, json::object{{"success", true}, {"url", json::object{{"profilePicUrl", js(url)}}}});
    }
    return HttpResponse::json(200, json::object{{"success", false}, {"error", "No profile picture"}});
}

HttpResponse profilePictureImage(Context& ctx)
{
    bool ok = false;
    const int index = ctx.param(QStringLiteral("name")).toInt(&ok);
    // A name that is not a number and a number without an image both end up as empty bytes, and so
    // as not found.
    const QByteArray png = ok ? profilePicture(index) : QByteArray();
    if (png.isEmpty())
        throw notFound();
    HttpResponse r;
    r.contentType = "image/png";
    r.body = png;
    return r;
}

HttpResponse checkContact(Context& ctx)
{
    if (!lineOf(ctx, query(ctx, "session_id")))
        throw errorAnswer(404, QStringLiteral("Session not found"));
    QString digits;
    // Keeps the digits and drops spaces, signs and brackets: "+12 (34)" becomes "1234". That is
    // under 10 digits, so "exists" is false, yet the jid is still built from it.
    for (QChar ch : query(ctx, "phone"))
        if (ch.isDigit())
            digits += ch;
    return HttpResponse::json(200, json::object{{"checked", true},
                                                {"exists", digits.size() >= 10},
                                                {"jid", js(digits + QStringLiteral("@s.whatsapp.net"))}});
}

// {"session_id", "jid", "text", "name"?}: a customer's message arrives on the
// line; the chat moves to the top with one more unread message.
HttpResponse incoming(Context& ctx)
{
    const json::object& body = ctx.body();
    const QString sessionId = requireString(body, "session_id");
    const QString jid = requireString(body, "jid");
    const QString text = requireString(body, "text");
    const WhatsappSessionRec* line = ctx.state.whatsappSessionBySessionId(sessionId);
    if (!line)
        throw errorAnswer(404, QStringLiteral("Session not found"));
    auto& chats = ctx.state.whatsapp.chats;
    qint64 newest = QDateTime::currentSecsSinceEpoch();
    // The new time is the clock or one second past the newest chat on any line, whichever is
    // later. With the clock at 1000 and a chat stamped 1005 the result is 1006, so the chat comes
    // first even when stored times lie ahead of the clock.
    for (const WhatsappChatRec& c : chats)
        newest = std::max(newest, c.timestamp + 1);
    auto it = std::find_if(chats.begin(), chats.end(),
                           [&](const WhatsappChatRec& c) { return c.sessionId == sessionId && c.jid == jid; });
    if (it == chats.end()) {
        WhatsappChatRec c;
        c.sessionId = sessionId;
        c.jid = jid;
        c.name = optionalString(body, "name").value_or(QString());
        c.isGroup = jid.endsWith(QLatin1String("@g.us"));
        chats.push_back(c);
        // Adding a chat can invalidate the old iterator, so it is taken again from the end.
        it = chats.end() - 1;
    }
    it->lastMessage = text;
    it->timestamp = newest;
    it->unread += 1;
    // A new message brings an archived chat back into the active list.
    it->archived = false;
    // Queued on the request's context under the session id; it names only the chat that changed,
    // not the message.
    ctx.whatsappNotices.emplace_back(sessionId, json::object{{"action", "chat_update"}, {"jid", js(jid)}});
    return HttpResponse::json(200, chatJson(ctx, *it));
}

} // namespace

void addWhatsappChatEndpoints(Router& router)
{
    // Shortens the table below. Workspace access is the default because the handlers read
    // ctx.workspace; a route that needs less has to say so.
    const auto add = [&](const char* method, const char* path, Handler h, Access access = Access::Workspace) {
        router.add(QString::fromLatin1(method), QString::fromLatin1(path), access, std::move(h));
    };
    add("GET", "/whatsapp/chats.json", chats);
    add("GET", "/whatsapp/chats/archived-count.json", archivedCount);
    add("GET", "/whatsapp/chats/search-rows.json", search);
    add("GET", "/whatsapp/chats/search.json", search);
    add("GET", "/whatsapp/chats/session-groups", groups);
    add("POST", "/whatsapp/chats/session-groups", saveGroup);
    add("DELETE", "/whatsapp/chats/session-groups/:id", deleteGroup);
    add("GET", "/whatsapp/push_subscriptions.json", pushSubscriptions);
    add("POST", "/whatsapp/sessions/:id/push_subscription", subscribe);
    add("DELETE", "/whatsapp/sessions/:id/push_subscription", unsubscribe);
    add("POST", "/whatsapp/sessions/:id/push_mute", mute);
    add("DELETE", "/whatsapp/sessions/:id/push_mute", unmute);
    add("GET", "/whatsapp/chats/profile-picture", profilePictureAddress);
    add("GET", "/whatsapp/chats/check-contact.json", checkContact);
    // Pictures are fetched by image views with the session cookie only.
    add("GET", "/whatsapp/profile-pictures/:name.png", profilePictureImage, Access::SignedIn);
}

// Kept apart from addWhatsappChatEndpoints so that only addTestControlEndpoints brings this route
// in.
void addWhatsappTestControls(Router& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/__test__/whatsapp/incoming"), Access::Workspace, incoming);
}

} // namespace qm::demo
