#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm {

// The routes of the "Más" branch built so far: "/more" and the account and
// settings pages it leads to.
std::vector<routing::Route> moreRoutes();

} // namespace qm
