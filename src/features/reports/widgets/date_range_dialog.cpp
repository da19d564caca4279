/*
 * Lets the user pick a first and a last day in one calendar and hands the pair back to a waiting
 * coroutine. Clicks go to pick, which changes start_ and end_ and then calls mark to redraw the
 * highlighted days, the text above and the state of the save button. An empty end_ means the range
 * is half chosen. pickDateRange converts date-times to local days on the way in and back to local
 * midnights on the way out.
 */
#include "features/reports/widgets/date_range_dialog.h"

#include "features/reports/state/engineering_texts.h"
#include "shared/dialog_wait.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::reports {

namespace {

QDateTime localMidnight(QDate day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

} // namespace

DateRangeDialog::DateRangeDialog(QWidget* parent, QDate first, QDate last, QPair<QDate, QDate> initial)
    : ui::AppDialog(parent, QStringLiteral("Rango de fechas"))
{
    const auto& t = theme::currentTheme();
    range_ = ui::plainText(QString(), t.font(theme::TextRole::titleMedium), t.colors.onSurface, this);
    range_->setObjectName(QStringLiteral("rangeText"));
    contentLayout()->addWidget(range_);
    contentLayout()->addWidget(ui::plainText(QStringLiteral("Elige el primer día y luego el último."),
                                             t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, this));
    calendar_ = ui::spanishCalendar(this);
    calendar_->setObjectName(QStringLiteral("rangeCalendar"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    calendar_->setDateRange(first, last);
    contentLayout()->addWidget(calendar_);
    cancel_ = addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text);
    save_ = addAction(QStringLiteral("Guardar"), theme::ButtonKind::filled);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(calendar_, &QCalendarWidget::clicked, this, &DateRangeDialog::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &DateRangeDialog::pick);

    // Fits the initial range to the selectable days, which needs first <= last. With 10 to 15
    // March selectable, 1 to 20 March becomes 10 to 15; an end before the start becomes the start.
    start_ = std::clamp(initial.first, first, last);
    end_ = std::clamp(std::max(initial.second, start_), first, last);
    calendar_->setSelectedDate(*end_);
    mark();
}

void DateRangeDialog::pick(QDate day)
{
    if (!day.isValid())
        return;
    // A complete range or an earlier day starts over. With 3 to 10 March marked, clicking 5 leaves
    // only the start 5; clicking 5 again closes a one-day range, since an equal day is not
    // earlier.
    if (end_ || day < start_) {
        start_ = day;
        end_.reset();
    } else {
        end_ = day;
    }
    mark();
}

QString DateRangeDialog::rangeText() const
{
    return range_->text();
}

void DateRangeDialog::mark()
{
    // The calendar keeps a format for each date, so the previously marked days must be reset first
    // or they would stay coloured.
    for (const QDate& d : marked_)
        calendar_->setDateTextFormat(d, QTextCharFormat());
    marked_.clear();
    const auto& t = theme::currentTheme();
    QTextCharFormat inside;
    inside.setBackground(t.colors.primaryContainer);
    inside.setForeground(t.colors.onPrimaryContainer);
    QTextCharFormat edge;
    edge.setBackground(t.colors.primary);
    edge.setForeground(t.colors.onPrimary);
    // Without an end the loop covers just the start day, drawn as an edge.
    const QDate last = end_.value_or(start_);
    for (QDate d = start_; d.isValid() && d <= last; d = d.addDays(1)) {
        calendar_->setDateTextFormat(d, d == start_ || d == last ? edge : inside);
        marked_.append(d);
    }
    range_->setText(dayMonth(localMidnight(start_)) + QStringLiteral(" – ")
                    + (end_ ? dayMonth(localMidnight(*end_)) : QStringLiteral("…")));
    save_->setEnabled(end_.has_value());
}

QCoro::Task<std::optional<QPair<QDateTime, QDateTime>>> pickDateRange(QWidget* parent, QDateTime first, QDateTime last,
                                                                      QPair<QDateTime, QDateTime> initial)
{
    // The dialog goes with its parent when that goes first; otherwise it is
    // released here.
    auto* dialog = new DateRangeDialog(
        parent, first.toLocalTime().date(), last.toLocalTime().date(),
        QPair<QDate, QDate>{initial.first.toLocalTime().date(), initial.second.toLocalTime().date()});
    // The parent may delete the dialog during the wait. The guard then reads null, so after the
    // co_await the dialog is reached through it and not through the raw pointer.
    QPointer<DateRangeDialog> guard(dialog);
    QCoro::Task<std::optional<int>> shown = openAndWait(dialog);
    const std::optional<int> result = co_await std::move(shown);
    if (!guard)
        co_return std::nullopt;
    // Deletion waits for the event loop, so the reads of start and end below still find a live
    // dialog.
    guard->deleteLater();
    if (!result || *result != QDialog::Accepted || !guard->end())
        co_return std::nullopt;
    // The second value is the beginning of the last day, not its close.
    co_return QPair<QDateTime, QDateTime>{localMidnight(guard->start()), localMidnight(*guard->end())};
}

} // namespace qm::reports
