#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm::ads {

// The ads pages' routes, in the "Más" branch: "/ads/meta/accounts" (and its
// ":id" child) and the other ads paths; ids arrive percent-decoded.
std::vector<routing::Route> adsRoutes();

} // namespace qm::ads
