#pragma once

#include "framework/routing/route.h"

namespace qm {

// "/chats/:jid" (the jid percent-decoded; "?session=" names the line, none
// means the line selected in the chat list): the chat thread as a page of its
// own, in the shell's Chats branch.
routing::Route chatThreadRoute();

} // namespace qm
