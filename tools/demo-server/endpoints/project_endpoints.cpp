// The workspace's client projects, which cards are assigned to.
#include "endpoints.h"

namespace qm::demo {

namespace {

HttpResponse list(Context& ctx)
{
    json::array out;
    for (const auto& p : ctx.state.projects)
        if (p.workspaceId == ctx.workspace->id)
            out.push_back(json::object{{"id", js(p.id)},
                                       {"name", js(p.name)},
                                       {"city", jsOrNull(p.city)},
                                       {"nit", nullptr},
                                       {"linked_chats", json::array{}},
                                       {"can_manage_chats", false}});
    return HttpResponse::json(200, out);
}

} // namespace

void addProjectEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/vexa/projects.json"), Access::Workspace, list);
}

} // namespace qm::demo
