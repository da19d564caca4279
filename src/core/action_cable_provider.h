#pragma once

#include "core/action_cable_client.h"
#include "framework/state/providers.h"

namespace qm {

// The realtime client of a root container: made at the first read with the
// session's cookie jar, connected at once to the server's realtime address,
// and disposed (then deleted) when the container disposes it.
ActionCableClient* buildActionCableClient(state::Ref& ref);

extern const state::Provider<ActionCableClient*> actionCableProvider;

} // namespace qm
