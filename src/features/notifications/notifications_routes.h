#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm {

// The routes of the notifications branch: "/notifications".
std::vector<routing::Route> notificationsRoutes();

} // namespace qm
