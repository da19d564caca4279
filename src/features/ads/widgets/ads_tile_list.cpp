/*
 * Paints a whole list of rows in one widget and opens a row by mouse or keyboard. All rows share
 * one height, fixed in the constructor, so painting, hit testing and scrolling convert between a
 * position and a row index by plain multiplication or division. Clicks and arrow keys both move
 * current_, and clicks and Enter both go through open(), which checks the index before running the
 * callback.
 */
#include "features/ads/widgets/ads_tile_list.h"

#include "features/ads/widgets/ads_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/row_list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace qm::ads {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

constexpr int kPadX = 16;
constexpr int kIcon = 24;

} // namespace

AdsTileList::AdsTileList(QList<AdsTileRow> rows, std::function<void(int)> onOpen, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("adsTileList"));
    setFocusPolicy(Qt::StrongFocus);
    // Without a callback the list still takes focus and moves its current row, but it keeps the
    // normal cursor and open() does nothing.
    if (onOpen_)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A single row with three or more trailing lines makes every row 72 high, because the index
    // arithmetic needs equal heights.
    const bool tall = std::any_of(rows_.begin(), rows_.end(), [](const AdsTileRow& r) { return r.trailing.size() > 2; });
    rowHeight_ = tall ? 72 : 64;
    // Must come after rowHeight_ is set, as sizeHint() reads it. Five rows of 64 give 320; an
    // empty list gets height 0.
    setFixedHeight(sizeHint().height());
}

QSize AdsTileList::sizeHint() const
{
    return {320, int(rows_.size()) * rowHeight_};
}

int AdsTileList::rowAt(const QPoint& pos) const
{
    // Negative y is refused before dividing: integer division rounds toward zero, so -10 / 64
    // would give 0 and hit the first row.
    if (pos.y() < 0 || pos.x() < 0 || pos.x() >= width())
        return -1;
    const int row = pos.y() / rowHeight_;
    // Below the last row there is no hit: with rows 64 high, y = 130 is row 2, which gives -1 in a
    // list of two.
    return row < rows_.size() ? row : -1;
}

void AdsTileList::open(int row)
{
    // The range check also covers current_ being -1, so Enter before any row was chosen does
    // nothing.
    if (row >= 0 && row < rows_.size() && onOpen_)
        onOpen_(row);
}

void AdsTileList::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = t().font(theme::TextRole::bodyLarge);
    const QFont subFont = t().font(theme::TextRole::bodyMedium);
    const QFont smallFont = t().font(theme::TextRole::bodySmall);
    const QFontMetrics titleFm(titleFont), subFm(subFont), smallFm(smallFont);
    QFont chipFont = font();
    chipFont.setPixelSize(11);
    const QFontMetrics chipFm(chipFont);

    // Only rows touching the area to repaint are visited. With rows 64 high, an area from y 100 to
    // 199 covers rows 1 to 3. For an empty list last is -1 and the loop is skipped.
    const int first = std::max(0, event->rect().top() / rowHeight_);
    const int last = std::min(int(rows_.size()) - 1, event->rect().bottom() / rowHeight_);
    for (int i = first; i <= last; ++i) {
        const AdsTileRow& r = rows_[i];
        const QRect row(0, i * rowHeight_, width(), rowHeight_);
        // left and right close in as the icon and the right side claim their space; what remains
        // between them goes to the texts.
        int left = kPadX;
        int right = row.right() - kPadX;
        if (r.leading) {
            ui::paintIcon(p, *r.leading, QRectF(left, row.center().y() - kIcon / 2.0, kIcon, kIcon), t().colors.onSurfaceVariant);
            left += kIcon + 16;
        }
        // The right side first: it keeps its width, the texts take the rest.
        if (r.chip) {
            // The 16 is 8 of padding on each side of the label; a label 40 wide makes a chip of 56
            // and, with the gap of 16, moves right in by 72.
            const int w = chipFm.horizontalAdvance(r.chip->first) + 16;
            const int h = chipFm.height() + 4;
            const QRectF chip(right - w, row.center().y() - h / 2.0, w, h);
            p.setPen(QPen(theme::withAlpha(r.chip->second, 0.3), 1));
            p.setBrush(theme::withAlpha(r.chip->second, 0.12));
            p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p.setFont(chipFont);
            p.setPen(chipInk(r.chip->second));
            p.drawText(chip, Qt::AlignCenter, r.chip->first);
            // A chip takes precedence: trailing lines are painted only for a row without one.
            right -= w + 16;
        } else if (!r.trailing.isEmpty()) {
            // A first pass measures the widest line and the total height; the second draws the
            // lines as one block, centred in the row.
            int widest = 0;
            int height = 0;
            for (int k = 0; k < r.trailing.size(); ++k) {
                const QFontMetrics& fm = k == 0 ? subFm : smallFm;
                widest = std::max(widest, fm.horizontalAdvance(r.trailing[k]));
                height += fm.height();
            }
            int y = row.center().y() - height / 2;
            for (int k = 0; k < r.trailing.size(); ++k) {
                const QFontMetrics& fm = k == 0 ? subFm : smallFm;
                p.setFont(k == 0 ? subFont : smallFont);
                p.setPen(k == 0 ? t().colors.onSurface : t().colors.onSurfaceVariant);
                p.drawText(QRect(right - widest, y, widest, fm.height()), Qt::AlignRight | Qt::AlignVCenter, r.trailing[k]);
                y += fm.height();
            }
            right -= widest + 16;
        }
        // Clamped at 0, since in a narrow list the right side alone can use up the row.
        const int textWidth = std::max(0, right - left);
        const bool hasSub = !r.subtitle.isEmpty();
        // With a title 24 high and a subtitle 20 high the block is 24 + 2 + 20 = 46 and starts 23
        // above the centre; without a subtitle the title alone is centred.
        const int textHeight = titleFm.height() + (hasSub ? 2 + subFm.height() : 0);
        int y = row.center().y() - textHeight / 2;
        p.setFont(titleFont);
        p.setPen(t().colors.onSurface);
        p.drawText(QRect(left, y, textWidth, titleFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   titleFm.elidedText(r.title, Qt::ElideRight, textWidth));
        if (hasSub) {
            y += titleFm.height() + 2;
            p.setFont(subFont);
            p.setPen(t().colors.onSurfaceVariant);
            p.drawText(QRect(left, y, textWidth, subFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       subFm.elidedText(r.subtitle, Qt::ElideRight, textWidth));
        }
        ui::paintRowDivider(p, row, i == rows_.size() - 1);
        // current_ survives a loss of focus, so the mark comes back on the same row when focus
        // returns.
        ui::paintRowFocus(p, row, hasFocus() && i == current_);
    }
}

void AdsTileList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The row under the point of release counts; a release outside the list gives -1 and leaves
    // the current row as it was.
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    current_ = row;
    update();
    open(row);
}

void AdsTileList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // std::clamp needs a lower bound no greater than the upper, and an empty list would make
        // that 0 and -1.
        if (rows_.isEmpty())
            return;
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // With no current row yet, either arrow selects row 0. After that the move stops at the
        // ends: in a list of three, Down on row 2 stays there.
        current_ = std::clamp(current_ < 0 ? 0 : current_ + step, 0, int(rows_.size()) - 1);
        update();
        // Keep the current row in view of the page's scroll area.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(this)) {
                const QPoint at = mapTo(area->widget(), QPoint(0, current_ * rowHeight_ + rowHeight_ / 2));
                // The point is the row's middle and the margin a full row height, so the whole row
                // comes into view with half a row to spare. Only the nearest scroll area holding
                // the list is moved.
                area->ensureVisible(at.x(), at.y(), 0, rowHeight_);
                break;
            }
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        open(current_);
        return;
    default:
        // Other keys go to the base class, which leaves them unhandled for the parents, such as
        // Page Down for the page.
        QWidget::keyPressEvent(event);
    }
}

} // namespace qm::ads
