#pragma once

#include "framework/routing/route.h"

#include <vector>

namespace qm {

// "/whatsapp/sessions" (the lines) with ":id" (one line) under it, for the
// shell's "Más" branch.
std::vector<routing::Route> whatsappSessionRoutes();

// "/shared/whatsapp/:token", outside the shell and open without sign-in.
routing::Route sharedSessionRoute();

} // namespace qm
