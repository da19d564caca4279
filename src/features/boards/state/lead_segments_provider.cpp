#include "features/boards/state/lead_segments_provider.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/record_list.h"

namespace qm::boards {

const state::FutureProviderFamily<QList<LeadSegmentInfo>, QString> leadSegmentsProvider{
    QStringLiteral("leadSegmentsProvider"), &fetchLeadSegments};

QList<LeadSegmentInfo> leadSegmentsFrom(const ApiResponse& response)
{
    if (response.status >= 400)
        throw ApiFailure(ApiFailure::Kind::BadResponse,
                         QStringLiteral("Request failed (%1)").arg(response.status), response);
    if (response.status != 200)
        return {};
    const auto* body = response.json.if_object();
    if (!body)
        throw RecordParseError("lead segments: expected a map");
    const auto* segments = body->if_contains("segments");
    if (!segments || segments->is_null())
        return {};
    if (!segments->is_array())
        throw RecordParseError("lead segments.segments: expected a list");
    return parseRecordList<LeadSegmentInfo>(segments->get_array(), "segments");
}

QCoro::Task<QList<LeadSegmentInfo>> fetchLeadSegments(state::Ref ref, QString boardId)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/boards/", boardId, "/lead_segments.json"));
    co_return leadSegmentsFrom(response);
}

} // namespace qm::boards
