/*
 * Builds the page that books a demo for one card, and the route that opens it. The first rebuild
 * with a container starts one load, which ends either in a message or in the form. The pickers and
 * the submit button then work on date_, time_ and the form's widgets, which stay null until the
 * form is built. Each wait on a request or a dialog can outlast the page, so the coroutines test a
 * QPointer to the page before they touch a member again. A successful booking shows its message on
 * the window and then calls close_.
 */
#include "features/demos/screens/book_demo_screen.h"

#include "core/api_path.h"
#include "shared/navigation/page_navigation.h"
#include "features/boards/api/failure_text.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/demos/demo_booking_rules.h"
#include "framework/routing/route.h"
#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qm::demos {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QLabel* smallText(const QString& text, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, parent, true);
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::labelMedium), t().colors.onSurfaceVariant, parent);
}

// The selectable days run from today to 365 days ahead. The caller reads date() after the dialog
// has closed, so the dialog must not delete itself on closing.
class DayDialog : public ui::AppDialog {
public:
    DayDialog(const QDate& start, QWidget* parent) : AppDialog(parent, QStringLiteral("Fecha"))
    {
        calendar_ = ui::spanishCalendar(this);
        calendar_->setMinimumDate(QDate::currentDate());
        calendar_->setMaximumDate(QDate::currentDate().addDays(365));
        calendar_->setSelectedDate(start);
        contentLayout()->addWidget(calendar_);
        connect(addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text), &QPushButton::clicked, this, &QDialog::reject);
        connect(addAction(QStringLiteral("Aceptar"), theme::ButtonKind::filled), &QPushButton::clicked, this, &QDialog::accept);
        // Enter or a double click on a day accepts the dialog too, without the "Aceptar" button.
        connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    }
    QDate date() const { return calendar_->selectedDate(); }

private:
    QCalendarWidget* calendar_;
};

class TimeDialog : public ui::AppDialog {
public:
    TimeDialog(const QTime& start, QWidget* parent) : AppDialog(parent, QStringLiteral("Hora"))
    {
        edit_ = new QTimeEdit(start, this);
        edit_->setDisplayFormat(QStringLiteral("HH:mm"));
        contentLayout()->addWidget(edit_);
        connect(addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text), &QPushButton::clicked, this, &QDialog::reject);
        connect(addAction(QStringLiteral("Aceptar"), theme::ButtonKind::filled), &QPushButton::clicked, this, &QDialog::accept);
        edit_->setFocus();
    }
    QTime time() const { return edit_->time(); }

private:
    QTimeEdit* edit_;
};

} // namespace

QString bookDemoLocation(const QString& cardId)
{
    return apiPath("/cards/", cardId, "/book-demo");
}

std::vector<routing::Route> demoRoutes()
{
    routing::Route route;
    route.path = QStringLiteral("/cards/:id/book-demo");
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        // The close callback is needed to construct the screen, so it cannot capture the screen's
        // pointer yet. It captures a shared holder instead, which is filled in just after
        // construction. The QPointer inside reads null once the page is destroyed, so the callback
        // never holds a dangling pointer.
        auto page = std::make_shared<QPointer<QWidget>>();
        auto* screen = new BookDemoScreen(state.pathParam(QStringLiteral("id")), [page](bool) { popFromPage(*page); });
        *page = screen;
        return screen;
    };
    return {route};
}

// Only the frame is built here, in its loading state. The request needs the container, so it waits
// for rebuild().
BookDemoScreen::BookDemoScreen(QString cardId, std::function<void(bool)> close, QWidget* parent)
    : ConsumerWidget(parent), cardId_(std::move(cardId)), close_(std::move(close))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Agendar demo"), [this] {
        if (close_)
            close_(false);
    }, this);
    layout->addWidget(frame_);
    frame_->showLoading();
}

QString BookDemoScreen::messageText() const
{
    return message_ ? message_->text() : QString();
}

void BookDemoScreen::rebuild()
{
    // The defaults are loaded once, when the page first has its container.
    if (started_ || !container())
        return;
    // Set before load() starts, so that a rebuild that arrives while the request is running does
    // not start a second one and replace the form.
    started_ = true;
    load();
}

QCoro::Task<void> BookDemoScreen::load()
{
    state::Container* c = container();
    // The coroutine can resume after the page has been destroyed. This pointer then reads null,
    // and the coroutine ends without using a member.
    QPointer<BookDemoScreen> self(this);
    std::optional<DemoBookingForm> form;
    std::exception_ptr failure;
    try {
        form = co_await c->notifier(cards::cardDetailProvider(cardId_)).fetchDemoBookingForm();
    } catch (...) {
        // The exception is kept and handled below, so that the one test of self covers both the
        // success and the failure path.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showMessage(QStringLiteral("No se pudo cargar el formulario: ") + boards::failureText(failure));
        co_return;
    }
    // The form has a value here, since a failure has already returned. Past this test there is at
    // least one host, so showForm() can select entry 0.
    if (form->hosts.isEmpty()) {
        showMessage(QStringLiteral("Nadie en este tablero ha conectado un Google Calendar todavía. Quien dirija la demo "
                                   "lo conecta una vez desde el web, en Ajustes → Google Calendar."));
        co_return;
    }
    showForm(*form);
}

// Takes the place of the form. The form's widgets are not created on this path, so their accessors
// return null and submit() returns at once on its test of submit_.
void BookDemoScreen::showMessage(const QString& text)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 24, 24, 24);
    message_ = ui::centredText(text, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, box);
    layout->addWidget(message_);
    layout->addStretch(1);
    frame_->addBody(box);
    frame_->showBody(box);
}

void BookDemoScreen::showForm(const DemoBookingForm& form)
{
    // The defaults, once: later builds keep what the user changed.
    defaultMinutes_ = form.defaultMinutes;
    // A missing default is read as an empty text, which gives an invalid date just as a malformed
    // one does. Both cases end as tomorrow.
    date_ = QDate::fromString(form.defaultDate.value_or(QString()), Qt::ISODate);
    if (!date_->isValid())
        date_ = QDate::currentDate().addDays(1);
    time_ = demoDefaultTime(form.defaultTime);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    form_ = new QWidget;
    auto* layout = new QVBoxLayout(form_);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(theme::spacing::s);

    layout->addWidget(fieldLabel(QStringLiteral("Quién dirige la demo"), form_));
    host_ = new QComboBox(form_);
    // The user id travels as the entry's data. submit() reads it back from there, so the wording
    // of the label has no effect on the booking.
    for (const DemoHost& h : form.hosts)
        host_->addItem(demoHostText(h), h.userId);
    host_->setCurrentIndex(0);
    layout->addWidget(host_);
    layout->addWidget(smallText(QStringLiteral("El evento se crea en el calendario de esta persona, con enlace de Meet."), form_));

    auto* when = new QHBoxLayout;
    when->setSpacing(8);
    dateButton_ = new QPushButton(ui::makeIcon(ui::Icon::calendar, t().colors.primary), QString(), form_);
    theme::styleButton(dateButton_, theme::ButtonKind::outlined);
    timeButton_ = new QPushButton(ui::makeIcon(ui::Icon::clock, t().colors.primary), QString(), form_);
    theme::styleButton(timeButton_, theme::ButtonKind::outlined);
    connect(dateButton_, &QPushButton::clicked, this, [this] { pickDate(); });
    connect(timeButton_, &QPushButton::clicked, this, [this] { pickTime(); });
    when->addWidget(dateButton_, 1);
    when->addWidget(timeButton_, 1);
    layout->addLayout(when);
    layout->addWidget(smallText(QStringLiteral("Hora de Bogotá (") + form.timeZone + QStringLiteral(")."), form_));

    layout->addWidget(fieldLabel(QStringLiteral("Duración"), form_));
    minutes_ = new QComboBox(form_);
    for (int m = 15; m <= 240; m += 15)
        minutes_->addItem(QStringLiteral("%1 min").arg(m), m);
    // The list offers 15 to 240 minutes in steps of 15. A default of 45 is found at index 2 and
    // selected. A default of 50 is not found (-1), so it is appended after "240 min" and selected
    // as the last entry.
    const int index = minutes_->findData(int(defaultMinutes_));
    if (index < 0)
        minutes_->addItem(QStringLiteral("%1 min").arg(defaultMinutes_), int(defaultMinutes_));
    minutes_->setCurrentIndex(index >= 0 ? index : minutes_->count() - 1);
    layout->addWidget(minutes_);

    layout->addWidget(fieldLabel(QStringLiteral("Invitar (correos)"), form_));
    invitees_ = new QLineEdit(form.attendeeEmails.join(QStringLiteral(", ")), form_);
    invitees_->setPlaceholderText(QStringLiteral("ana@cliente.com, luis@cliente.com"));
    layout->addWidget(invitees_);
    layout->addWidget(smallText(QStringLiteral("Google envía la invitación a cada uno. Opcional."), form_));

    layout->addWidget(fieldLabel(QStringLiteral("Notas para el evento"), form_));
    notes_ = new QPlainTextEdit(form_);
    // Tab moves on to the next field instead of writing a tab into the notes.
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(notes_);

    error_ = ui::plainText(QString(), t().font(theme::TextRole::bodyMedium), t().colors.error, form_, true);
    error_->hide();
    layout->addSpacing(theme::spacing::l);
    layout->addWidget(error_);
    layout->addSpacing(theme::spacing::xl);
    // While the booking runs a ring takes the icon's place.
    submit_ = new ui::BusyIconButton(QStringLiteral("Agendar demo"), theme::ButtonKind::filled, ui::Icon::eventAvailable,
                                        t().colors.onPrimary, 16, form_);
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle,
    // and submit() catches the booking's failure itself.
    connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
    layout->addWidget(submit_);
    layout->addStretch(1);
    scroll->setWidget(ui::readableColumn(form_));
    frame_->setContent(scroll);
    frame_->showContent();
    // The two buttons were created without text. Passing the stored values through the setters
    // gives them their labels, so this must come after the buttons exist.
    setPickedDate(date_);
    setPickedTime(time_);
    host_->setFocus();
}

// An empty value puts the label back to "Fecha" and makes submit() refuse. The setter also works
// while there is no form, but showForm() later replaces such a value with the defaults.
void BookDemoScreen::setPickedDate(std::optional<QDate> date)
{
    date_ = date;
    if (dateButton_)
        dateButton_->setText(date_ ? date_->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Fecha"));
}

void BookDemoScreen::setPickedTime(std::optional<QTime> time)
{
    time_ = time;
    if (timeButton_)
        timeButton_->setText(time_ ? hhmm(*time_) : QStringLiteral("Hora"));
}

QCoro::Task<void> BookDemoScreen::pickDate()
{
    QPointer<BookDemoScreen> self(this);
    // The dialog is a child of the page, so both can be gone when the wait ends. Each has its own
    // QPointer, tested before use.
    QPointer<DayDialog> dialog = new DayDialog(date_.value_or(QDate::currentDate().addDays(1)), this);
    const auto result = co_await openAndWait(dialog);
    if (self && dialog && result == QDialog::Accepted)
        setPickedDate(dialog->date());
    // Whatever the answer was, the dialog is released here, unless it has already gone with its
    // parent.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<void> BookDemoScreen::pickTime()
{
    QPointer<BookDemoScreen> self(this);
    QPointer<TimeDialog> dialog = new TimeDialog(time_.value_or(QTime(9, 0)), this);
    const auto result = co_await openAndWait(dialog);
    if (self && dialog && result == QDialog::Accepted)
        setPickedTime(dialog->time());
    if (dialog)
        dialog->deleteLater();
}

// Needs the form, since submit_ is used without a test. The flag is what stops a second booking;
// the ring and the text only show it.
void BookDemoScreen::setSubmitting(bool submitting)
{
    submitting_ = submitting;
    submit_->setBusy(submitting);
    submit_->setText(submitting ? QStringLiteral("Agendando…") : QStringLiteral("Agendar demo"));
}

QCoro::Task<void> BookDemoScreen::submit()
{
    // Covers a second call while a booking runs, a page that has no form, and a page without a
    // container.
    if (submitting_ || !submit_ || !container())
        co_return;
    const QString host = host_->currentData().toString();
    // A combo box with no current entry gives an empty host text, so that case is refused here as
    // well. The refusal comes before setSubmitting(true), which leaves the button ready for
    // another try.
    if (host.isEmpty() || !date_ || !time_) {
        error_->setText(QStringLiteral("Falta anfitrión, fecha u hora."));
        error_->show();
        co_return;
    }
    QPointer<BookDemoScreen> self(this);
    // The message belongs on the window, because close_ takes the page away. The window is held
    // through its own QPointer, as it can also go during the wait.
    const QPointer<QWidget> window = this->window();
    setSubmitting(true);
    error_->hide();
    // All fields are copied into the booking before the wait, so edits made while the request runs
    // do not change what is sent.
    cards::DemoBooking booking;
    booking.attendeeEmails = splitAttendeeEmails(invitees_->text());
    booking.date = date_->toString(QStringLiteral("yyyy-MM-dd"));
    booking.hostUserId = host;
    // Without a current entry the duration falls back to the default that came with the form.
    booking.minutes = minutes_->currentData().isValid() ? minutes_->currentData().toLongLong() : defaultMinutes_;
    booking.notes = notes_->toPlainText().trimmed();
    booking.time = hhmm(*time_);
    QStringList warnings;
    std::exception_ptr failure;
    try {
        warnings = co_await container()->notifier(cards::cardDetailProvider(cardId_)).bookDemo(booking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // After a failure the button is freed and the input stays, so the user can correct it and try
    // again. After a success the button stays busy, and a further click before the page closes
    // does nothing.
    if (failure) {
        setSubmitting(false);
        error_->setText(cards::shownFailure(failure));
        error_->show();
        co_return;
    }
    if (window)
        SnackBar::show(window, demoBookedMessage(warnings));
    // This comes last because the callback may destroy the page. No member may be used after it.
    if (close_)
        close_(true);
}

} // namespace qm::demos
