#pragma once

// The card's WhatsApp conversations on the card page: one embedded chat for
// a card with at most one conversation, or a row of conversation chips with
// the chosen conversation's chat for a card with two or more; around the
// primary chat, the official line's window badge with the template action,
// the history-only note and the line switch.

#include "core/models/card.h"
#include "core/models/card_threads.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace qm::state {
class Container;
}

namespace qm {
class ChatMessagesScreen;
}

namespace qm::cards {

// The framed chat of one conversation: a header naming it, and its thread.
class EmbeddedChat : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString jid;
        QString sessionId;
        bool readOnly = false;
        std::optional<QString> phone;
        std::optional<QString> title;
        std::optional<QString> provider;
        std::optional<QString> readOnlyNotice;
        // Opens a location over the card page; without one, the page's router does.
        std::function<void(const QString& location)> push;
        // The card page: the thread of the same conversation is carried over
        // from the page's previous build of its sections.
        QWidget* page = nullptr;
    };
    EmbeddedChat(Args args, QWidget* parent = nullptr);
    const Args& args() const { return args_; }
    QString titleText() const;
    // The contact's tag ("" for a group), and whether the "@lid" tag shows.
    QString tagText() const;
    bool linkedIdentityTag() const { return lid_; }
    // The chat thread inside the frame.
    ChatMessagesScreen* thread() const { return thread_; }
    // Where a tap on the header (or on the thread's title) goes: the chat's
    // info page, named by the group's title or the contact's short id.
    QString chatInfoLocationText() const;
    void openChatInfo();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Args args_;
    QPointer<QWidget> refocus_;
    ChatMessagesScreen* thread_ = nullptr;
    QLabel* title_;
    QLabel* tag_ = nullptr;
    bool lid_ = false;
};

// The group shown for a card with at most one conversation, its primary chat.
class SingleConversationBlock : public QWidget {
    Q_OBJECT
public:
    SingleConversationBlock(state::Container* container, const Card& card, bool editor, QWidget* page = nullptr,
                            std::function<void(const QString&)> push = {}, QWidget* parent = nullptr);
    EmbeddedChat* chat() const { return chat_; }

private:
    EmbeddedChat* chat_ = nullptr;
};

// The chip view of a card with two or more conversations. The chosen one is
// kept on the page, so a refresh of the card keeps it while it is there.
class CardConversationsView : public QWidget {
    Q_OBJECT
public:
    CardConversationsView(state::Container* container, const Card& card, bool editor, QWidget* page,
                          std::function<void(const QString&)> push = {}, QWidget* parent = nullptr);
    QString headerText() const;
    // The chips' labels, in order, and the chosen conversation.
    QStringList chipLabels() const;
    std::optional<CardThread> chosen() const { return chosen_; }
    EmbeddedChat* chat() const { return chat_; }
    // What a tap on a chip does.
    void choose(const QString& ref);

private:
    void fill();

    state::Container* container_;
    Card card_;
    bool editor_;
    QPointer<QWidget> page_;
    std::function<void(const QString&)> push_;
    QList<CardThread> threads_;
    std::optional<CardThread> chosen_;
    QWidget* body_ = nullptr;
    EmbeddedChat* chat_ = nullptr;
    QString header_;
    QStringList chipLabels_;
};

} // namespace qm::cards
