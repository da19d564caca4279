#pragma once

#include "app/models/basic_records.h"
#include "app/router/app_redirect.h"
#include "framework/routing/router.h"
#include "framework/state/providers.h"

namespace qm {

class DeepLinkIntake;
class DeepLinkSource;

// What the redirect needs of a session value (authProvider's).
SessionPhase sessionPhaseOf(const state::AsyncValue<std::optional<User>>& session);

routing::Router* buildRouter(state::Ref& ref);

// The router of the root container. It watches the session value, so every
// change of it (loading, a user, none, a failure) builds a new router, which
// starts at "/boards" through the redirect; the previous one goes with its
// pages and branch stacks.
inline const state::Provider<routing::Router*> routerProvider{QStringLiteral("routerProvider"), &buildRouter};

// The deep-link intake of one root container (it lives as long as the
// container): the launching link once per process, arriving links, and the
// pending link opened whenever the session gets a user or a link is stored
// while one is signed in.
DeepLinkIntake* startDeepLinkIntake(state::Container& container, DeepLinkSource* source);

} // namespace qm
