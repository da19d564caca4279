/*
 * Builds one person's detail page out of a loaded record. A rebuild watches the detail provider
 * under args_, lets present() choose the body's state, and hands a record worth building to
 * showDetail(), which makes all the list's widgets anew and keeps a copy of the record. A theme
 * change builds the list again from that copy, without a fetch. The activity card watches a
 * provider of its own under the same key, so its loading or failure does not hold up the page.
 */
#include "features/reports/screens/engineering_user_detail_screen.h"

#include "features/email/widgets/mail_components.h"
#include "features/reports/state/engineering_texts.h"
#include "features/reports/widgets/engineering_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::reports {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// A person without a name goes by the email, both in the header and in the page title.
QString shownName(const EngineeringUserDetail& d)
{
    return d.name.isEmpty() ? d.email : d.name;
}

// Writes the range label to *rangeLabel, which must not be null, so that the caller can read its
// text later. The label is a child of the returned widget and goes away with it.
QWidget* header(const EngineeringUserDetail& d, const QString& range, QLabel** rangeLabel, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("detailHeader"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(12);
    row->addWidget(new UserAvatar(d.name, d.email.isEmpty() ? d.name : d.email, std::nullopt, 44, w));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto* name = new mail::ElidedLabel(shownName(d), 16, t().colors.onSurface, w);
    name->setObjectName(QStringLiteral("detailName"));
    name->setFont(t().font(theme::TextRole::titleMedium));
    nameRow->addWidget(name, 1);
    if (d.isQa) {
        auto* qa = ui::plainText(QStringLiteral("QA"), theme::AppTheme::font(11, QFont::Bold), t().colors.onTertiaryContainer, w);
        qa->setObjectName(QStringLiteral("qaBadge"));
        qa->setContentsMargins(6, 1, 6, 1);
        // A plain label does not paint its own background; without this the Window colour set
        // below would not show.
        qa->setAutoFillBackground(true);
        QPalette p = qa->palette();
        p.setColor(QPalette::Window, t().colors.tertiaryContainer);
        qa->setPalette(p);
        nameRow->addWidget(qa);
    }
    col->addLayout(nameRow);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->setSpacing(6);
    rangeRow->addWidget(new ui::IconView(ui::Icon::calendar, 14, t().colors.onSurfaceVariant, w));
    *rangeLabel = ui::plainText(range, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, w);
    (*rangeLabel)->setObjectName(QStringLiteral("detailRange"));
    rangeRow->addWidget(*rangeLabel, 1);
    col->addLayout(rangeRow);
    row->addLayout(col, 1);
    return w;
}

// The figures sit in a wrapping layout, each at least 96 wide, so a narrow page breaks them into
// more rows. Only the compliance figure has a caption, the number of cards it rests on.
QWidget* summaryCard(const EngineeringUserSummary& s, QWidget* parent)
{
    auto* panel = new EngPanel(parent);
    panel->setObjectName(QStringLiteral("summaryCard"));
    auto* host = new QWidget(panel);
    auto* wrap = new ui::WrapLayout(host, 16);
    wrap->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString& label, const QString& value, const std::optional<QString>& caption) {
        auto* m = new EngMetric(label, value, false, caption, host);
        m->setMinimumWidth(96);
        wrap->addWidget(m);
    };
    add(QStringLiteral("Horas reales"), oneDecimal(s.totalActualHours), std::nullopt);
    add(QStringLiteral("Horas estimadas"), oneDecimal(s.totalEstimatedHours), std::nullopt);
    add(QStringLiteral("Completados (rango)"), QString::number(s.completedInRangeCount), std::nullopt);
    add(QStringLiteral("% Cumplimiento"), roundedPct(s.cumplimientoPct),
        QString::number(s.cumplimientoCards) + QStringLiteral(" cards"));
    add(QStringLiteral("Actividad"), QString::number(s.activityCount), std::nullopt);
    add(QStringLiteral("Solapamiento (h)"), oneDecimal(s.concurrentOverlapHours), std::nullopt);
    panel->column()->addWidget(host);
    return panel;
}

} // namespace

// Each key is what showDetail() passes to the record's bucket(), so a changed key changes which
// cards are looked up, while a title is only display text. Built once, on first use.
const QList<QPair<QString, QString>>& bucketTitles()
{
    static const QList<QPair<QString, QString>> titles{
        {QStringLiteral("in_progress"), QStringLiteral("En curso")},
        {QStringLiteral("on_hold"), QStringLiteral("En espera")},
        {QStringLiteral("in_qa"), QStringLiteral("En QA")},
        {QStringLiteral("completed"), QStringLiteral("Completados")},
        {QStringLiteral("completed_earlier"), QStringLiteral("Completados antes")},
        {QStringLiteral("other"), QStringLiteral("Otros")},
    };
    return titles;
}

// Each end is chosen on its own: with from given and to none, the text runs from the given start
// to the detail's own end.
QString detailRangeText(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                        const EngineeringUserDetail& detail)
{
    return rangeText(from ? from : detail.start, to ? to : detail.end);
}

// ---- ActivityCard ----

ActivityCard::ActivityCard(EngineeringUserArgs args, QWidget* parent) : ConsumerWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("activityHost"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Shown (empty) until the activity is known: a hidden widget would not
    // find its scope, which it looks for when it is shown.
}

// With no rows to show, the card clears and hides itself, unless the value is reloading: then the
// panel on screen stays until the answer is in. With rows, the panel is always built anew.
void ActivityCard::rebuild()
{
    const state::AsyncValue<UserActivity> value = watch(userActivityProvider(args_));
    const UserActivity* activity = value.valueOrNull();
    if (!activity || activity->activity.isEmpty()) {
        if (!value.isReloading()) {
            delete panel_;
            hide();
        }
        return;
    }
    // panel_ is a QPointer, so deleting it here or above leaves it null, and deleting it again is
    // harmless. Deleting the widget also takes it out of the layout, so there is never more than
    // one panel.
    delete panel_;
    panel_ = new ActivityPanel(*activity, this);
    layout()->addWidget(panel_);
    show();
}

// ---- EngineeringUserDetailScreen ----

EngineeringUserDetailScreen::EngineeringUserDetailScreen(QString boardId, QString userId, std::optional<QDateTime> from,
                                                         std::optional<QDateTime> to, QStringList labelIds, QWidget* parent)
    : EngineeringUserDetailScreen(
          EngineeringUserArgs{std::move(boardId), std::move(userId), std::move(from), std::move(to), std::move(labelIds)},
          parent)
{
}

// The page adds no buttons of its own, so the bar is finished at once.
EngineeringUserDetailScreen::EngineeringUserDetailScreen(const EngineeringUserArgs& args, QWidget* parent)
    : ReportPage(QStringLiteral("Detalle"), parent), args_(args)
{
    finishBar();
}

QString EngineeringUserDetailScreen::titleText() const
{
    return frame()->titleLabel()->text();
}

// The label lives in the list and dies when the list is replaced; the QPointer then turns null and
// the answer is empty text.
QString EngineeringUserDetailScreen::rangeLabelText() const
{
    return range_ ? range_->text() : QString();
}

// There are three outcomes. A record to build replaces the list. A null answer while a value
// exists means that record is on screen and being fetched again, so nothing is touched. With no
// value at all, the copy and the title are reset, so a person's name does not stand over a loading
// or error view.
void EngineeringUserDetailScreen::rebuild()
{
    const state::AsyncValue<EngineeringUserDetail> value = watch(engineeringUserDetailProvider(args_));
    if (const EngineeringUserDetail* detail = present(value)) {
        showDetail(*detail);
    } else if (!value.hasValue()) {
        detail_.reset();
        frame()->titleLabel()->setText(QStringLiteral("Detalle"));
    }
}

void EngineeringUserDetailScreen::invalidateWatched(state::Container& container)
{
    container.invalidate(engineeringUserDetailProvider(args_));
}

void EngineeringUserDetailScreen::showDetail(const EngineeringUserDetail& d)
{
    // restyle() passes *detail_ itself, so d may be the very record assigned to here.
    detail_ = d;
    frame()->titleLabel()->setText(shownName(d));
    QLabel* range = nullptr;
    QList<QWidget*> items{header(d, detailRangeText(args_.from, args_.to, d), &range, nullptr), summaryCard(d.summary, nullptr)};
    range_ = range;
    // The chart is left out when no point has a count above zero: counts 0, 0, 0 give no card,
    // while 0, 2, 0 give one with all three points.
    if (std::any_of(d.throughput.begin(), d.throughput.end(), [](const ThroughputPoint& p) { return p.count > 0; }))
        items.append(new ThroughputCard(d.throughput));
    // Each build makes a new card, but its key is unchanged, so it reads the same activity member
    // as the card before it.
    items.append(new ActivityCard(args_));
    if (!d.delayedCards.isEmpty())
        items.append(delayedSection(d.delayedCards));
    // Every bucket gets its section, even one without cards, unlike the delayed cards above.
    for (const auto& [key, title] : bucketTitles())
        items.append(bucketSection(title, d.bucket(key)));
    showList(items, 10);
}

// The widgets take their colours when they are built, so a new theme needs a new list. With the
// loading or error view on screen there is no list to renew.
void EngineeringUserDetailScreen::restyle()
{
    ReportPage::restyle();
    if (detail_ && shown() == Shown::list)
        showDetail(*detail_);
}

} // namespace qm::reports
