#pragma once

#include "framework/routing/route.h"

namespace qm {

// "/chats": the chat list, with its children "archived" (the archived
// chats), "info/:jid" (a chat's contact or group page) and "media/:jid"
// (what was shared in it), then ":jid?session=" (a chat's thread).
routing::Route chatsRoute();

} // namespace qm
