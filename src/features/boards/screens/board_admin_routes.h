#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm::boards {

// The pages under a board's route that its menu opens: "archived-columns",
// "duplicate", "members", "edit", "rotation", "segments" and "propuestas" (the board of the path's "id").
std::vector<routing::Route> boardAdminRoutes();

} // namespace qm::boards
