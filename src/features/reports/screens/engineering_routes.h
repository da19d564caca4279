#pragma once

#include "framework/routing/route.h"

#include <QString>

namespace qm::reports {

// "/boards/<board>/engineering", the board's engineering report.
QString engineeringLocation(const QString& boardId);

// Under the board's route: "engineering", the report (or, pushed over it at
// the same location with the person's EngineeringUserArgs as the extra value,
// that person's detail), and its child ":userId", the detail with the query
// values "from" and "to" (ISO date-times; none when absent or unreadable)
// and every "label_ids".
void addEngineeringRoutes(routing::Route& boardRoute);

} // namespace qm::reports
