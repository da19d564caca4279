#pragma once

#include "framework/routing/route.h"

namespace qm::broadcast {

// "/chat_lists" (the lists), its child ":id" (one list) and that one's
// child "runs/:runId" (one bulk send), in the "Más" branch.
routing::Route broadcastRoute();

} // namespace qm::broadcast
