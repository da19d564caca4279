/*
 * Sets up a frameless, smoothly scrolling list and reports an opened row through one signal,
 * whether it came from the mouse or the keyboard. The free functions at the end paint the divider
 * and focus outline for a single row.
 */
#include "shared/widgets/row_list_view.h"

#include "shared/theme/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qm::ui {

RowListView::RowListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
}

void RowListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && currentIndex().isValid()) {
        // There is no click position for a key press, so (-1, -1) is sent in its place.
        emit rowActivated(currentIndex(), QPoint(-1, -1));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void RowListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Looked up before the base class handles the release, so it is the row that was under the
    // pointer at that moment.
    const QModelIndex index = indexAt(pos);
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        emit rowActivated(index, pos);
}

void RowListView::focusInEvent(QFocusEvent* event)
{
    // Gives the keyboard a row to start from, as Enter does nothing here without a current one.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    QListView::focusInEvent(event);
}

void paintRowDivider(QPainter& painter, const QRect& row, bool lastRow)
{
    if (lastRow)
        return;
    // QRect::bottom() is the last pixel line inside the row: a row at 0 with height 40 gets its
    // divider at y = 39.
    painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), theme::currentTheme().colors.outlineVariant);
}

void paintRowFocus(QPainter& painter, const QRect& row, bool focused)
{
    if (!focused)
        return;
    painter.save();
    painter.setPen(QPen(theme::currentTheme().colors.primary, 2));
    painter.setBrush(Qt::NoBrush);
    // For a row of 100 by 40 the path runs from (1, 1) to (98, 38). The 2-wide pen then ends at
    // 39, which leaves the divider's line clear.
    painter.drawRect(QRectF(row).adjusted(1, 1, -2, -2));
    painter.restore();
}

} // namespace qm::ui
