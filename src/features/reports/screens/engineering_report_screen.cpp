/*
 * Shows a board's engineering report as a list of cards, narrowed by an optional date range and a
 * set of labels. Changing either filter updates the header at once and schedules a rebuild, which
 * watches the provider for the new arguments and keeps the resulting report in report_. The
 * header, the label button and the label sheet all read from report_, so it must be replaced or
 * cleared before updateHeader runs. Tapping a card opens that person's detail with the same
 * filters.
 */
#include "features/reports/screens/engineering_report_screen.h"

#include "core/router/router_provider.h"
#include "features/reports/screens/engineering_routes.h"
#include "features/reports/state/engineering_texts.h"
#include "features/reports/widgets/date_range_dialog.h"
#include "features/reports/widgets/engineering_widgets.h"
#include "features/reports/widgets/label_filter_sheet.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace qm::reports {

namespace {

RangePicker& rangePicker()
{
    // Shared by the screens of the process and empty until setRangePicker fills it; while it is
    // empty, pickRange uses pickDateRange.
    static RangePicker picker;
    return picker;
}

} // namespace

void setRangePicker(RangePicker picker)
{
    rangePicker() = std::move(picker);
}

EngineeringReportScreen::EngineeringReportScreen(QString boardId, QWidget* parent)
    : ReportPage(QStringLiteral("Informe de ingeniería"), parent), boardId_(std::move(boardId))
{
    const auto& t = theme::currentTheme();
    labels_ = addBarButton(ui::Icon::label, QStringLiteral("Filtrar por etiqueta"));
    labels_->setObjectName(QStringLiteral("labelFilterButton"));
    // Stays hidden until a report arrives that has labels to filter by.
    labels_->hide();
    connect(labels_, &QToolButton::clicked, this, &EngineeringReportScreen::showLabelFilter);
    badge_ = new QLabel(labels_);
    badge_->setObjectName(QStringLiteral("labelBadge"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFont(theme::AppTheme::font(10, QFont::Bold));
    // A 16-pixel square with the style sheet's 8-pixel radius draws as a circle. The badge is in
    // no layout, so its size and place are set by hand.
    badge_->setFixedSize(16, 16);
    badge_->move(18, 0);
    badge_->hide();
    rangeButton_ = addBarButton(ui::Icon::calendar, QStringLiteral("Rango de fechas"));
    rangeButton_->setObjectName(QStringLiteral("rangeButton"));
    connect(rangeButton_, &QToolButton::clicked, this, [this] { pickRange(); });
    finishBar();

    rangeBar_ = new ui::TapFrame([this] { pickRange(); }, this);
    rangeBar_->setObjectName(QStringLiteral("rangeBar"));
    rangeBar_->setAccessibleName(QStringLiteral("Rango de fechas"));
    auto* bar = new QHBoxLayout(rangeBar_);
    bar->setContentsMargins(16, 8, 16, 8);
    bar->setSpacing(8);
    rangeIcon_ = new ui::IconView(ui::Icon::calendar, 16, t.colors.onSurfaceVariant, rangeBar_);
    bar->addWidget(rangeIcon_);
    rangeText_ = ui::plainText(QString(), t.font(theme::TextRole::labelLarge), t.colors.onSurface, rangeBar_);
    rangeText_->setObjectName(QStringLiteral("rangeHeaderText"));
    bar->addWidget(rangeText_, 1);
    frame()->setSubheader(rangeBar_);
    ui::setStyleSheetIfChanged(badge_, QStringLiteral("QLabel#labelBadge { background: %1; color: %2; border-radius: 8px; }")
                                           .arg(t.colors.error.name(), t.colors.onError.name()));
    frame()->setEmptyView(new EmptyState(ui::Icon::work, QStringLiteral("Sin actividad"),
                                         QStringLiteral("Sin actividad en el rango")));
    updateHeader();
}

// The provider's key: rebuild and invalidateWatched must both take it from here, or a refresh
// would hit another report than the one on screen. The two dates are set together or not at all.
EngineeringReportArgs EngineeringReportScreen::args() const
{
    EngineeringReportArgs a{boardId_, std::nullopt, std::nullopt, labelIds_};
    if (range_) {
        a.from = range_->first;
        a.to = range_->second;
    }
    return a;
}

// Passing no range drops the choice, and the header falls back to the dates of the loaded report.
void EngineeringReportScreen::setRange(const std::optional<DateRange>& range)
{
    range_ = range;
    updateHeader();
    scheduleRebuild();
}

void EngineeringReportScreen::setLabelIds(const QStringList& ids)
{
    labelIds_ = ids;
    updateHeader();
    scheduleRebuild();
}

QString EngineeringReportScreen::rangeHeaderText() const
{
    return rangeText_->text();
}

QString EngineeringReportScreen::badgeText() const
{
    // isHidden looks at the badge's own flag, so the text is given even while a parent is not on
    // screen; isVisible would need the parents shown too.
    return badge_->isHidden() ? QString() : badge_->text();
}

QList<StatCard*> EngineeringReportScreen::statCards() const
{
    return listArea() ? listArea()->findChildren<StatCard*>() : QList<StatCard*>{};
}

void EngineeringReportScreen::updateHeader()
{
    std::optional<QDateTime> start = range_ ? std::optional(range_->first) : std::nullopt;
    std::optional<QDateTime> end = range_ ? std::optional(range_->second) : std::nullopt;
    // A chosen range wins; without one the dates come from the report, and before the first report
    // both stay empty.
    if (!start && report_)
        start = report_->start;
    if (!end && report_)
        end = report_->end;
    rangeText_->setText(rangeText(start, end));
    labels_->setVisible(report_ && !report_->labels.isEmpty());
    badge_->setText(QString::number(labelIds_.size()));
    badge_->setVisible(!labelIds_.isEmpty());
}

void EngineeringReportScreen::rebuild()
{
    const state::AsyncValue<EngineeringReport> value = watch(engineeringReportProvider(args()));
    const EngineeringReport* report = present(value);
    // When present gives nothing to show but the value still holds a report, that one is kept for
    // the header. With no value, report_ is cleared so that old dates and labels do not linger.
    if (report)
        showReport(*report);
    else if (value.hasValue())
        report_ = value.value();
    else
        report_.reset();
    updateHeader();
}

void EngineeringReportScreen::invalidateWatched(state::Container& container)
{
    container.invalidate(engineeringReportProvider(args()));
}

void EngineeringReportScreen::showReport(const EngineeringReport& report)
{
    report_ = report;
    if (report.stats.isEmpty()) {
        showEmpty();
        updateHeader();
        return;
    }
    QList<QWidget*> items{new TeamBlocksView(report)};
    const QPointer<EngineeringReportScreen> self(this);
    // Each card's closure copies its stat, because the report may be replaced while the card
    // exists, and holds the screen weakly.
    for (const EngineeringStat& stat : report.stats)
        items.append(new StatCard(stat, [self, stat] {
            if (self)
                self->openDetail(stat);
        }));
    showList(items, 8);
    updateHeader();
}

QCoro::Task<void> EngineeringReportScreen::pickRange()
{
    // The bar button and the range bar both lead here; the flag keeps a second tap from opening
    // another picker over the first.
    if (picking_)
        co_return;
    picking_ = true;
    const QPointer<EngineeringReportScreen> self(this);
    const QDateTime now = QDateTime::currentDateTime();
    const RangeBounds bounds = rangeBounds(now);
    const DateRange initial = range_ ? *range_ : defaultRange(now);
    // This copy lives in the coroutine frame, so the picker's captures survive the wait even if
    // setRangePicker replaces the shared one.
    RangePicker picker = rangePicker() ? rangePicker() : RangePicker(&pickDateRange);
    QCoro::Task<std::optional<DateRange>> picked = picker(this, bounds.first, bounds.last, initial);
    const std::optional<DateRange> chosen = co_await std::move(picked);
    if (!self)
        co_return;
    picking_ = false;
    // No choice leaves the current range and the list untouched.
    if (chosen)
        setRange(chosen);
}

void EngineeringReportScreen::showLabelFilter()
{
    if (!report_)
        return;
    const QPointer<EngineeringReportScreen> self(this);
    // The sheet's callback may come after the screen has gone, hence the weak pointer.
    LabelFilterSheet::open(this, report_->labels, labelIds_, [self](const QStringList& ids) {
        if (self)
            self->setLabelIds(ids);
    });
}

void EngineeringReportScreen::openDetail(const EngineeringStat& stat)
{
    // A person without an id has no detail to read.
    if (stat.id.isEmpty())
        return;
    EngineeringUserArgs a{boardId_, stat.id, std::nullopt, std::nullopt, labelIds_};
    if (range_) {
        a.from = range_->first;
        a.to = range_->second;
    }
    // A handler set in openDetail_ takes the place of the router.
    if (openDetail_) {
        openDetail_(a);
        return;
    }
    state::Container* c = state::ProviderScope::containerOf(this);
    // The location is built from the board alone; the person, dates and labels travel in the
    // attached value. Without a container or router the tap does nothing.
    if (routing::Router* router = c ? c->read(routerProvider) : nullptr)
        router->push(engineeringLocation(boardId_), QVariant::fromValue(a));
}

void EngineeringReportScreen::restyle()
{
    ReportPage::restyle();
    const auto& t = theme::currentTheme();
    ui::setStyleSheetIfChanged(badge_, QStringLiteral("QLabel#labelBadge { background: %1; color: %2; border-radius: 8px; }")
                                           .arg(t.colors.error.name(), t.colors.onError.name()));
    ui::setTextColor(rangeText_, t.colors.onSurface);
    rangeIcon_->setColor(t.colors.onSurfaceVariant);
    // The list takes the theme's colours when it is built: build it again.
    if (report_ && shown() == Shown::list)
        showReport(*report_);
}

} // namespace qm::reports
