// The workspace's WhatsApp lines and the lines linked to a board.
#include "endpoints.h"

namespace qm::demo {

namespace {

HttpResponse sessions(Context& ctx)
{
    json::array out;
    for (const auto& s : ctx.state.whatsappSessions)
        if (s.workspaceId == ctx.workspace->id)
            out.push_back(whatsappSessionJson(s, true));
    return HttpResponse::json(200, out);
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
    const QString sessionId = requireId(ctx.body(), "whatsapp_session_id");
    const WhatsappSessionRec* s = ctx.state.whatsappSession(sessionId);
    if (!s || s->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("No such WhatsApp session"));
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
    const QString id = requireId(ctx.body(), "board_whatsapp_session_id");
    if (std::erase_if(b.whatsappLinks, [&](const WhatsappLinkRec& l) { return l.id == id; }) == 0)
        throw notFound();
    ctx.boardChanged(b.id);
    return HttpResponse::noContent();
}

} // namespace

void addWhatsappEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/whatsapp/sessions.json"), Access::Workspace, sessions);
    router.add(QStringLiteral("GET"), QStringLiteral("/boards/:id/whatsapp_sessions"), Access::Workspace, links);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/link_whatsapp_session"), Access::Workspace, link);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/boards/:id/unlink_whatsapp_session"), Access::Workspace, unlink);
}

} // namespace qm::demo
