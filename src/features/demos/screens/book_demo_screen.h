#pragma once

// "Agendar demo": the form that books a sales demo for one card, pushed from
// the card's demos section. The form's defaults and the booking go through
// the card's notifier; after a booking the page closes with true.

#include "core/models/calendar_records.h"
#include "framework/state/consumer_widget.h"
#include "shared/widgets/busy_icon_button.h"

#include <QDate>
#include <QTime>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm::ui {
class PageFrame;
class PushButton;
}

namespace qm::routing {
struct Route;
}

namespace qm::demos {

class BookDemoScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    // `close` leaves the page: true after a booking, false on back.
    BookDemoScreen(QString cardId, std::function<void(bool booked)> close, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QComboBox* hostBox() const { return host_; }
    QPushButton* dateButton() const { return dateButton_; }
    QPushButton* timeButton() const { return timeButton_; }
    QComboBox* minutesBox() const { return minutes_; }
    QLineEdit* inviteesField() const { return invitees_; }
    QPlainTextEdit* notesField() const { return notes_; }
    ui::PushButton* submitButton() const { return submit_; }
    QLabel* errorLabel() const { return error_; }
    // The message shown instead of the form (no hosts, failed load); empty otherwise.
    QString messageText() const;
    bool submitting() const { return submitting_; }
    std::optional<QDate> pickedDate() const { return date_; }
    std::optional<QTime> pickedTime() const { return time_; }
    void setPickedDate(std::optional<QDate> date);
    void setPickedTime(std::optional<QTime> time);
    QCoro::Task<void> submit();

protected:
    void rebuild() override;

private:
    QCoro::Task<void> load();
    void showForm(const DemoBookingForm& form);
    void showMessage(const QString& text);
    void setSubmitting(bool submitting);
    QCoro::Task<void> pickDate();
    QCoro::Task<void> pickTime();

    QString cardId_;
    std::function<void(bool)> close_;
    bool started_ = false;
    ui::PageFrame* frame_;
    QWidget* form_ = nullptr;
    QLabel* message_ = nullptr;
    QComboBox* host_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    QPushButton* timeButton_ = nullptr;
    QComboBox* minutes_ = nullptr;
    QLineEdit* invitees_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    ui::BusyIconButton* submit_ = nullptr;
    QLabel* error_ = nullptr;
    qint64 defaultMinutes_ = 45;
    std::optional<QDate> date_;
    std::optional<QTime> time_;
    bool submitting_ = false;
};

// The page's location for a card, and its route.
QString bookDemoLocation(const QString& cardId);
std::vector<routing::Route> demoRoutes();

} // namespace qm::demos
