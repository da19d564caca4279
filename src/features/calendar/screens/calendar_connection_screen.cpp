/*
 * Shows whether a Google Calendar is linked and lets the user remove the link. rebuild() reads the
 * connection provider and chooses a loading, error or state body, which setBody() swaps into the
 * stack. Removal runs as a coroutine that asks first, and it must check after each wait that the
 * page still exists. Two flags, one for a running removal and one for a repeated fetch, together
 * decide whether the bar's spinner shows and the disconnect button is enabled. A theme change
 * marks the body as outdated and schedules a rebuild, because the colours are fixed when the
 * widgets are made.
 */
#include "features/calendar/screens/calendar_connection_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/calendar/state/calendar_connection.h"
#include "features/calendar/widgets/calendar_states.h"
#include "shared/media/media_files.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::calendar {

namespace {

// Looks the theme up at each call, so widgets built after a theme change get the new colours.
const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Green 600, the colour of a linked calendar.
constexpr QRgb connectedGreen = 0xFF43A047;


} // namespace

QString connectedAtText(const std::optional<QDateTime>& at)
{
    // A missing time and an invalid one both give the dash. Otherwise a time of 13:05:09 UTC reads
    // 14:05:09 in a zone one hour ahead.
    if (!at || !at->isValid())
        return QStringLiteral("—");
    return at->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

CalendarConnectionScreen::CalendarConnectionScreen(QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("calendarConnectionScreen"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Google Calendar"), [this] { popFromPage(this); }, this);
    // Remembers the brightness the page was built with. Without it, the first showEvent() in a
    // dark theme would take it for a change and rebuild the page.
    themedDark_ = t().dark();
    layout->addWidget(frame_);
    spinner_ = new ui::ProgressCircle(18, 2, QColor());
    spinner_->hide();
    frame_->addAction(spinner_);
    stack_ = new QStackedWidget;
    frame_->setContent(stack_);
    frame_->showContent();
    // The callback holds a guarded pointer, so it does nothing once the page is gone or while it
    // has no container.
    const QPointer<CalendarConnectionScreen> self(this);
    ui::addRefreshShortcut(this, [self] {
        if (state::Container* c = self ? self->container() : nullptr)
            c->invalidate(calendarConnectionProvider);
    });
}

// A value is tested first, so as long as one is available it is shown in preference to an error.
// The loading spinner comes last and does not replace an error on screen: after a retry the
// message stays, and the bar's spinner shows the fetch.
void CalendarConnectionScreen::rebuild()
{
    const auto value = watch(calendarConnectionProvider);
    if (const CalendarConnectionState* state = value.valueOrNull()) {
        // A fetch again (after a disconnection, F5) keeps the state on screen
        // until the new one arrives; the spinner in the bar shows it runs.
        if (!value.isReloading() || dirty_ || shown_ != Shown::state)
            showState(*state);
    } else if (value.hasError()) {
        const QString text = state::describeException(value.error());
        // The same error text arriving again leaves the body alone, so the message and its retry
        // button are not replaced for nothing.
        if (dirty_ || shown_ != Shown::error || errorText() != text)
            showError(text);
    } else if (shown_ != Shown::loading && shown_ != Shown::error) {
        auto* spinner = new ui::ProgressCircle(36, 3.5, QColor::fromRgba(theme::named::seed));
        setBody(centredStatePage(spinner, 0, Qt::AlignHCenter), Shown::loading);
    }
    // The large spinner in the body already shows a first load, so the one in the bar is kept for
    // fetches behind a state or an error.
    fetching_ = value.isLoading() && shown_ != Shown::loading;
    // Called with an unchanged flag on purpose: showState() may just have made a new button, which
    // needs its enabled state. It has to follow the line above, because setBusy() reads fetching_.
    setBusy(busy_);
    dirty_ = false;
}

void CalendarConnectionScreen::setBody(QWidget* body, Shown shown)
{
    if (body_) {
        stack_->removeWidget(body_);
        // Deletion waits for the event loop, so code still running in one of the old body's
        // widgets does not lose it midway.
        body_->deleteLater();
    }
    body_ = body;
    stack_->addWidget(body);
    stack_->setCurrentWidget(body);
    shown_ = shown;
    // These refer to widgets of the old body, which lives on until its deferred deletion, so the
    // guarded pointers would not be null yet. Callers must set their own pointers after this call,
    // not before.
    status_ = nullptr;
    details_.clear();
    note_ = nullptr;
    error_ = nullptr;
    disconnect_ = nullptr;
    retry_ = nullptr;
}

void CalendarConnectionScreen::showError(const QString& message)
{
    const QPointer<CalendarConnectionScreen> self(this);
    const ErrorBody body = makeErrorBody(message, this, [self] {
        if (state::Container* c = self ? self->container() : nullptr)
            c->invalidate(calendarConnectionProvider);
    });
    setBody(body.page, Shown::error);
    // Set only now because setBody() has just cleared both.
    error_ = body.message;
    retry_ = body.retry;
}

void CalendarConnectionScreen::showState(const CalendarConnectionState& state)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(ui::plainText(
        QStringLiteral("Conecta tu propio Google Calendar para que las demos que dirijas caigan en él, con enlace de "
                       "Meet y el lead invitado. Solo quien tenga un calendario conectado puede ser anfitrión de una "
                       "demo."),
        t().font(theme::TextRole::bodyMedium), t().colors.onSurface, inner, true));

    auto* card = new QFrame(inner);
    // The style sheet below selects by this name. QLabel is a QFrame too, so a rule for plain
    // QFrame would also give the labels in the card a background and rounded corners.
    card->setObjectName(QStringLiteral("calendarConnectionCard"));
    card->setStyleSheet(QStringLiteral("QFrame#calendarConnectionCard { background: %1; border-radius: 12px; }")
                            .arg(t().colors.surfaceContainerLow.name()));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(8);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    const QColor statusColor = state.connected ? QColor::fromRgba(connectedGreen) : t().colors.outline;
    statusRow->addWidget(new ui::IconView(state.connected ? ui::Icon::eventAvailable : ui::Icon::eventBusy, 24,
                                          statusColor, card));
    status_ = ui::plainText(state.connected ? QStringLiteral("Conectado") : QStringLiteral("Sin conectar"),
                            t().font(theme::TextRole::titleMedium), t().colors.onSurface, card);
    statusRow->addWidget(status_, 1);
    cardColumn->addLayout(statusRow);

    const QFont small = t().font(theme::TextRole::bodySmall);
    if (state.connected) {
        const auto row = [&](const QString& label, const QString& value) {
            auto* line = new QHBoxLayout;
            auto* name = ui::plainText(label, small, t().colors.onSurfaceVariant, card);
            // A fixed label width lines the values up in one column.
            name->setFixedWidth(110);
            auto* text = ui::plainText(value, small, t().colors.onSurface, card, true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(name);
            line->addWidget(text, 1);
            cardColumn->addLayout(line);
            details_ << text;
        };
        // A linked calendar without a known address still gets its row, with a dash as the value.
        row(QStringLiteral("Calendario"), state.googleEmail.value_or(QStringLiteral("—")));
        row(QStringLiteral("Conectado el"), connectedAtText(state.connectedAt));
        auto* button = new ui::PushButton(QStringLiteral("Desconectar"), theme::ButtonKind::outlined, card);
        button->setIcon(ui::makeIcon(ui::Icon::linkOff, t().colors.error));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(t().colors.error.name()));
        // This names the class's own disconnect(), which hides the QObject functions of that name.
        connect(button, &QPushButton::clicked, this, &CalendarConnectionScreen::disconnect);
        cardColumn->addSpacing(4);
        cardColumn->addWidget(button, 0, Qt::AlignLeft);
        disconnect_ = button;
    } else {
        // Without a link there are two cases: the server is ready and the user is sent to the web
        // settings, or the server lacks its Google credentials and nobody can link yet.
        note_ = ui::plainText(
            state.configured
                ? QStringLiteral("Conéctalo una vez desde el web, en Ajustes → Google Calendar. El permiso de Google se "
                                 "concede en el navegador, no dentro de la app.")
                : QStringLiteral("El servidor no tiene configurado el OAuth de Google (el grupo de credenciales "
                                 ":google_ads), así que todavía no se puede conectar ningún calendario."),
            small, t().colors.onSurfaceVariant, card, true);
        cardColumn->addWidget(note_);
    }
    column->addWidget(card);
    column->addStretch(1);
    scroll->setWidget(inner);
    // setBody() resets these members, so they are carried across the call in local copies and put
    // back after it. Otherwise statusText() would return an empty string and setBusy() would have
    // no button to disable.
    const auto details = details_;
    const QPointer<QLabel> status = status_, note = note_;
    const QPointer<ui::PushButton> button = disconnect_;
    setBody(scroll, Shown::state);
    status_ = status;
    details_ = details;
    note_ = note;
    disconnect_ = button;
}

QString CalendarConnectionScreen::statusText() const
{
    return status_ ? status_->text() : QString();
}

QStringList CalendarConnectionScreen::detailValues() const
{
    QStringList out;
    // The pointers turn null when their labels are deleted, and such entries are skipped.
    for (const auto& label : details_)
        if (label)
            out << label->text();
    return out;
}

QString CalendarConnectionScreen::noteText() const
{
    return note_ ? note_->text() : QString();
}

QString CalendarConnectionScreen::errorText() const
{
    return error_ ? error_->text() : QString();
}

void CalendarConnectionScreen::setBusy(bool busy)
{
    // Stored before use, since rebuild() passes the flag back in later. A removal or a repeated
    // fetch is enough to show the spinner and disable the button; with both flags false the button
    // is enabled and the spinner hidden.
    busy_ = busy;
    // No second removal while one runs or the state is being fetched again.
    if (disconnect_)
        disconnect_->setEnabled(!busy_ && !fetching_);
    spinner_->setVisible(busy_ || fetching_);
}

void CalendarConnectionScreen::disconnect()
{
    // The flag is already set while the question is open, so a second call can't open another
    // dialog.
    if (busy_)
        return;
    runDisconnect(this, container());
}

// Static, with a guarded pointer in place of this, because the page may be destroyed while the
// coroutine is suspended. The pointer has to be tested again after each co_await before it is
// used.
QCoro::Task<void> CalendarConnectionScreen::runDisconnect(QPointer<CalendarConnectionScreen> self,
                                                         state::Container* container)
{
    if (!self || !container)
        co_return;
    // The container is a plain pointer, so its context object is watched instead and tells after
    // the wait whether the container may still be used.
    const QPointer<QObject> alive = container->context();
    self->setBusy(true);
    ConfirmOptions options;
    options.content = QStringLiteral("Las demos ya agendadas siguen en el calendario. Dejarás de poder ser anfitrión "
                                     "de demos nuevas.");
    options.cancelLabel = QStringLiteral("Cancelar");
    options.confirmLabel = QStringLiteral("Desconectar");
    options.isDestructive = false;
    // Drawn as a plain action, yet it removes the link: Enter keeps it.
    options.cancelIsDefault = true;
    QCoro::Task<std::optional<bool>> asked =
        showConfirmDialog(self, QStringLiteral("¿Desconectar tu Google Calendar?"), options);
    const std::optional<bool> answer = co_await std::move(asked);
    if (!self)
        co_return;
    // An empty answer also differs from true, so a dialog closed without a choice counts as a no.
    // The page must leave its busy state here, or the button would stay disabled.
    if (answer != true || !alive) {
        self->setBusy(false);
        co_return;
    }
    std::exception_ptr failure;
    try {
        // The returned state is not used here; what the page shows comes from the provider through
        // rebuild().
        QCoro::Task<CalendarConnectionState> removed = disconnectCalendar(container);
        co_await std::move(removed);
    } catch (...) {
        // The exception is kept rather than handled in place, so success and failure share the
        // same check for the page and the same end of the busy state.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->setBusy(false);
    // A failure leaves the body as it was, and the button can be used again unless a fetch is
    // running.
    if (failure) {
        showErrorSnack(self, plainFailureText(failure));
        co_return;
    }
    SnackBar::show(self, QStringLiteral("Google Calendar desconectado"), SnackKind::plain, 4000);
}

void CalendarConnectionScreen::changeEvent(QEvent* event)
{
    ConsumerWidget::changeEvent(event);
    const auto type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::ApplicationPaletteChange)
        followTheme();
}

void CalendarConnectionScreen::showEvent(QShowEvent* event)
{
    // A page kept in a branch's stack may have missed the change while hidden.
    followTheme();
    ConsumerWidget::showEvent(event);
}

void CalendarConnectionScreen::followTheme()
{
    // The app turned light or dark: the bar and the page take the new colours
    // once the change is complete (the style sheet's polish that follows the
    // palette puts back the labels' palettes from before).
    if (t().dark() == themedDark_ || themePending_)
        return;
    // One theme change can bring several events. The flag folds those that arrive before the timer
    // fires into one update.
    themePending_ = true;
    // With this as its context, the timer's callback is dropped if the page is destroyed first.
    // The theme is read inside the callback, so it uses the colours valid at that moment.
    QTimer::singleShot(0, this, [this] {
        themePending_ = false;
        themedDark_ = t().dark();
        // The title and the back button belong to the frame, which setBody() does not replace, so
        // they are recoloured by hand.
        ui::setTextColor(frame_->titleLabel(), t().colors.onSurface);
        if (QToolButton* back = frame_->backButton())
            back->setIcon(ui::makeIcon(ui::Icon::arrowBack, t().colors.onSurface));
        // The dirty flag forces a new body even during a reload, when rebuild() would keep the old
        // one. Resetting shown_ does the same for the loading body, whose branch looks only at
        // shown_.
        dirty_ = true;
        shown_ = Shown::nothing;
        scheduleRebuild();
    });
}

} // namespace qm::calendar
