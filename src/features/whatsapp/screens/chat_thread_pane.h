#pragma once

// The chat thread in the chat list's right pane, and the thread's way to a
// chat's info page.

#include <QString>
#include <QWidget>

#include <optional>

namespace qm {

class ChatMessagesScreen;

// `ChatMessagesScreen` of the chat with `inPane`, in the chat typography.
QWidget* makeChatThreadPane(const QString& jid, const std::optional<QString>& sessionId, QWidget* parent);

// The thread's header opens the chat's info page over the current page.
void openChatInfoFromHeader(ChatMessagesScreen* thread);

} // namespace qm
