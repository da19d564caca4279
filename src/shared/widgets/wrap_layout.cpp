/*
 * Places its items in one pass, arrange, which either only measures the height or also sets each
 * item's geometry, so a measured height matches the placed rows while the items' size hints stay
 * the same.
 */
#include "shared/widgets/wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace qm::ui {

WrapLayout::WrapLayout(QWidget* parent, int gap) : QLayout(parent), gap_(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize WrapLayout::minimumSize() const
{
    QSize s;
    for (const QLayoutItem* item : items_)
        s = s.expandedTo(item->minimumSize());
    return s;
}

int WrapLayout::arrange(const QRect& rect, bool apply) const
{
    int x = rect.x(), y = rect.y(), rowHeight = 0;
    const QLayoutItem* last = nullptr;
    // Hidden widgets count as empty, so a hidden one at the end does not take the fill from the
    // last visible item.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            last = item;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        const bool fills = lastFills_ && item == last && rect.width() > 0;
        // The wrap test sees only the minimum width: in a row 300 wide with x at 200, a minimum of
        // 80 stays and is widened to 100, while 120 wraps and gets all 300.
        if (fills)
            size.setWidth(std::max(item->minimumSize().width(), 1));
        if (rect.width() > 0)
            size.setWidth(std::min(size.width(), rect.width()));
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (fills)
            size.setWidth(rect.right() + 1 - x);
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap_;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight - rect.y();
}

} // namespace qm::ui
