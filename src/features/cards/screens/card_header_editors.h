#pragma once

// The editors of the card page's upper part: title, column, hold, delete,
// due date and estimation. Each is a small dialog or menu that calls one
// operation of the card's notifier and tells the outcome in a snack bar.
// Saves that answer at once keep their message; when the server then
// refuses, the failure is shown in red and the card is fetched again, so the
// page shows the truth.

#include "core/models/card.h"

#include <QDate>
#include "shared/widgets/app_dialog.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qm::ui {
class PushButton;
}

namespace qm::state {
class Container;
}

namespace qm::cards {

extern const QString kNoCardMoveText;

// A number for display: whole numbers without decimals, else at most two
// decimals without trailing zeros (1.50 gives "1.5", one third "0.33").
QString trimEstNumber(double x);
// The hours a typed text stands for in a unit ("days" or "hours"): the
// trimmed text as a decimal with a point, times 7 for days; none when it is
// not a number.
std::optional<double> hoursFor(const QString& text, const QString& unit);
// The conversion line under the estimation field.
QString estimationConversion(const QString& text, const QString& unit);
// The field's validation text, or none when the value is valid.
std::optional<QString> estimationError(const QString& text);
// The first date of the due-date picker: the card's date, or today, held
// within 1 January 2020 to 1 January 2030.
QDate dueDatePickerStart(const std::optional<QDateTime>& due, const QDate& today = QDate::currentDate());

// "Edit Title": one field, "Cancel" and "Save"; a blank title is refused
// with "Title is required".
class TitleDialog : public ui::AppDialog {
    Q_OBJECT
public:
    TitleDialog(const QString& title, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    QLabel* errorLabel() const { return error_; }
    ui::PushButton* saveButton() const { return save_; }
    QString title() const;
    void accept() override;

private:
    QLineEdit* field_;
    QLabel* error_;
    ui::PushButton* save_;
};

// "Set Estimation": a number and its unit, the conversion line, and "Clear"
// (only when the card has an estimation), "Cancel" and "Save".
class EstimationDialog : public ui::AppDialog {
    Q_OBJECT
public:
    enum class Outcome { none, save, clear };
    EstimationDialog(std::optional<double> estimation, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QComboBox* unitBox() const { return unit_; }
    QLabel* conversionLabel() const { return conversion_; }
    QLabel* errorLabel() const { return error_; }
    ui::PushButton* clearButton() const { return clear_; }
    ui::PushButton* saveButton() const { return save_; }
    QString unit() const;
    Outcome outcome() const { return outcome_; }
    // The hours to save (after a valid Save).
    double hours() const { return hours_; }

    void accept() override;

private:
    void update();

    QLineEdit* field_;
    QComboBox* unit_;
    QLabel* conversion_;
    QLabel* error_;
    ui::PushButton* clear_ = nullptr;
    ui::PushButton* save_;
    Outcome outcome_ = Outcome::none;
    double hours_ = 0;
};

// The due-date picker: a calendar from 1 January 2020 to 1 January 2030.
class DueDateDialog : public ui::AppDialog {
    Q_OBJECT
public:
    DueDateDialog(const QDate& start, QWidget* parent = nullptr);
    QCalendarWidget* calendar() const { return calendar_; }
    QDate date() const;

private:
    QCalendarWidget* calendar_;
};

// Where the editors run: the page (dialogs and snack bars go over its
// window), the root container and the card.
struct CardEditorScope {
    QPointer<QWidget> page;
    state::Container* container = nullptr;
    QPointer<QObject> containerAlive;   // the container's context: null once it is gone
    QString cardId;
    // Leaves the card page (after a delete).
    std::function<void()> back;
};

QCoro::Task<void> editTitle(CardEditorScope scope, Card card);
QCoro::Task<void> editEstimation(CardEditorScope scope, Card card);
QCoro::Task<void> pickDueDate(CardEditorScope scope, Card card);
// Moves the card into another column through the refusal protocol; `done`
// runs when the move is settled (the page puts its dropdown back).
QCoro::Task<void> moveCardFromDetail(CardEditorScope scope, QString targetColumnId, std::function<void()> done);
// Moves a subtask of the card into another column through the same protocol.
QCoro::Task<void> moveSubtaskFromDetail(CardEditorScope scope, QString subtaskColumnId, QString subtaskId,
                                        QString targetColumnId);
void toggleHoldFromDetail(const CardEditorScope& scope, const Card& card);
QCoro::Task<void> deleteCardFromDetail(CardEditorScope scope, Card card);

// A failure as the card sections show it: its text form without the first
// "Exception: ".
QString shownFailure(std::exception_ptr failure);

} // namespace qm::cards
