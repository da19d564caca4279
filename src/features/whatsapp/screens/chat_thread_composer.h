#pragma once

// What a chat thread screen gets under its timeline: the composer (unless the
// thread is read-only) and the message actions, both following the thread the
// screen shows as the selected line changes; and the one way a text is sent
// from a thread.

#include "features/whatsapp/state/thread_key.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

class ChatMessagesScreen;

// Sends a text with its pending bubble; a refusal shows "No se envió: " and
// the reason over `page` (while it lives) and leaves the bubble failed. Never
// throws. `page` must be inside a ProviderScope.
QCoro::Task<void> sendThreadText(QPointer<QWidget> page, ThreadKey key, QString text, std::optional<QString> quotedId);

// Called once by the screen: the composer goes into its bottom slot, drops
// onto the timeline become attachments, a swipe starts a reply and a right
// click or long press opens the message's actions.
void installThreadComposer(ChatMessagesScreen* screen);

} // namespace qm
