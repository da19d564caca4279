#pragma once

#include "state.h"

namespace qm::demo {

// The lead attribute layouts of the boards, the workspace's client projects
// and the card page's WhatsApp details of a few more cards
// (card_sections_seed.json), on top of the main seed.
void applyCardSectionsSeed(State& state);

} // namespace qm::demo
