#pragma once

#include "core/models/basic_records.h"
#include "app/router/app_redirect.h"
#include "core/router/router_provider.h"
#include "framework/routing/router.h"
#include "framework/state/providers.h"

namespace qm {

class DeepLinkIntake;
class DeepLinkSource;

// What the redirect needs of a session value (authProvider's).
SessionPhase sessionPhaseOf(const state::AsyncValue<std::optional<User>>& session);

// The app's router for the session value `ref` watches: the route table of
// app_routes. Installed as routerProvider's builder when the library loads.
routing::Router* buildRouter(state::Ref& ref);

// The deep-link intake of one root container (it lives as long as the
// container): the launching link once per process, arriving links, and the
// pending link opened whenever the session gets a user or a link is stored
// while one is signed in.
DeepLinkIntake* startDeepLinkIntake(state::Container& container, DeepLinkSource* source);

} // namespace qm
