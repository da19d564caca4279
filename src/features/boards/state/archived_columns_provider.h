#pragma once

// A board's archived columns, and bringing one back to the board.

#include "core/api_error.h"
#include "core/models/archived_column.h"
#include "framework/state/providers.h"

#include <QList>

namespace qm {

// The list of a 200 whose body is a list, else "Failed to load archived columns".
QList<ArchivedColumn> archivedColumnsFrom(const ApiResponse& response);

QCoro::Task<QList<ArchivedColumn>> fetchArchivedColumns(state::Ref ref, QString boardId);

// Keyed by board id; kept until invalidated (restore, retry, refresh).
extern const state::FutureProviderFamily<QList<ArchivedColumn>, QString> archivedColumnsProvider;

} // namespace qm
