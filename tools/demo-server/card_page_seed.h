#pragma once

#include "state.h"

namespace qm::demo {

// The card page's part of the built-in demo: earlier stays of some cards,
// their agent state, conversations, ticket and ad origin, and the
// workspace's broadcast lists. Cards the seed does not hold are skipped.
void applyCardPageSeed(State& state);

} // namespace qm::demo
