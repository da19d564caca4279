/*
 * Turns demos into a flat list of rows with known heights and shows the part that is scrolled into
 * view. The constructor builds the rows with estimated heights, layoutRows() stacks them and sets
 * the scroll range, and fillViewport() creates, measures and places tiles. Resizing and scrolling
 * both lead back to fillViewport(). Headings and dashes have fixed heights and are drawn in
 * paintEvent(), while demo rows are child widgets of the viewport. Rows refer to demos by index,
 * so demos_ must not change after construction.
 */
#include "features/calendar/widgets/day_grouped_list.h"

#include "features/calendar/state/calendar_dates.h"
#include "shared/theme/theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace qm::calendar {

namespace {

constexpr int headingHeight = 32;
constexpr int dashHeight = 32;
constexpr int bottomSpace = 24;
constexpr int textInset = 16;
// Once the first frame is out, tiles are made this far beyond the visible
// area too, so a scroll step shows them already placed.
constexpr int scrollMargin = 240;

} // namespace

DayGroupedList::Row DayGroupedList::makeRow(Kind kind, QString text)
{
    Row row;
    row.kind = kind;
    row.text = std::move(text);
    return row;
}

DayGroupedList::DayGroupedList(QList<Demo> demos, DemoColorFn color, std::optional<QList<QDate>> days,
                               demos::DemoTile::Options tileOptions, QWidget* parent)
    : QAbstractScrollArea(parent), demos_(std::move(demos)), color_(std::move(color)),
      tileOptions_(std::move(tileOptions))
{
    setObjectName(QStringLiteral("calendarDayList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    // These two settings override whatever the caller put in the options.
    tileOptions_.showCard = true;
    tileOptions_.onCancel = nullptr;

    const DayGroups groups = groupByDay(demos_);
    QStringList keys;
    if (days) {
        for (const QDate& d : *days)
            keys << ymd(d);
    } else {
        for (const auto& group : groups.groups)
            keys << group.first;
        // The agenda's date order rests on the key texts sorting the way their days do.
        std::sort(keys.begin(), keys.end());
    }
    for (const QString& key : keys) {
        rows_.push_back(makeRow(Kind::heading, weekdayDayMonth(dayOfKey(key))));
        // Null means no demo on that day, which can happen only when the days were given. Demos on
        // days outside a given list get no row.
        const QList<qsizetype>* day = groups.find(key);
        if (!day) {
            rows_.push_back(makeRow(Kind::dash, QStringLiteral("—")));
            continue;
        }
        for (qsizetype index : *day) {
            Row row = makeRow(Kind::demo, {});
            row.demo = index;
            row.height = estimate(demos_[index]);
            rows_.push_back(std::move(row));
        }
    }
    for (Row& row : rows_)
        if (row.kind != Kind::demo)
            row.height = row.kind == Kind::heading ? headingHeight : dashHeight;
    // Estimates are enough for a first scroll range; resizeEvent() repeats this with the
    // viewport's real height.
    layoutRows();
}

// A demo with a meta line, a card title and a meeting link, but no column or labels, gives 32 + 18
// + 18 + 30 = 98; if cancelled it gives 68. A close guess keeps the scroll range from jumping when
// the tile is measured.
int DayGroupedList::estimate(const Demo& demo) const
{
    // The tile's own lines: title, then meta, card, chips and buttons where
    // it has them. Replaced by the measured height once the tile is made.
    int h = 12 + 20;
    if (!demos::demoMetaLine(demo).isEmpty())
        h += 18;
    if (demo.cardTitle)
        h += 18;
    if (demo.cardColumn || !demo.cardLabels.isEmpty())
        h += 24;
    if (!demo.isCancelled() && (demo.meetLink || demo.htmlLink))
        h += 30;
    return h;
}

// Stacks the rows without gaps. Heights 32, 98 and 32 give y = 0, 32 and 130 and a total of 162 +
// 24 = 186; a viewport 100 high then scrolls from 0 to 86.
void DayGroupedList::layoutRows()
{
    int y = 0;
    for (Row& row : rows_) {
        row.y = y;
        y += row.height;
    }
    total_ = y + bottomSpace;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, total_ - viewport()->height()));
}

void DayGroupedList::fillViewport()
{
    // Changing the scroll bar's range or value below can call scrollContentsBy(), which comes back
    // here; the flag stops that recursion.
    if (filling_)
        return;
    filling_ = true;
    const int width = viewport()->width();
    QScrollBar* bar = verticalScrollBar();
    // Measured heights move the rows after them and can bring new ones into range, so the pass
    // repeats until no height changes, four times at most.
    for (int round = 0; round < 4; ++round) {
        const int top = bar->value();
        const int from = top - overscan_, to = top + viewport()->height() + overscan_;
        bool changed = false;
        int shift = 0;
        for (Row& row : rows_) {
            if (row.kind != Kind::demo || row.y + row.height < from || row.y > to)
                continue;
            if (!row.tile) {
                demos::DemoTile::Options options = tileOptions_;
                options.accent = color_ ? std::optional<QColor>(color_(demos_[row.demo])) : std::nullopt;
                // The viewport owns the tile; the row only watches it through a QPointer.
                row.tile = new demos::DemoTile(demos_[row.demo], std::move(options), viewport());
            }
            // A tile is measured once per width, because wrapping makes its height depend on the
            // width.
            if (row.measuredWidth != width) {
                const int h = row.tile->hasHeightForWidth() ? row.tile->heightForWidth(width)
                                                            : row.tile->sizeHint().height();
                row.measuredWidth = width;
                if (h > 0 && h != row.height) {
                    // A row above the top edge moves what is on screen: the
                    // scroll position follows it, so the view stays put.
                    if (row.y + row.height <= top)
                        shift += h - row.height;
                    row.height = h;
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
        layoutRows();
        // Must follow layoutRows(), as the value is clamped to the range. If top is 500 and a row
        // ending at 300 grows from 80 to 98, the value becomes 518 and the visible rows keep their
        // place.
        bar->setValue(top + shift);
    }
    const int top = bar->value();
    const int from = top - overscan_, to = top + viewport()->height() + overscan_;
    for (Row& row : rows_) {
        if (!row.tile)
            continue;
        // Tiles that leave the range are hidden, not deleted, so scrolling back needs no new ones.
        const bool near = row.y + row.height >= from && row.y <= to;
        if (near) {
            row.tile->setGeometry(0, row.y - top, width, row.height);
            row.tile->show();
        } else {
            row.tile->hide();
        }
    }
    viewport()->update();
    filling_ = false;
    // marginPending_ is never reset, so the delayed second fill is scheduled only once.
    if (overscan_ == 0 && !marginPending_) {
        marginPending_ = true;
        QTimer::singleShot(0, this, [this] {
            overscan_ = scrollMargin;
            fillViewport();
        });
    }
}

void DayGroupedList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range and page step depend on the viewport's height, so they are renewed before tiles
    // are chosen and measured again.
    layoutRows();
    fillViewport();
}

void DayGroupedList::scrollContentsBy(int, int)
{
    // Tiles are repositioned from the new scroll value instead of the viewport's pixels being
    // shifted.
    fillViewport();
}

void DayGroupedList::paintEvent(QPaintEvent* event)
{
    const auto& t = theme::currentTheme();
    QPainter p(viewport());
    const int top = verticalScrollBar()->value();
    const int width = viewport()->width();
    const QRect exposed = event->rect();
    const QFont headingFont = t.font(theme::TextRole::labelLarge);
    const QFont dashFont = t.font(theme::TextRole::bodyMedium);
    for (const Row& row : rows_) {
        const QRect r(0, row.y - top, width, row.height);
        if (row.kind == Kind::demo || !r.intersects(exposed))
            continue;
        const QRect text = r.adjusted(textInset, 0, -textInset, 0);
        if (row.kind == Kind::heading) {
            p.fillRect(r, t.colors.surfaceContainerHighest);
            p.setFont(headingFont);
            p.setPen(t.colors.onSurface);
        } else {
            p.setFont(dashFont);
            p.setPen(t.colors.onSurfaceVariant);
        }
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, row.text);
    }
}

QStringList DayGroupedList::headings() const
{
    QStringList out;
    for (const Row& row : rows_)
        if (row.kind == Kind::heading)
            out << row.text;
    return out;
}

QList<QStringList> DayGroupedList::dayContents() const
{
    QList<QStringList> out;
    for (const Row& row : rows_) {
        // A heading opens a new day, and the rows after it go into the last one opened. The
        // emptiness check guards back(), which needs an element.
        if (row.kind == Kind::heading)
            out.append(QStringList{});
        else if (!out.isEmpty())
            out.back() << (row.kind == Kind::dash ? row.text : demos_[row.demo].id);
    }
    return out;
}

// Includes tiles that are currently hidden.
QList<demos::DemoTile*> DayGroupedList::builtTiles() const
{
    QList<demos::DemoTile*> out;
    for (const Row& row : rows_)
        if (row.tile)
            out << row.tile;
    return out;
}

} // namespace qm::calendar
