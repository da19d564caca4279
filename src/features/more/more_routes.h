#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm {

// The routes of the "Más" branch built so far: "/more".
std::vector<routing::Route> moreRoutes();

} // namespace qm
