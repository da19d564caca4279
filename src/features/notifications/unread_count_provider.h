#pragma once

#include "framework/state/providers.h"

namespace qm {

// How many of the user's notifications are unread, for the shell's badge.
// The notification list feeds it once it is loaded; until then none are.
inline const state::Provider<int> unreadCountProvider{QStringLiteral("unreadCountProvider"),
                                                       [](state::Ref&) { return 0; }};

} // namespace qm
