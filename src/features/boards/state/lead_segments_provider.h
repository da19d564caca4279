#pragma once

// The lead segments of one board, read-only: kept for the life of the root
// container and fetched again only on a retry.

#include "core/api_error.h"
#include "core/models/lead_segment.h"
#include "framework/state/providers.h"

#include <QList>

namespace qm::boards {

// A 200's "segments" in the server's order (missing: none); any other 2xx has
// none. A refusal (4xx) is a failure with its status, not an empty board, and
// an answer of another shape fails the whole list.
QList<LeadSegmentInfo> leadSegmentsFrom(const ApiResponse& response);

QCoro::Task<QList<LeadSegmentInfo>> fetchLeadSegments(state::Ref ref, QString boardId);

extern const state::FutureProviderFamily<QList<LeadSegmentInfo>, QString> leadSegmentsProvider;

} // namespace qm::boards
