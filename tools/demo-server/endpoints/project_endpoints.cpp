// The workspace's client projects, which cards are assigned to, with the
// WhatsApp chats linked to each.
#include "endpoints.h"

namespace qm::demo {

namespace {

// Serves the workspace's projects and lets a caller link chats to them or unlink them, changing
// the records in the shared state directly. The handlers for a single project go through
// project(), which matches both the id and the workspace. A link is identified by its own id,
// which chatJson gives out and unlink expects; the shorter chat entries inside projectJson do not
// carry it.
constexpr qsizetype kPageSize = 25;

json::object chatJson(const ProjectChatRec& c)
{
    return json::object{{"id", js(c.id)}, {"session_id", js(c.sessionId)}, {"chat_jid", js(c.chatJid)},
                        {"chat_name", jsOrNull(c.chatName)}};
}

json::object projectJson(const ProjectRec& p)
{
    json::array linked;
    for (const ProjectChatRec& c : p.chats)
        linked.push_back(json::object{{"jid", js(c.chatJid)}, {"name", jsOrNull(c.chatName)}, {"session_id", js(c.sessionId)}});
    return json::object{{"id", js(p.id)},
                        {"name", js(p.name)},
                        {"city", jsOrNull(p.city)},
                        {"nit", jsOrNull(p.nit)},
                        {"linked_chats", std::move(linked)},
                        {"can_manage_chats", true}};
}

// A project of another workspace gives the same 404 as an unknown id. The result refers to the
// stored record, so what link and unlink do to it lasts.
ProjectRec& project(Context& ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    for (auto& p : ctx.state.projects)
        if (p.id == id && p.workspaceId == ctx.workspace->id)
            return p;
    throw notFound();
}

// Every project of the workspace; with "page", 25 a page, and "search" keeps
// those whose name or tax number holds it (any case).
HttpResponse list(Context& ctx)
{
    const QString search = ctx.request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    const bool paged = ctx.request.query.hasQueryItem(QStringLiteral("page"));
    // Text that is no number converts to 0, and 0 or a negative page is raised to 1, which keeps
    // the start index from going below zero.
    const qsizetype page = std::max<qsizetype>(1, ctx.request.query.queryItemValue(QStringLiteral("page")).toLongLong());
    std::vector<const ProjectRec*> found;
    for (const auto& p : ctx.state.projects)
        if (p.workspaceId == ctx.workspace->id
            && (search.isEmpty() || p.name.contains(search, Qt::CaseInsensitive)
                || p.nit.value_or(QString()).contains(search, Qt::CaseInsensitive)))
            found.push_back(&p);
    json::array out;
    const qsizetype from = paged ? (page - 1) * kPageSize : 0;
    // With 60 matches, page 3 runs from 50 to min(75, 60) = 60 and gives ten projects. Page 4
    // starts at 75, beyond the end, so the loop does not run and the answer is an empty list.
    const qsizetype to = paged ? std::min<qsizetype>(from + kPageSize, qsizetype(found.size())) : qsizetype(found.size());
    for (qsizetype i = from; i < to; ++i)
        out.push_back(projectJson(*found[size_t(i)]));
    return HttpResponse::json(200, out);
}

HttpResponse show(Context& ctx)
{
    return HttpResponse::json(200, projectJson(project(ctx)));
}

HttpResponse chats(Context& ctx)
{
    json::array out;
    for (const ProjectChatRec& c : project(ctx).chats)
        out.push_back(chatJson(c));
    return HttpResponse::json(200, out);
}

HttpResponse link(Context& ctx)
{
    ProjectRec& p = project(ctx);
    const json::object& o = ctx.body();
    // A missing field and one of blanks alone both become empty text, so one test below covers
    // them.
    const QString session = optionalString(o, "session_id").value_or(QString()).trimmed();
    const QString jid = optionalString(o, "chat_jid").value_or(QString()).trimmed();
    if (session.isEmpty() || jid.isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Session and chat are required")});
    // The pair of session and chat must be unique within this project. The same chat through
    // another session is accepted, and links held by other projects are not looked at.
    for (const ProjectChatRec& c : p.chats)
        if (c.chatJid == jid && c.sessionId == session)
            throw errorsAnswer(422, {QStringLiteral("Chat has already been linked")});
    ProjectChatRec c{ctx.state.newId(QStringLiteral("pc")), session, jid, optionalString(o, "chat_name")};
    p.chats.push_back(c);
    return HttpResponse::json(201, chatJson(c));
}

HttpResponse unlink(Context& ctx)
{
    ProjectRec& p = project(ctx);
    const QString id = ctx.param(QStringLiteral("chat"));
    const auto it = std::find_if(p.chats.begin(), p.chats.end(), [&](const ProjectChatRec& c) { return c.id == id; });
    if (it == p.chats.end())
        throw notFound();
    // The search covers this project's links alone, so a link id that belongs to another project
    // has already ended in the 404 above.
    p.chats.erase(it);
    return HttpResponse::noContent();
}

} // namespace

void addProjectEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/vexa/projects.json"), Access::Workspace, list);
    router.add(QStringLiteral("GET"), QStringLiteral("/vexa/projects/:id.json"), Access::Workspace, show);
    router.add(QStringLiteral("GET"), QStringLiteral("/vexa/projects/:id/project_chats.json"), Access::Workspace, chats);
    router.add(QStringLiteral("POST"), QStringLiteral("/vexa/projects/:id/project_chats.json"), Access::Workspace, link);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/vexa/projects/:id/project_chats/:chat.json"), Access::Workspace,
               unlink);
}

} // namespace qm::demo
