#pragma once

// Linking a chat to a card: "Vincular chat" for a card without a chat, the
// picker of the chats the server offers (searched 400 ms after the last
// keystroke, filtered by line, or linked by number), and the attach itself,
// which offers to move a chat that another card holds.

#include "core/models/card.h"
#include "features/cards/state/attach_chat_records.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qm::state {
class Container;
}

namespace qm::ui {
class ProgressCircle;
class PushButton;
}

namespace qm::ui {
class BusyIconButton;
}

namespace qm::cards {


// What the picker closes with: a chat reference, or a line and a number.
struct AttachPick {
    std::optional<QString> chatRef;
    std::optional<QString> sessionId;
    std::optional<QString> number;
};

// The chats of `chats` the picker lists: groups only in groups-only mode.
QList<AttachableChat> attachFilter(const QList<AttachableChat>& chats, bool groupsOnly);
// The second line of a chat row; none when it would be empty.
std::optional<QString> attachSubtitle(const AttachableChat& chat);
// The text shown when no chat is listed.
QString attachEmptyText(const QString& query, const std::optional<QString>& selectedLine, bool groupsOnly);

class AttachChatPickerSheet : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<AttachChatOptions>(std::optional<QString> sessionId, QString query)>;
    AttachChatPickerSheet(AttachChatOptions first, Fetch fetch, bool groupsOnly, bool byNumber, QWidget* parent = nullptr);
    ~AttachChatPickerSheet() override;

    QLineEdit* searchField() const { return search_; }
    // The "Línea" filter; hidden with fewer than two lines.
    QComboBox* lineBox() const { return lineBox_; }
    QListWidget* list() const { return list_; }
    QLabel* messageLabel() const { return message_; }
    QLineEdit* numberField() const { return number_; }
    QComboBox* numberLineBox() const { return numberLine_; }
    ui::PushButton* numberButton() const { return numberButton_; }
    QLabel* numberNote() const { return numberNote_; }
    const QList<AttachableChat>& chats() const { return chats_; }
    bool loading() const { return loading_; }
    int generation() const { return generation_; }
    std::optional<QString> selectedLine() const { return selectedLine_; }
    std::optional<QString> numberLineId() const { return numberLineId_; }
    // Chooses a line in the filter (none: all lines), as the dropdown does.
    void chooseLine(const std::optional<QString>& sessionId);
    // Runs a reload after `delayMs`, replacing one still pending.
    void schedule(int delayMs = 400);

signals:
    void picked(const AttachPick& pick);

private:
    QCoro::Task<void> reload();
    void fillLines();
    void fillList();
    void fillNumberLines();
    void refreshNumberButton();
    QWidget* numberSection();

    Fetch fetch_;
    bool groupsOnly_;
    bool byNumber_;
    QList<AttachableChat> chats_;
    QList<AttachChatSession> sessions_;
    std::optional<QString> selectedLine_;
    QString query_;
    bool loading_ = false;
    std::optional<QString> error_;
    int generation_ = 0;
    std::optional<QString> numberLineId_;
    QTimer timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QLineEdit* search_;
    ui::ProgressCircle* searchRing_;
    QWidget* lineFilter_ = nullptr;
    QComboBox* lineBox_ = nullptr;
    QListWidget* list_;
    QLabel* message_;
    QLineEdit* number_ = nullptr;
    QComboBox* numberLine_ = nullptr;
    ui::PushButton* numberButton_ = nullptr;
    QLabel* numberNote_ = nullptr;
};

// Sends the pick and reports the outcome over the page; a chat held by
// another card is moved here after two confirmations. Never fails.
QCoro::Task<void> attachPicked(QPointer<QWidget> page, state::Container* container, QString cardId, AttachPick pick,
                               QString successText);

class AttachChatAction : public QWidget {
    Q_OBJECT
public:
    AttachChatAction(state::Container* container, Card card, QWidget* parent = nullptr);
    ui::BusyIconButton* button() const { return button_; }
    bool busy() const { return loading_ || attaching_; }
    QCoro::Task<void> openPicker();

private:
    void refreshBusy();
    QCoro::Task<void> attach(AttachPick pick);

    state::Container* container_;
    QPointer<QObject> alive_;
    Card card_;
    ui::BusyIconButton* button_;
    bool loading_ = false;
    bool attaching_ = false;
};

// Opens the picker over `anchor` with the given options; `onPick` runs with
// the pick once it is made.
AttachChatPickerSheet* openAttachPicker(QWidget* anchor, state::Container* container, const QString& cardId,
                                        AttachChatOptions options, bool groupsOnly, bool byNumber,
                                        std::function<void(const AttachPick&)> onPick);

} // namespace qm::cards
