/*
 * Asks the server for the card ids of a managed month and for the archived cards that match the
 * filter. Each fetch function sends the request and hands the answer to a separate function that
 * needs no provider, so the reading of answers can be exercised alone. The two treat a bad answer
 * differently: the id look-up yields none, the archived search throws.
 */
#include "features/boards/state/card_filter_lookups.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "features/boards/state/card_filter_provider.h"

namespace qm {

const state::FutureProviderFamily<ManagedCardIds, BoardMonth> managedCardIdsProvider{
    QStringLiteral("managedCardIdsProvider"), &fetchManagedCardIds};
const state::FutureProviderFamily<ArchivedMatchResult, QString> archivedMatchesProvider{
    QStringLiteral("archivedMatchesProvider"), &fetchArchivedMatches};

ManagedCardIds managedCardIdsFrom(const ApiResponse& response)
{
    if (response.status != 200)
        return std::nullopt;
    const auto* body = response.json.if_object();
    if (!body)
        return std::nullopt;
    // An empty list gives a held empty set, which is distinct from the none of an unusable answer.
    const auto it = body->find("card_ids");
    if (it == body->end() || !it->value().is_array())
        return std::nullopt;
    QSet<QString> ids;
    // The set collapses repeated ids, and the server's order is lost.
    for (const auto& item : it->value().get_array())
        ids.insert(jsonTextForm(item));
    return ids;
}

ArchivedMatchResult archivedMatchesFrom(const ApiResponse& response)
{
    const auto* body = response.json.if_object();
    if (response.status != 200 || !body)
        throw AppException(QStringLiteral("Failed to load archived matches"));
    return ArchivedMatchResult::fromJson(*body);
}

QCoro::Task<ManagedCardIds> fetchManagedCardIds(state::Ref ref, BoardMonth key)
{
    ApiClient* api = ref.read(apiClientProvider);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("month"), key.month);
    query.addQueryItem(QStringLiteral("month_mode"), QStringLiteral("managed"));
    const ApiResponse response = co_await api->get(apiPath("/boards/", key.boardId, "/filtered_card_ids.json"), query);
    co_return managedCardIdsFrom(response);
}

QCoro::Task<ArchivedMatchResult> fetchArchivedMatches(state::Ref ref, QString boardId)
{
    // The watch must come before the early return: it ties the result to the filter even while
    // that is empty, so that setting a criterion later starts a search.
    const CardFilter filter = ref.watch(cardFilterProvider);
    // Without a criterion the result is empty and no request is sent.
    if (!filter.hasActiveFilters())
        co_return ArchivedMatchResult{};
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response
        = co_await api->get(apiPath("/boards/", boardId, "/archived_matches.json"), archivedMatchQuery(filter));
    co_return archivedMatchesFrom(response);
}

} // namespace qm
