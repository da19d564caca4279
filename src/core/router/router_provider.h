#pragma once

#include "framework/routing/router.h"
#include "framework/state/providers.h"

#include <functional>

namespace qm {

// How the router of a root container is made. The composition root installs
// it once, when the library loads (src/app/router/app_router.cpp), so that
// the layers below it reach the router without knowing the route table.
using RouterBuilder = std::function<routing::Router*(state::Ref&)>;
void installRouterBuilder(RouterBuilder builder);

// Builds with the installed builder; without one, reading the router fails
// with "routerProvider has no router builder".
routing::Router* buildInstalledRouter(state::Ref& ref);

// The router of the root container. It watches the session value, so every
// change of it (loading, a user, none, a failure) builds a new router, which
// starts at "/boards" through the redirect; the previous one goes with its
// pages and branch stacks.
extern const state::Provider<routing::Router*> routerProvider;

} // namespace qm
