/*
 * Draws a month as a grid of day cells with coloured dots and shows the selected day's demos under
 * it. MonthView groups the payload by day, works out the dots for each cell and passes them to
 * MonthGrid, which paints them and turns clicks and keys into dayTapped. MonthView forwards that
 * signal to the caller's function and does not change the selection itself. Both classes count
 * cells from monthGridStart(anchor), row by row, and this shared numbering ties a dot list to its
 * day.
 */
#include "features/calendar/widgets/month_view.h"

#include "features/calendar/state/calendar_dates.h"
#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace qm::calendar {

namespace {

// Rows times columns, 42, has to agree with monthGridDays, which bounds the loops and the focus
// cell.
constexpr int rows = 6;
constexpr int columns = 7;
constexpr qreal dotSize = 5;
constexpr qreal dotGap = 2;

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QColor disabledColor()
{
    return theme::withAlpha(t().colors.onSurface, 0.38);
}

} // namespace

// ---- MonthGrid ----

MonthGrid::MonthGrid(QDate anchor, std::optional<QDate> selected, QList<QList<QColor>> dots, QWidget* parent)
    : QWidget(parent), anchor_(anchor), first_(monthGridStart(anchor)), selected_(selected), dots_(std::move(dots))
{
    setObjectName(QStringLiteral("calendarMonthGrid"));
    // Tab and a click both give the grid focus, which keyPressEvent() needs.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(monthYear(anchor));
    const QDate focus = selected.value_or(QDate(anchor.year(), anchor.month(), 1));
    // The keyboard starts at the selected day, or else at the first of the month. In a grid that
    // starts on 27 January, 1 February is cell 5. A day outside the grid is clamped to the first
    // or last cell.
    focusCell_ = int(std::clamp<qint64>(first_.daysTo(focus), 0, monthGridDays - 1));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MonthGrid::sizeHint() const
{
    return {columns * 48, headerHeight + rows * (cellHeight + 2 * cellMargin)};
}

// Columns may shrink to 24 pixels, but the height stays that of sizeHint(), as the cells have a
// fixed height.
QSize MonthGrid::minimumSizeHint() const
{
    return {columns * 24, sizeHint().height()};
}

QRect MonthGrid::cellRect(int cell) const
{
    const int r = cell / columns, c = cell % columns;
    // Multiplying before dividing spreads the rounding remainder over the columns. At width 100
    // the edges are 0, 14, 28, 42, 57, 71, 85 and 100, so each column ends where the next begins.
    const int x0 = c * width() / columns, x1 = (c + 1) * width() / columns;
    const int y0 = headerHeight + r * (cellHeight + 2 * cellMargin);
    return QRect(x0 + cellMargin, y0 + cellMargin, x1 - x0 - 2 * cellMargin, cellHeight);
}

QList<QColor> MonthGrid::dotsAt(int cell) const
{
    // value() gives an empty list for a cell without an entry, so a short dots_ is allowed.
    return dots_.value(cell).mid(0, maxDots);
}

// Gives -1 for the letter row and for points outside the cells. The margins around a cell count as
// part of it.
int MonthGrid::cellAt(const QPoint& pos) const
{
    if (pos.y() < headerHeight || pos.x() < 0 || pos.x() >= width())
        return -1;
    const int r = (pos.y() - headerHeight) / (cellHeight + 2 * cellMargin);
    const int c = pos.x() * columns / std::max(1, width());
    if (r >= rows || c >= columns)
        return -1;
    return r * columns + c;
}

void MonthGrid::paintEvent(QPaintEvent*)
{
    // Monday comes first, so the grid's first day has to be a Monday for the letters to fit the
    // columns.
    static const std::array<const char*, 7> letters{"L", "M", "M", "J", "V", "S", "D"};
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(theme::AppTheme::font(11, QFont::Medium));
    p.setPen(t().colors.onSurfaceVariant);
    for (int c = 0; c < columns; ++c) {
        const int x0 = c * width() / columns, x1 = (c + 1) * width() / columns;
        p.drawText(QRect(x0, 0, x1 - x0, headerHeight), Qt::AlignCenter, QString::fromLatin1(letters[size_t(c)]));
    }
    const QFont dayFont = theme::AppTheme::font(12, QFont::Normal);
    const QFontMetrics fm(dayFont);
    p.setFont(dayFont);
    for (int cell = 0; cell < monthGridDays; ++cell) {
        const QDate day = dayAt(cell);
        const QRectF r = cellRect(cell);
        const QList<QColor> dots = dotsAt(cell);
        // The number and its dots are centred as one block. With a font height of 15 the block is
        // 15 + 2 + 5 = 22, so in a cell 40 high it starts 9 below the cell's top.
        const qreal block = fm.height() + (dots.isEmpty() ? 0 : dotGap + dotSize);
        const qreal top = r.top() + (r.height() - block) / 2;
        // Days of the neighbouring months are paler. Comparing month numbers is enough, as six
        // weeks cannot reach the same month of another year.
        p.setPen(day.month() == anchor_.month() ? t().colors.onSurface : disabledColor());
        p.drawText(QRectF(r.left(), top, r.width(), fm.height()), Qt::AlignCenter, QString::number(day.day()));
        if (!dots.isEmpty()) {
            // Three dots take 3 * 5 + 2 * 2 = 19, so the first starts 9.5 left of the centre.
            const qreal rowWidth = dots.size() * dotSize + (dots.size() - 1) * dotGap;
            qreal x = r.center().x() - rowWidth / 2;
            const qreal y = top + fm.height() + dotGap;
            p.setPen(Qt::NoPen);
            for (const QColor& dot : dots) {
                p.setBrush(dot);
                p.drawEllipse(QRectF(x, y, dotSize, dotSize));
                x += dotSize + dotGap;
            }
            // Without this the frames drawn next would be filled with the last dot's colour.
            p.setBrush(Qt::NoBrush);
        }
        if (selected_ && *selected_ == day) {
            p.setPen(QPen(t().colors.primary, 1.5));
            // The inset is half the pen's width, which keeps the whole stroke inside the cell. The
            // focus frame below is inset further, so both stay visible on one cell.
            p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        }
        if (hasFocus() && cell == focusCell_) {
            p.setPen(QPen(t().colors.outline, 1, Qt::DotLine));
            p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 5, 5);
        }
    }
}

void MonthGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int cell = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
    if (cell < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Arrow keys go on from the clicked day.
    focusCell_ = cell;
    emit dayTapped(dayAt(cell));
}

void MonthGrid::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -columns; break;
    case Qt::Key_Down: step = columns; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit dayTapped(dayAt(focusCell_));
        return;
    default:
        // Other keys go to the base class, which lets a parent widget handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    // Movement runs through the cell numbers, so Right from cell 6 goes to cell 7, the start of
    // the next row. Up from cell 3 would give -4 and stops at 0.
    focusCell_ = std::clamp(focusCell_ + step, 0, monthGridDays - 1);
    update();
}

// ---- MonthView ----

MonthView::MonthView(const CalendarPayload& payload, QDate anchor, std::optional<QDate> selected,
                     std::function<void(const QDate&)> onDayTapped, DemoColorFn color,
                     demos::DemoTile::Options tileOptions, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("calendarMonthView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const DayGroups groups = groupByDay(payload.demos);
    const QDate first = monthGridStart(anchor);
    QList<QList<QColor>> dots;
    for (int cell = 0; cell < monthGridDays; ++cell) {
        // Stops at maxDots, so no colour is worked out for a dot that would not be drawn.
        QList<QColor> day;
        if (const QList<qsizetype>* list = groups.find(ymd(first.addDays(cell))))
            for (qsizetype i = 0; i < list->size() && i < MonthGrid::maxDots; ++i)
                day << (color ? color(payload.demos[(*list)[i]]) : t().colors.primary);
        // Days without demos add an empty list too, so that a list's index stays equal to its cell
        // number.
        dots << day;
    }

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(8, 8, 8, 24);
    column->setSpacing(0);
    grid_ = new MonthGrid(anchor, selected, std::move(dots), inner);
    // The callback is captured by value, as it is called long after the constructor returns, and
    // it may be empty.
    connect(grid_, &MonthGrid::dayTapped, this, [onDayTapped](const QDate& day) {
        if (onDayTapped)
            onDayTapped(day);
    });
    column->addWidget(grid_);
    auto* divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(t().colors.outlineVariant.name()));
    column->addSpacing(8);
    column->addWidget(divider);
    column->addSpacing(8);

    // Below the divider comes one of three things: the hint when no day is selected, the day's
    // heading with its tiles, or the heading with a line saying there are none.
    if (!selected) {
        hint_ = ui::plainText(QStringLiteral("Toca un día para ver sus demos."), t().font(theme::TextRole::bodyMedium),
                              t().colors.onSurfaceVariant, inner, true);
        hint_->setContentsMargins(8, 4, 8, 4);
        column->addWidget(hint_);
    } else {
        heading_ = ui::plainText(weekdayDayMonth(*selected), t().font(theme::TextRole::titleSmall), t().colors.onSurface,
                                 inner);
        heading_->setContentsMargins(8, 4, 8, 4);
        column->addWidget(heading_);
        tileOptions.showCard = true;
        tileOptions.onCancel = nullptr;
        if (const QList<qsizetype>* list = groups.find(ymd(*selected))) {
            for (qsizetype i : *list) {
                // Each tile gets its own copy, because the options are moved into it and the
                // accent differs per demo.
                demos::DemoTile::Options options = tileOptions;
                options.accent = color ? std::optional<QColor>(color(payload.demos[i])) : std::nullopt;
                auto* tile = new demos::DemoTile(payload.demos[i], std::move(options), inner);
                tiles_ << tile;
                column->addWidget(tile);
            }
        } else {
            none_ = ui::plainText(QStringLiteral("Ninguna demo."), t().font(theme::TextRole::bodyMedium),
                                  t().colors.onSurfaceVariant, inner);
            none_->setContentsMargins(8, 4, 8, 4);
            column->addWidget(none_);
        }
    }
    // The scroll area stretches `inner` to at least the viewport's height; this takes up the spare
    // space and keeps the content at the top.
    column->addStretch(1);
    // The scroll area takes ownership of `inner`, whose layout is complete by now.
    setWidget(inner);
}

// Empty when a day is selected, as the hint is then not created.
QString MonthView::hintText() const
{
    return hint_ ? hint_->text() : QString();
}

QString MonthView::headingText() const
{
    return heading_ ? heading_->text() : QString();
}

} // namespace qm::calendar
