#pragma once

#include "framework/state/providers.h"

namespace qm {

// How many of the user's notifications are unread, for the shell's badge:
// counted in the list that notificationsProvider holds, 0 while it holds none
// (first fetch under way, or failed with nothing loaded before). Reading it
// loads the list and joins the realtime channel.
int countUnreadNotifications(state::Ref& ref);

extern const state::Provider<int> unreadCountProvider;

} // namespace qm
