#pragma once

// The broadcast pages' bottom sheets: the list form (create and edit), the
// add-chats sheet that searches one line's chats and ticks those to add, and
// the send sheet with the message and the pause between two sends.

#include "core/models/broadcast_records.h"
#include "features/broadcast/api/broadcast_api.h"
#include "features/broadcast/state/broadcast_rules.h"
#include "shared/widgets/error_retry.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
#include <QStackedWidget>
class QTimer;
class QVBoxLayout;

namespace qm {
class LoadingIndicator;
namespace state {
class Container;
}
namespace ui {
class BusyIconButton;
class ProgressCircle;
class PushButton;
} // namespace ui
} // namespace qm

namespace qm::broadcast {

// The list form's answer: the trimmed name, the trimmed description or none.
struct ListFormResult {
    QString name;
    std::optional<QString> description;
};

class ListFormSheet : public QWidget {
    Q_OBJECT
public:
    ListFormSheet(const QString& title, const QString& submitLabel, const QString& name,
                  const std::optional<QString>& description, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return name_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    ui::PushButton* submitButton() const { return submit_; }
    // Closes with the form's answer; nothing when the trimmed name is empty.
    void submit();

signals:
    void submitted(const qm::broadcast::ListFormResult& result);

private:
    QLineEdit* name_;
    QPlainTextEdit* description_;
    ui::PushButton* submit_;
};

class AddChatsSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 350;
    static constexpr int resultsMaxHeight = 360;

    AddChatsSheet(state::Container* container, QString listId, QString sessionId, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    ui::PushButton* addButton() const { return add_; }
    QLabel* countLabel() const { return count_; }
    QWidget* resultsArea() const { return results_; }
    // What the result area shows now: loading, the error view, the empty
    // text or the rows.
    QWidget* shownResults() const;
    ErrorRetry* errorView() const { return error_; }
    QLabel* emptyText() const { return empty_; }
    const QList<BroadcastTarget>& results() const { return found_; }
    const ChatSelection& selection() const { return selection_; }
    bool loading() const { return loading_; }
    bool submitting() const { return submitting_; }
    int searchesStarted() const { return searches_; }

    // Ticks or unticks one of the listed chats.
    void setTicked(const QString& jid, bool ticked);
    QCoro::Task<void> search(QString query);
    QCoro::Task<void> submit();

signals:
    void added(const qm::broadcast::AddChatsResult& result);

private:
    void onQueryChanged();
    void showState();
    void showRows();
    void updateSelection();

    state::Container* container_;
    QPointer<QObject> containerAlive_;
    QString listId_, sessionId_;
    QLabel* count_;
    QLineEdit* search_;
    QStackedWidget* results_;
    LoadingIndicator* loadingView_;
    QPointer<ErrorRetry> error_;
    QLabel* empty_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    ui::PushButton* add_;
    ui::ProgressCircle* spinner_;
    QTimer* pause_;

    bool loading_ = true;
    bool submitting_ = false;
    std::optional<QString> errorText_;
    QList<BroadcastTarget> found_;
    ChatSelection selection_;
    // Every search has a number; only the newest one's answer is shown.
    quint64 generation_ = 0;
    int searches_ = 0;
};

class SendSheet : public QWidget {
    Q_OBJECT
public:
    SendSheet(state::Container* container, QString listId, QWidget* parent = nullptr);

    QPlainTextEdit* messageField() const { return message_; }
    QLineEdit* intervalField() const { return interval_; }
    ui::BusyIconButton* sendButton() const { return send_; }
    bool sending() const { return sending_; }
    QCoro::Task<void> submit();

signals:
    void started(const qm::BulkSendRun& run);
    // The connection broke after the send went out: the run may have
    // started. The sheet closes rather than invite a second send.
    void outcomeUnknown();

private:
    void updateButton();

    state::Container* container_;
    QPointer<QObject> containerAlive_;
    QString listId_;
    QPlainTextEdit* message_;
    QLineEdit* interval_;
    ui::BusyIconButton* send_;
    bool sending_ = false;
};

// Each opens its sheet over `context` and waits until it has closed: the
// sheet's answer, none when it was dismissed.
QCoro::Task<std::optional<ListFormResult>> openListFormSheet(QWidget* context, QString title, QString submitLabel,
                                                             QString name, std::optional<QString> description);
QCoro::Task<std::optional<AddChatsResult>> openAddChatsSheet(QWidget* context, state::Container* container,
                                                             QString listId, QString sessionId);
// What became of the send sheet: the run it started; none when dismissed,
// with `outcomeUnknown` when the send went out and its answer was lost.
struct SendSheetResult {
    std::optional<BulkSendRun> run;
    bool outcomeUnknown = false;
};
QCoro::Task<SendSheetResult> openSendSheet(QWidget* context, state::Container* container, QString listId);

// What the list's page says when a send's outcome is unknown.
QString sendOutcomeUnknownText();

} // namespace qm::broadcast
