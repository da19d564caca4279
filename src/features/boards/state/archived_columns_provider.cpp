/*
 * Fetches a board's archived columns and turns the reply into records; the reply check is split
 * from the request, so it works on a response alone.
 */
#include "features/boards/state/archived_columns_provider.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/record_list.h"

namespace qm {

const state::FutureProviderFamily<QList<ArchivedColumn>, QString> archivedColumnsProvider{
    QStringLiteral("archivedColumnsProvider"), &fetchArchivedColumns};

QList<ArchivedColumn> archivedColumnsFrom(const ApiResponse& response)
{
    // if_array gives null for every other JSON kind, so a 200 with an object as its body fails
    // just as a 404 does.
    const auto* list = response.json.if_array();
    if (response.status != 200 || !list)
        throw AppException(QStringLiteral("Failed to load archived columns"));
    return parseRecordList<ArchivedColumn>(*list, "archived columns");
}

QCoro::Task<QList<ArchivedColumn>> fetchArchivedColumns(state::Ref ref, QString boardId)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/boards/", boardId, "/archived_columns.json"));
    co_return archivedColumnsFrom(response);
}

} // namespace qm
