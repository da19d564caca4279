// The workspace's WhatsApp lines (creation, deletion, members, log-out and
// restart) and the lines linked to a board.
#include "endpoints.h"

namespace qm::demo {

namespace {

// Manages the workspace's WhatsApp lines and their links to boards, all held in the shared state.
// Handlers for one line go through a lookup that treats another workspace's line as not found, and
// creating or deleting lines also takes a workspace admin. A line has two ids: its record id, used
// in paths, memberships and board links, and its session id, under which chats are stored. Changes
// to a board's links are followed by ctx.boardChanged.
HttpResponse sessions(Context& ctx)
{
    json::array out;
    for (const auto& s : ctx.state.whatsappSessions)
        if (s.workspaceId == ctx.workspace->id)
            out.push_back(whatsappSessionJson(s, true));
    return HttpResponse::json(200, out);
}

bool workspaceAdmin(const Context& ctx)
{
    return ctx.state.workspaceRole(*ctx.workspace, ctx.user->id) == QLatin1String("admin");
}

// Returns a reference into the stored list, so logout and restart change the line in place. The
// reference must not be used after lines are added or removed.
WhatsappSessionRec& line(Context& ctx)
{
    WhatsappSessionRec* s = ctx.state.whatsappSession(ctx.param(QStringLiteral("id")));
    if (!s || s->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("Session not found"));
    return *s;
}

// {"whatsapp_session": {"session_id"}}; the new line waits to be paired.
HttpResponse createSession(Context& ctx)
{
    // Checked before the body is read, so a user who is not an admin gets 403 whatever was sent.
    if (!workspaceAdmin(ctx))
        throw errorAnswer(403, QStringLiteral("Only workspace admins can create sessions"));
    const QString sessionId = requireString(requireObject(ctx.body(), "whatsapp_session"), "session_id").trimmed();
    if (sessionId.isEmpty())
        throw unprocessable(QStringLiteral("Session id can't be blank"));
    // The id must be free across all workspaces, not just this one, because lines are looked up
    // and chats are matched by session id alone.
    if (ctx.state.whatsappSessionBySessionId(sessionId))
        throw unprocessable(QStringLiteral("Session id has already been taken"));
    WhatsappSessionRec s;
    s.id = ctx.state.newId(QStringLiteral("wa"));
    s.workspaceId = ctx.workspace->id;
    s.sessionId = sessionId;
    // In this state the pairing endpoints hand out QR codes and pairing codes for the line.
    s.status = QStringLiteral("qr");
    s.createdAt = s.updatedAt = QDateTime::currentDateTimeUtc();
    ctx.state.whatsappSessions.push_back(s);
    // The creator becomes an admin of the line itself, and keeps that role there even without
    // being a workspace admin later.
    ctx.state.whatsapp.members.push_back(LineMemberRec{ctx.state.newId(QStringLiteral("lm")), s.id, ctx.user->id,
                                                       QStringLiteral("admin")});
    return HttpResponse::json(201, whatsappSessionJson(s, true));
}

HttpResponse deleteSession(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    if (!workspaceAdmin(ctx))
        throw errorAnswer(403, QStringLiteral("Only workspace admins can delete sessions"));
    // Both ids are copied first, because erasing the line leaves the reference s pointing at
    // something else or at nothing.
    const QString id = s.id, sessionId = s.sessionId;
    std::erase_if(ctx.state.whatsappSessions, [&](const WhatsappSessionRec& r) { return r.id == id; });
    // Chats carry the session id, while members and push subscriptions carry the record id; mixing
    // the two up would match nothing.
    std::erase_if(ctx.state.whatsapp.chats, [&](const WhatsappChatRec& c) { return c.sessionId == sessionId; });
    std::erase_if(ctx.state.whatsapp.members, [&](const LineMemberRec& m) { return m.sessionRecordId == id; });
    std::erase_if(ctx.state.whatsapp.push, [&](const PushSubscriptionRec& p) { return p.sessionRecordId == id; });
    return HttpResponse::noContent();
}

HttpResponse members(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    json::array out;
    // Line members are recast as MembershipRec so that the shared membershipJson can write them.
    for (const LineMemberRec& m : ctx.state.whatsapp.members)
        if (m.sessionRecordId == s.id)
            out.push_back(membershipJson(ctx.state, MembershipRec{m.id, m.userId, m.role, false}));
    return HttpResponse::json(200, out);
}

HttpResponse logout(Context& ctx)
{
    // Once disconnected, the line gets a null QR code and is refused a pairing code.
    line(ctx).status = QStringLiteral("disconnected");
    return HttpResponse::json(200, json::object{{"success", true}});
}

HttpResponse restart(Context& ctx)
{
    // "connecting" counts as pairing, so after a restart the line can be given a QR code again.
    line(ctx).status = QStringLiteral("connecting");
    return HttpResponse::json(200, json::object{{"success", true}});
}

HttpResponse links(Context& ctx)
{
    BoardRec& b = ctx.board(ctx.param(QStringLiteral("id")));
    json::array out;
    for (const auto& l : b.whatsappLinks)
        out.push_back(whatsappLinkJson(ctx.state, l));
    return HttpResponse::json(200, out);
}

HttpResponse link(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    // Despite the variable's name this is the line's record id, and it is what the link stores.
    const QString sessionId = requireId(ctx.body(), "whatsapp_session_id");
    const WhatsappSessionRec* s = ctx.state.whatsappSession(sessionId);
    if (!s || s->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("No such WhatsApp session"));
    // A line can be linked to a board only once, but the same line may be linked to several
    // boards.
    for (const auto& l : b.whatsappLinks)
        if (l.whatsappSessionId == sessionId)
            throw unprocessable(QStringLiteral("That session is already linked to this board"));
    WhatsappLinkRec l{ctx.state.newId(QStringLiteral("w")), sessionId};
    b.whatsappLinks.push_back(l);
    ctx.boardChanged(b.id);
    return HttpResponse::json(201, whatsappLinkJson(ctx.state, l));
}

HttpResponse unlink(Context& ctx)
{
    BoardRec& b = ctx.adminBoard(ctx.param(QStringLiteral("id")));
    // The id of the link, as made in link(), not that of the line.
    const QString id = requireId(ctx.body(), "board_whatsapp_session_id");
    // Only this board's links are searched, so a link id from another board is not found. The
    // error leaves before boardChanged, so a request that removed nothing announces nothing.
    if (std::erase_if(b.whatsappLinks, [&](const WhatsappLinkRec& l) { return l.id == id; }) == 0)
        throw notFound();
    ctx.boardChanged(b.id);
    return HttpResponse::noContent();
}

} // namespace

void addWhatsappEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/whatsapp/sessions.json"), Access::Workspace, sessions);
    router.add(QStringLiteral("POST"), QStringLiteral("/whatsapp/sessions.json"), Access::Workspace, createSession);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/whatsapp/sessions/:id.json"), Access::Workspace, deleteSession);
    router.add(QStringLiteral("GET"), QStringLiteral("/whatsapp/sessions/:id/members.json"), Access::Workspace, members);
    router.add(QStringLiteral("POST"), QStringLiteral("/whatsapp/sessions/:id/logout.json"), Access::Workspace, logout);
    router.add(QStringLiteral("POST"), QStringLiteral("/whatsapp/sessions/:id/restart.json"), Access::Workspace, restart);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/whatsapp_sessions"), Access::Workspace, links);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/link_whatsapp_session"), Access::Workspace, link);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/boards/:id/unlink_whatsapp_session"), Access::Workspace, unlink);
}

} // namespace qm::demo
