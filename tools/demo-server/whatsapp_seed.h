#pragma once

#include "state.h"

#include <QByteArray>
#include <QDateTime>

namespace qm::demo {

// The WhatsApp chats of the demo: a second linked line beside the seeded ones
// of the first workspace, then for every line its chat rows (people, a group,
// a linked identity without phone, unread counts, media last messages and a
// few archived chats), line memberships and one push subscription.
void seedWhatsapp(State& state, const QDateTime& now);

// The small profile pictures the server serves (PNG bytes); index as in
// WhatsappChatRec::picture.
int profilePictureCount();
QByteArray profilePicture(int index);

} // namespace qm::demo
