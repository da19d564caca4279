/*
 * Shows the booked demos of one period and keeps the page in step with the chosen view, date,
 * filters and day. A change to any of these is stored and goes through changed(), which marks the
 * page dirty and schedules rebuild(). rebuild() watches calendarProvider under the key made by
 * query() and hands the answer to showPayload(), showError() or showLoading(), which swap the body
 * through setBody(). The flags dirty_, retrying_ and shown_, together with shownQuery_, decide
 * whether the body on screen may stay. Theme changes arrive through followTheme() and end in the
 * same rebuild.
 */
#include "features/calendar/screens/calendar_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/calendar/state/calendar_dates.h"
#include "features/calendar/widgets/calendar_filters_sheet.h"
#include "features/calendar/widgets/calendar_states.h"
#include "features/calendar/widgets/day_grouped_list.h"
#include "features/calendar/widgets/month_view.h"
#include "shared/theme/theme.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::calendar {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QToolButton* barButton(ui::Icon icon, const QString& tip, QWidget* parent)
{
    QToolButton* b = ui::appBarIconButton(icon, tip, parent);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Holds addresses, not copies: the strings are defined in another source file whose initialisation
// may run after this array's, so their values are read only when the constructor runs.
const std::pair<const QString*, const char*> viewSegments[] = {
    {&viewWeek, "Semana"}, {&viewMonth, "Mes"}, {&viewAgenda, "Agenda"}};


} // namespace

CalendarScreen::CalendarScreen(std::optional<QString> boardId, CalendarNavigation navigation, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId)), navigation_(std::move(navigation)), view_(viewWeek),
      date_(QDate::currentDate())
{
    setObjectName(QStringLiteral("calendarScreen"));
    // Lets the page itself take focus. The Alt+arrow shortcuts below fire only while the focus is
    // on the page or one of its children.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame_ = new ui::PageFrame(QStringLiteral("Calendario de demos"), [this] {
        if (navigation_.back)
            navigation_.back();
        else
            popFromPage(this);
    }, this);
    layout->addWidget(frame_);

    spinner_ = new ui::ProgressCircle(18, 2, QColor());
    spinner_->hide();
    frame_->addAction(spinner_);
    refresh_ = barButton(ui::Icon::refresh, QStringLiteral("Actualizar (F5)"), this);
    connect(refresh_, &QToolButton::clicked, this, &CalendarScreen::refresh);
    frame_->addAction(refresh_);
    today_ = barButton(ui::Icon::today, QStringLiteral("Hoy"), this);
    connect(today_, &QToolButton::clicked, this, &CalendarScreen::today);
    frame_->addAction(today_);
    filter_ = barButton(ui::Icon::filterAltOutline, QStringLiteral("Filtros"), this);
    connect(filter_, &QToolButton::clicked, this, &CalendarScreen::openFilters);
    frame_->addAction(filter_);

    // The header: the view's segments, then the period with its chevrons.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("calendarHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(12, 8, 12, 4);
    headerColumn->setSpacing(4);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    views_ = new QButtonGroup(this);
    views_->setExclusive(true);
    for (const auto& [value, label] : viewSegments) {
        auto* b = new ui::PushButton(QString::fromUtf8(label), theme::ButtonKind::outlined, header);
        b->setCheckable(true);
        b->setChecked(*value == view_);
        // changed() and viewButton() recognise a segment by this property, so it must hold the
        // exact view value.
        b->setProperty("view", *value);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        views_->addButton(b);
        segments->addWidget(b);
        const QString v = *value;
        connect(b, &QPushButton::clicked, this, [this, v] { setView(v); });
    }
    headerColumn->addLayout(segments);
    auto* periodRow = new QHBoxLayout;
    previous_ = barButton(ui::Icon::chevronLeft, QStringLiteral("Anterior (Alt+Izquierda)"), header);
    next_ = barButton(ui::Icon::chevronRight, QStringLiteral("Siguiente (Alt+Derecha)"), header);
    period_ = ui::plainText(QString(), t().font(theme::TextRole::titleSmall), t().colors.onSurface, header);
    period_->setObjectName(QStringLiteral("calendarPeriod"));
    period_->setAlignment(Qt::AlignCenter);
    periodRow->addWidget(previous_);
    periodRow->addWidget(period_, 1);
    periodRow->addWidget(next_);
    headerColumn->addLayout(periodRow);
    connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { step(1); });
    auto* divider = new QFrame(header);
    divider->setObjectName(QStringLiteral("calendarDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    auto* outer = new QWidget;
    auto* outerColumn = new QVBoxLayout(outer);
    outerColumn->setContentsMargins(0, 0, 0, 0);
    outerColumn->setSpacing(0);
    outerColumn->addWidget(header);
    outerColumn->addWidget(divider);
    frame_->setSubheader(outer);

    stack_ = new QStackedWidget;
    stack_->setObjectName(QStringLiteral("calendarBody"));
    frame_->setContent(stack_);
    frame_->showContent();

    const QPointer<CalendarScreen> self(this);
    ui::addRefreshShortcut(this, [self] {
        if (self)
            self->refresh();
    });
    const auto shortcut = [this](QKeySequence keys, int delta) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, delta] { step(delta); });
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), -1);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), 1);
    // Has to follow the creation of the buttons, the label and the subheader: it recolours them
    // and looks the divider up among the page's descendants.
    applyTheme();
    // Later updates of this text come from changed(), which the constructor does not call.
    period_->setText(periodLabel());
}

// The key holds the anchor day, not the period: with 5 Feb and 6 Feb 2025 as anchors the week is
// the same but the keys differ. The values are filled in by position, and the board and host
// filters have the same type, so swapping them would still compile. selectedDay_ is left out
// because it does not affect what is fetched.
CalendarQuery CalendarScreen::query() const
{
    return CalendarQuery{boardId_, ymd(date_), filters_.boardId, filters_.hostId, filters_.cancelled, view_, filters_.who};
}

QString CalendarScreen::periodLabel() const
{
    return calendar::periodLabel(view_, date_);
}

void CalendarScreen::changed()
{
    dirty_ = true;
    period_->setText(periodLabel());
    // The group is exclusive, so checking the matching button unchecks the previous one.
    // setChecked() does not emit clicked, so this cannot call setView() again.
    for (QAbstractButton* b : views_->buttons())
        b->setChecked(b->property("view").toString() == view_);
    filter_->setIcon(ui::makeIcon(hasFilters() ? ui::Icon::filterAlt : ui::Icon::filterAltOutline, t().colors.onSurface));
    scheduleRebuild();
}

void CalendarScreen::setView(const QString& view)
{
    view_ = view;
    selectedDay_.reset();
    changed();
}

// A selected day belongs to the period it was picked in, so moving to another period drops it;
// applyFilters() keeps it.
void CalendarScreen::step(int delta)
{
    selectedDay_.reset();
    date_ = stepAnchor(view_, date_, delta);
    changed();
}

void CalendarScreen::today()
{
    date_ = QDate::currentDate();
    selectedDay_.reset();
    changed();
}

// The key stays the same here, so rebuild() can reuse the answer it has; dirty_, set by changed(),
// is what makes it draw the month again with the new selection.
void CalendarScreen::selectDay(const QDate& day)
{
    selectedDay_ = day;
    changed();
}

void CalendarScreen::applyFilters(const CalendarFilters& filters)
{
    filters_ = filters;
    changed();
}

void CalendarScreen::openFilters()
{
    const QPointer<CalendarScreen> self(this);
    // payload_ is empty while loading or after an error, and the sheet then opens with no hosts or
    // boards to offer. The flag !boardId_ is true only when the page is not tied to one board.
    const QList<User> hosts = payload_ ? payload_->hosts : QList<User>{};
    const QList<BoardRef> boards = payload_ ? payload_->boards : QList<BoardRef>{};
    CalendarFiltersSheet::open(this, filters_, hosts, boards, !boardId_, [self](const CalendarFilters& chosen) {
        if (self)
            self->applyFilters(chosen);
    });
}

void CalendarScreen::refresh()
{
    state::Container* c = container();
    if (!c)
        return;
    // Set before the invalidation so that the rebuild that follows already knows the load was
    // asked for and can keep an error on screen. rebuild() clears it once the value is no longer
    // loading.
    retrying_ = true;
    c->invalidate(calendarProvider(query()));
    scheduleRebuild();
}

// Reads the provider's value as one of three cases: an answer, a failure, or a first load with
// neither. The comparisons with shownQuery_, shown_ and dirty_ describe the previous build, so
// those fields are updated only after the body has been chosen.
void CalendarScreen::rebuild()
{
    const CalendarQuery q = query();
    const auto value = watch(calendarProvider(q));
    const bool sameKey = shownQuery_ && *shownQuery_ == q;
    const bool showingData = shown_ == Shown::empty || shown_ == Shown::week || shown_ == Shown::month
                             || shown_ == Shown::agenda;
    // The old body survives only if the key is unchanged, it shows data and nothing is dirty.
    // Stepping to another week or picking a day during a refetch therefore still redraws at once.
    if (const CalendarPayload* payload = value.valueOrNull()) {
        // A refetch keeps the answer on screen until the new one arrives.
        if (!(value.isReloading() && sameKey && showingData && !dirty_)) {
            payload_ = *payload;
            showPayload(*payload);
        }
    } else if (value.hasError()) {
        payload_.reset();
        const QString text = state::describeException(value.error());
        // An identical failure for the same key leaves the present widgets alone; a new text, a
        // new key or a dirty page builds them again.
        if (dirty_ || !sameKey || shown_ != Shown::error || errorText() != text)
            showError(text);
    } else {
        payload_.reset();
        // A retry keeps the failure on screen until its answer arrives.
        if (!(retrying_ && sameKey && shown_ == Shown::error))
            showLoading();
    }
    // The small spinner in the bar is for loads that leave something on screen, or that the user
    // asked for. A plain first load has the large spinner in the body instead, and the refresh
    // button stays enabled.
    busy_ = value.isLoading() && (value.hasValue() || retrying_);
    spinner_->setVisible(busy_);
    refresh_->setEnabled(!busy_);
    if (!value.isLoading())
        retrying_ = false;
    shownQuery_ = q;
    dirty_ = false;
}

// Replaces the single page of the stack. message_ and retry_ point into the old body, so they are
// cleared here, and callers that have new ones must assign them after this call, not before.
void CalendarScreen::setBody(QWidget* body, Shown shown)
{
    if (body_) {
        stack_->removeWidget(body_);
        // Deletion waits for the event loop, so a handler of the old body that is still running
        // can finish first.
        body_->deleteLater();
    }
    body_ = body;
    message_ = nullptr;
    retry_ = nullptr;
    stack_->addWidget(body);
    stack_->setCurrentWidget(body);
    shown_ = shown;
}

void CalendarScreen::showLoading()
{
    // Moving through several periods that are still loading keeps the same spinner turning instead
    // of restarting it.
    if (shown_ == Shown::loading)
        return;
    auto* spinner = new ui::ProgressCircle(36, 3.5, QColor::fromRgba(theme::named::seed));
    spinner->setObjectName(QStringLiteral("calendarLoading"));
    setBody(centredStatePage(spinner, 0, Qt::AlignHCenter), Shown::loading);
}

void CalendarScreen::showError(const QString& message)
{
    const QPointer<CalendarScreen> self(this);
    // The retry callback holds a guarded pointer, so it does nothing if the page has been
    // destroyed.
    const ErrorBody body = makeErrorBody(message, this, [self] {
        if (self)
            self->refresh();
    });
    body.message->setObjectName(QStringLiteral("calendarError"));
    setBody(body.page, Shown::error);
    // Assigned after setBody(), which has just reset both; errorText() and retryButton() read
    // them.
    message_ = body.message;
    retry_ = body.retry;
}

void CalendarScreen::showPayload(const CalendarPayload& payload)
{
    // An answer without demos gets the same text page in all views, so even the month view draws
    // no grid then.
    if (payload.demos.isEmpty()) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* text = ui::centredText(emptyText(), t().font(theme::TextRole::bodyMedium), t().colors.onSurfaceVariant,
                                     nullptr);
        text->setObjectName(QStringLiteral("calendarEmpty"));
        scroll->setWidget(centredStatePage(text, 64));
        setBody(scroll, Shown::empty);
        message_ = text;
        return;
    }
    // The colour function captures its own DemoColors by value, so the view can keep calling it
    // after this method has returned.
    const DemoColors colors(payload, t().colors.primary);
    const DemoColorFn color = [colors](const Demo& demo) { return colors(demo); };
    demos::DemoTile::Options tiles;
    const QPointer<CalendarScreen> self(this);
    tiles.push = [self](const QString& location) {
        if (self)
            self->push(location);
    };
    tiles.openLink = navigation_.openLink;
    if (view_ == viewMonth) {
        auto* month = new MonthView(payload, date_, selectedDay_, [self](const QDate& day) {
            if (self)
                self->selectDay(day);
        }, color, tiles);
        setBody(month, Shown::month);
        return;
    }
    // The week passes its seven days explicitly: an anchor of Wednesday 5 Feb 2025 gives 3 Feb to
    // 9 Feb. The agenda passes no days, leaving the list with the demos alone.
    std::optional<QList<QDate>> days;
    if (view_ != viewAgenda) {
        days.emplace();
        const QDate monday = startOfWeek(date_);
        for (int i = 0; i < 7; ++i)
            days->append(monday.addDays(i));
    }
    auto* list = new DayGroupedList(payload.demos, color, std::move(days), tiles);
    setBody(list, view_ == viewAgenda ? Shown::agenda : Shown::week);
}

QString CalendarScreen::emptyText() const
{
    return hasFilters() ? QStringLiteral("Ninguna demo en este periodo con estos filtros.")
                        : QStringLiteral("Ninguna demo agendada en este periodo.");
}

QString CalendarScreen::errorText() const
{
    // Reads the label on screen, so the result is empty in any other state, including the moment
    // after a theme change when shown_ is reset.
    return shown_ == Shown::error && message_ ? message_->text() : QString();
}

// Null unless the current body is a day list, that is, in the week or agenda view with at least
// one demo. monthView() works the same way for the month.
DayGroupedList* CalendarScreen::dayList() const
{
    return qobject_cast<DayGroupedList*>(body_.data());
}

MonthView* CalendarScreen::monthView() const
{
    return qobject_cast<MonthView*>(body_.data());
}

QPushButton* CalendarScreen::viewButton(const QString& view) const
{
    for (QAbstractButton* b : views_->buttons())
        if (b->property("view").toString() == view)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

void CalendarScreen::applyTheme()
{
    // Remembered so that followTheme() can tell a real switch between light and dark from other
    // palette or style events.
    themedDark_ = t().dark();
    const QColor ink = t().colors.onSurface;
    ui::setTextColor(frame_->titleLabel(), ink);
    if (QToolButton* back = frame_->backButton())
        back->setIcon(ui::makeIcon(ui::Icon::arrowBack, ink));
    refresh_->setIcon(ui::makeIcon(ui::Icon::refresh, ink));
    today_->setIcon(ui::makeIcon(ui::Icon::today, ink));
    filter_->setIcon(ui::makeIcon(hasFilters() ? ui::Icon::filterAlt : ui::Icon::filterAltOutline, ink));
    previous_->setIcon(ui::makeIcon(ui::Icon::chevronLeft, ink));
    next_->setIcon(ui::makeIcon(ui::Icon::chevronRight, ink));
    ui::setTextColor(period_, ink);
    // The divider has no member of its own, so it is found by the object name given in the
    // constructor.
    if (auto* divider = findChild<QFrame*>(QStringLiteral("calendarDivider")))
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(t().colors.outlineVariant.name()));
}

void CalendarScreen::changeEvent(QEvent* event)
{
    ConsumerWidget::changeEvent(event);
    const auto type = event->type();
    // One theme switch can deliver several of these events; followTheme() folds them into a single
    // update.
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::ApplicationPaletteChange)
        followTheme();
}

void CalendarScreen::showEvent(QShowEvent* event)
{
    // A page kept in a branch's stack may have missed the change while hidden.
    followTheme();
    ConsumerWidget::showEvent(event);
}

void CalendarScreen::followTheme()
{
    // The app turned light or dark: the header and the body take the new
    // colours once the change is complete (the style sheet's polish that
    // follows the palette puts back the labels' palettes from before).
    if (t().dark() == themedDark_ || themePending_)
        return;
    // Blocks further calls until the timer has run, since themedDark_ still holds the old
    // brightness until applyTheme(). The timer is bound to this page and is dropped if the page is
    // destroyed.
    themePending_ = true;
    QTimer::singleShot(0, this, [this] {
        themePending_ = false;
        applyTheme();
        dirty_ = true;
        // Forgetting the body makes rebuild() replace it in every case: showLoading() would
        // otherwise return early, and a kept error would stay in the old colours.
        shown_ = Shown::nothing;
        scheduleRebuild();
    });
}

void CalendarScreen::push(const QString& location)
{
    if (navigation_.push)
        navigation_.push(location);
    else
        pushFromPage(this, location);
}

} // namespace qm::calendar
