#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm {

// The account and settings pages of the "Más" branch: "/users",
// "/admin/users", "/profile", "/whatsapp/account", "/settings/api-tokens".
std::vector<routing::Route> settingsRoutes();

// "labels" under a board's route: the labels of the board of the path's "id".
routing::Route boardLabelsRoute();

} // namespace qm
