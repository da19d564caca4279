/*
 * Shows how long a card stayed in each column, as a summary table of labels and a timeline painted
 * by hand. buildSection() makes the section only when there is something to show, and the section
 * creates either part only if its list has entries. The timeline turns its stays into texts once,
 * when built; rowHeight() then measures those texts and paintEvent() draws them line by line.
 * Those two must reserve and use the same space, so a change to the lines of a row has to be made
 * in both.
 */
#include "features/cards/widgets/movement_history_section.h"
#include "framework/numbers/saturating.h"

#include "core/models/card.h"
#include "features/cards/widgets/card_sections.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <cmath>

namespace qm::cards {

namespace {

constexpr QRgb kAmber = 0xFFFFC107;
constexpr int kRail = 28;          // the dot's column
constexpr int kDot = 12;
constexpr int kLine = 18;          // a text line
constexpr int kChips = 22;         // the metric chips' line
constexpr int kRowGap = 14;

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Used for spans under an hour: 0.5 gives "30m", and zero gives "0m".
QString minutes(double hours)
{
    return QString::number(roundToInt64(hours * 60.0)) + QLatin1Char('m');
}

QString oneDecimal(double x, QChar unit)
{
    return QString::number(x, 'f', 1) + unit;
}

// The locale is fixed, so month names and AM/PM stay English on any system, while the time is
// shown in the user's own zone. Five past two in the afternoon of 3 March reads "Mar 3, 2:05 PM";
// the year is left out.
QString instant(const QDateTime& at)
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(at.toLocalTime(), QStringLiteral("MMM d, h:mm AP"));
}

// One filled list is enough for a section; it gets both and skips the part whose list is empty.
QWidget* buildSection(const CardSectionContext& context)
{
    const Card& card = context.card;
    if (card->movementHistory.isEmpty() && card->extras().movementHistorySummary.isEmpty())
        return nullptr;
    return new MovementHistorySection(card->movementHistory, card->extras().movementHistorySummary);
}

const CardSectionRegistration registration{CardBlock::history, &buildSection};

} // namespace

// A working day counts as 7 hours: 0.25 gives "15m", 6.5 gives "6.5h" and 10.5 gives "1.5d". The
// unit is chosen before rounding, so 6.96 still shows as "7.0h".
QString formatWorking(double hours)
{
    if (hours < 1)
        return minutes(hours);
    if (hours >= 7)
        return oneDecimal(hours / 7.0, QLatin1Char('d'));
    return oneDecimal(hours, QLatin1Char('h'));
}

// Here a day has 24 hours, so 10.5 stays "10.5h", where formatWorking() would give "1.5d", and 36
// becomes "1.5d".
QString formatCalendar(double hours)
{
    if (hours < 1)
        return minutes(hours);
    if (hours >= 24)
        return oneDecimal(hours / 24.0, QLatin1Char('d'));
    return oneDecimal(hours, QLatin1Char('h'));
}

// The index must be valid. Only the first entry can be current, so the list has to come newest
// first; a later stay without an exit time is treated as past.
StayTexts stayTexts(const QList<MovementHistory>& stays, int index)
{
    const MovementHistory& s = stays.at(index);
    StayTexts x;
    x.current = index == 0 && !s.exitedAt;
    x.paused = s.isOnHold;
    x.column = s.columnName.value_or(QStringLiteral("Unknown"));
    // A stay can be both paused and current; the badge then says "Paused", though the time line
    // below still begins with "Since".
    x.badge = x.paused ? QStringLiteral("Paused") : x.current ? QStringLiteral("Current") : QString();
    x.movedBy = s.movedByUserName.value_or(QString());
    // Without an entry time the line stays empty, even if an exit time is known, and rowHeight()
    // reserves no space for it. A past stay without an exit time shows its start alone, with no
    // arrow.
    if (s.enteredAt) {
        if (x.current)
            x.when = QStringLiteral("Since ") + instant(*s.enteredAt);
        else
            x.when = instant(*s.enteredAt) + (s.exitedAt ? QStringLiteral(" → ") + instant(*s.exitedAt) : QString());
    }
    // Working time goes in first and only when above zero, so the first metric may be the calendar
    // one. paintEvent() depends on this order to pick the icon.
    if (s.workingHours > 0)
        x.metrics << formatWorking(s.workingHours);
    if (s.calendarHours && *s.calendarHours > 0)
        x.metrics << formatCalendar(*s.calendarHours);
    return x;
}

MovementTimeline::MovementTimeline(QList<MovementHistory> stays, QWidget* parent)
    : QWidget(parent), stays_(std::move(stays))
{
    // texts_ runs parallel to stays_, and paintEvent() uses one index for both, so neither list
    // may change without the other.
    texts_.reserve(stays_.size());
    for (int i = 0; i < stays_.size(); ++i)
        texts_.append(stayTexts(stays_, i));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Adds up the lines paintEvent() will draw. A stay with mover, time and metrics needs 22 + 18 + 18
// + 26 = 84, plus the gap of 14, so 98. A stay with only its column name would need 22 but is
// raised to 56, which gives 70 and leaves room for the rail.
int MovementTimeline::rowHeight(int index) const
{
    const StayTexts& x = texts_.at(index);
    int h = kLine + 4;
    if (!x.movedBy.isEmpty())
        h += kLine;
    if (!x.when.isEmpty())
        h += kLine;
    if (!x.metrics.isEmpty())
        h += kChips + 4;
    return std::max(h, 56) + kRowGap;
}

// The width does not matter because no text wraps: each item takes a single line.
int MovementTimeline::heightForWidth(int) const
{
    int h = 0;
    for (int i = 0; i < texts_.size(); ++i)
        h += rowHeight(i);
    return h;
}

QSize MovementTimeline::sizeHint() const
{
    return {320, heightForWidth(320)};
}

void MovementTimeline::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor amber(kAmber);
    const QColor muted = t().colors.onSurfaceVariant;
    const QFont bold = [] {
        QFont f = t().font(theme::TextRole::bodyMedium);
        f.setBold(true);
        return f;
    }();
    const QFont small = t().font(theme::TextRole::bodySmall);
    const QFont badgeFont = theme::AppTheme::font(11, QFont::DemiBold);
    const QRect visible = event->rect();
    int y = 0;
    for (int i = 0; i < texts_.size(); ++i) {
        const int h = rowHeight(i);
        const QRect row(0, y, width(), h);
        // Advance before the visibility test, or every row after a skipped one would be drawn too
        // high.
        y += h;
        if (!row.intersects(visible))
            continue;
        const StayTexts& x = texts_.at(i);
        // The rail: the dot and the line down to the next stay.
        const QRectF dot(kRail / 2.0 - kDot / 2.0, row.top() + 4, kDot, kDot);
        // The last stay has nothing below it to connect to. In the smallest row, 70 high, the line
        // runs from 18 to 72 and stops just above the next dot at 74; in taller rows its length is
        // capped at 56.
        if (i + 1 < texts_.size()) {
            p.setPen(Qt::NoPen);
            p.setBrush(t().colors.outlineVariant);
            p.drawRect(QRectF(kRail / 2.0 - 1, dot.bottom() + 2, 2, std::min(56, h - kDot - 4)));
        }
        if (x.paused || x.current) {
            p.setPen(Qt::NoPen);
            p.setBrush(x.paused ? amber : t().colors.primary);
        } else {
            p.setPen(QPen(t().colors.outline, 1.5));
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(dot);

        // The body ends before the row gap, so the tinted boxes of neighbouring paused stays do
        // not touch.
        QRect body(kRail + 4, row.top(), width() - kRail - 4, h - kRowGap);
        if (x.paused) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::withAlpha(amber, 0.08));
            p.drawRoundedRect(body, 6, 6);
            p.setBrush(amber);
            p.drawRect(QRect(body.left(), body.top(), 3, body.height()));
            // Moves the text clear of the 3 pixel bar; everything below is placed from the
            // adjusted body.
            body.adjust(8, 2, -4, 0);
        }
        int line = body.top();
        int left = body.left();
        if (x.paused) {
            ui::paintIcon(p, ui::Icon::pause, QRectF(left, line + 1, 16, 16), amber);
            left += 20;
        }
        p.setFont(bold);
        p.setPen(t().colors.onSurface);
        const QFontMetrics boldMetrics(bold);
        const QFontMetrics badgeMetrics(badgeFont);
        // The badge is measured first so that a long column name is cut to leave room for it and
        // the 8 pixels between them. The badge is then placed after the shortened name, not after
        // the full one.
        const int badgeWidth = x.badge.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(x.badge) + 14;
        const QString column = boldMetrics.elidedText(x.column, Qt::ElideRight, body.right() - left - badgeWidth - 8);
        p.drawText(QRect(left, line, body.right() - left, kLine), Qt::AlignVCenter | Qt::AlignLeft, column);
        if (!x.badge.isEmpty()) {
            const QRectF badge(left + boldMetrics.horizontalAdvance(column) + 8, line + 1, badgeWidth, kLine - 2);
            p.setPen(Qt::NoPen);
            p.setBrush(x.paused ? amber : t().colors.primary);
            p.drawRoundedRect(badge, 8, 8);
            p.setFont(badgeFont);
            p.setPen(x.paused ? QColor(0xFF212121) : t().colors.onPrimary);
            p.drawText(badge, Qt::AlignCenter, x.badge);
        }
        // From here on, each step down matches a term in rowHeight().
        line += kLine + 4;
        p.setFont(small);
        p.setPen(muted);
        if (!x.movedBy.isEmpty()) {
            ui::paintIcon(p, ui::Icon::person, QRectF(body.left(), line + 2, 14, 14), muted);
            p.drawText(QRect(body.left() + 18, line, body.width() - 18, kLine), Qt::AlignVCenter | Qt::AlignLeft, x.movedBy);
            line += kLine;
        }
        if (!x.when.isEmpty()) {
            p.drawText(QRect(body.left(), line, body.width(), kLine), Qt::AlignVCenter | Qt::AlignLeft, x.when);
            line += kLine;
        }
        int chipLeft = body.left();
        const QFontMetrics smallMetrics(small);
        for (int m = 0; m < x.metrics.size(); ++m) {
            // The first metric is working time only if stayTexts() added one. With no working
            // hours and 5 calendar hours, the only chip is "5.0h" and must get the clock icon.
            const bool working = m == 0 && stays_.at(i).workingHours > 0;
            // The extra 30 covers the 24 pixels left of the text, which hold the icon, and 4 to
            // its right, with 2 to spare.
            const int w = smallMetrics.horizontalAdvance(x.metrics.at(m)) + 30;
            const QRectF chip(chipLeft, line + 2, w, kChips - 2);
            p.setPen(QPen(t().colors.outlineVariant, 1));
            p.setBrush(t().colors.surfaceContainerLow);
            p.drawRoundedRect(chip, 8, 8);
            ui::paintIcon(p, working ? ui::Icon::work : ui::Icon::clock, QRectF(chip.left() + 6, chip.top() + 3, 14, 14), muted);
            p.setPen(t().colors.onSurface);
            p.drawText(chip.adjusted(24, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, x.metrics.at(m));
            chipLeft += w + 6;
        }
    }
}

MovementHistorySection::MovementHistorySection(const QList<MovementHistory>& stays,
                                               const QList<MovementHistorySummary>& summary, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    QFont title = t().font(theme::TextRole::titleSmall);
    title.setBold(true);
    layout->addWidget(ui::plainText(QStringLiteral("Movement History"), title, t().colors.onSurface, this));
    if (!summary.isEmpty()) {
        auto* box = new QFrame(this);
        box->setObjectName(QStringLiteral("historySummary"));
        box->setStyleSheet(QStringLiteral("#historySummary { border: 1px solid %1; border-radius: 8px; }")
                               .arg(t().colors.outlineVariant.name()));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(10, 8, 10, 8);
        grid->setHorizontalSpacing(8);
        // The name column takes 3 of 6 shares of the spare width, as much as the three number
        // columns together.
        grid->setColumnStretch(0, 3);
        for (int c = 1; c <= 3; ++c)
            grid->setColumnStretch(c, 1);
        QFont head = t().font(theme::TextRole::labelMedium);
        head.setWeight(QFont::DemiBold);
        const QStringList heads{QStringLiteral("Column"), QStringLiteral("Work"), QStringLiteral("Cal."), QStringLiteral("Hold")};
        for (int c = 0; c < heads.size(); ++c) {
            QLabel* label = ui::plainText(heads.at(c), head, t().colors.onSurfaceVariant, box);
            label->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
            grid->addWidget(label, 0, c);
        }
        auto* divider = new QFrame(box);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(t().colors.outlineVariant.name()));
        grid->addWidget(divider, 1, 0, 1, 4);
        const QFont cell = t().font(theme::TextRole::bodySmall);
        // Rows 0 and 1 hold the heads and the divider.
        int r = 2;
        for (const auto& s : summary) {
            QLabel* name = ui::plainText(s.columnName, cell, t().colors.onSurface, box);
            name->setMinimumWidth(40);
            // The name is cut at a fixed 220 pixels, whatever width the column really gets.
            name->setText(QFontMetrics(cell).elidedText(s.columnName, Qt::ElideRight, 220));
            grid->addWidget(name, r, 0);
            // Hold time uses the 24-hour day, so 36 hours read "1.5d". Without any hold the cell
            // shows a dash in the muted colour instead of "0m"; the other two columns do print
            // "0m".
            const QStringList values{formatWorking(s.working), formatCalendar(s.calendar),
                                     s.hold > 0 ? formatCalendar(s.hold) : QStringLiteral("—")};
            for (int c = 0; c < 3; ++c) {
                const QColor color = c == 2 ? (s.hold > 0 ? QColor(kAmber) : t().colors.onSurfaceVariant) : t().colors.onSurface;
                QLabel* value = ui::plainText(values.at(c), cell, color, box);
                value->setAlignment(Qt::AlignRight);
                grid->addWidget(value, r, c + 1);
            }
            ++r;
        }
        table_ = box;
        layout->addWidget(box);
    }
    if (!stays.isEmpty()) {
        timeline_ = new MovementTimeline(stays, this);
        layout->addWidget(timeline_);
    }
}

} // namespace qm::cards
