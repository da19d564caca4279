#pragma once

// One further conversation or onboarding group of a card as a page of its
// own, opened from the card's "Otras conversaciones": its title, a strip
// for a history-only conversation, and the chat thread.

#include "core/models/card_parts.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace qm::routing {
struct Route;
}

namespace qm {
class ChatMessagesScreen;
}

namespace qm::cards {

class ThreadChatScreen : public QWidget {
    Q_OBJECT
public:
    ThreadChatScreen(WhatsappThread thread, QString title, std::function<void()> back, QWidget* parent = nullptr);
    QString titleText() const;
    // The "Desconectada · solo historial" strip; null for a live conversation.
    QWidget* historyStrip() const { return strip_; }
    ChatMessagesScreen* chat() const { return chat_; }

private:
    QWidget* strip_ = nullptr;
    ChatMessagesScreen* chat_ = nullptr;
    QString title_;
};

// The page's location, under the card's: "/cards/<card>/threads/<jid>?session=…&title=…" (and "history=1").
QString threadChatLocation(const QString& cardId, const WhatsappThread& thread, const QString& title);
std::vector<routing::Route> threadChatRoutes();

} // namespace qm::cards
