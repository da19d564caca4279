// The column header's half of a column reorder: a press on the header that
// moves past the platform's drag distance starts a reorder, the moves follow
// the pointer and the release ends it (Escape cancels); a click on a page dot
// asks for that page. The page shows the
// overlay and sends the move (BoardDetailView).
#include "features/boards/widgets/board_column.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace qm::boards {

void BoardColumnWidget::mousePressEvent(QMouseEvent* event)
{
    if (headerRect().contains(event->position().toPoint())) {
        if (const auto tip = lockTooltip())
            QToolTip::showText(event->globalPosition().toPoint(), *tip, this);
        // Viewers' headers do not answer a drag.
        if (inputs_.canEdit && event->button() == Qt::LeftButton)
            headerPress_ = event->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void BoardColumnWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->globalPosition().toPoint();
    if (reordering_) {
        emit reorderMoved(at);
        return;
    }
    if (headerPress_ && (event->buttons() & Qt::LeftButton)
        && (at - *headerPress_).manhattanLength() >= QApplication::startDragDistance()) {
        reordering_ = true;
        headerPress_.reset();
        // Escape reaches the column wherever the focus was.
        grabKeyboard();
        emit reorderStarted(inputs_.column->id, at);
        emit reorderMoved(at);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void BoardColumnWidget::mouseReleaseEvent(QMouseEvent* event)
{
    headerPress_.reset();
    if (reordering_ && event->button() == Qt::LeftButton) {
        endReorder(false);
        return;
    }
    if (event->button() == Qt::LeftButton)
        if (const auto page = dotAt(event->position().toPoint())) {
            emit pageChosen(*page);
            return;
        }
    QWidget::mouseReleaseEvent(event);
}

void BoardColumnWidget::keyPressEvent(QKeyEvent* event)
{
    if (reordering_ && event->key() == Qt::Key_Escape) {
        endReorder(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

void BoardColumnWidget::endReorder(bool cancelled)
{
    reordering_ = false;
    releaseKeyboard();
    emit reorderEnded(cancelled);
}

} // namespace qm::boards
