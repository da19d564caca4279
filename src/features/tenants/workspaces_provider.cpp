/*
 * Asks the server for the tenant list and turns the answer into the workspaces and the current
 * one.
 */
#include "features/tenants/workspaces_provider.h"

#include "core/api_providers.h"
#include "core/models/json_reader.h"

namespace qm {

const state::FutureProvider<WorkspacesState> workspacesProvider{QStringLiteral("workspacesProvider"),
                                                                &fetchWorkspaces};

Workspace Workspace::fromJson(const boost::json::object& json)
{
    const JsonReader r(json, "Workspace");
    // The values fill the struct in its declaration order, so reordering the fields means
    // reordering this list too.
    return {r.text("slug"), r.text("name"), r.textOrNone("role")};
}

QCoro::Task<WorkspacesState> fetchWorkspaces(state::Ref ref)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse answer = co_await api->get(QStringLiteral("/tenants.json"));
    if (answer.status != 200)
        co_return WorkspacesState{};
    // Null for JSON that is not an object, an array included, so the reader below is built only on
    // a map.
    const auto* body = answer.json.if_object();
    if (!body)
        throw RecordParseError("Workspaces: expected a map");
    const JsonReader r(*body, "Workspaces");
    WorkspacesState state;
    state.workspaces = r.recordList<Workspace>("workspaces");
    state.current = r.nested<Workspace>("current");
    co_return state;
}

} // namespace qm
