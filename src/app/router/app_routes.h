#pragma once

#include "app/router/app_redirect.h"
#include "framework/routing/router.h"

#include <memory>

namespace qm {

namespace state {
class Container;
}

// The one route table of the application: the routes outside the shell and
// the five branches of the shell (boards and cards, chats, e-mail,
// notifications, more). A location whose screen is not in the table shows
// the router's error page.
std::vector<routing::Route> topLevelRoutes();
// Made by the signed-in screens' library (core/features_library.h).
std::vector<routing::Branch> shellBranches();

// The router's settings for one session value: initial location "/boards",
// at most 5 redirects, the redirect rules, the route table and, when the
// session is signed in or a kept session is being checked, the shell
// (AppShell around the branches, a 200 ms cross-fade between them); when the
// signed-in screens cannot be loaded then, every page of the shell is the
// error page that says so. The
// redirect reads the pending deep link of `container` and writes it in a
// task that runs right after the navigation.
routing::RouteConfig appRouteConfig(SessionPhase phase, state::Container& container);

std::unique_ptr<routing::Router> makeAppRouter(SessionPhase phase, state::Container& container);

} // namespace qm
