/*
 * Turns a left release or an activating key into one call of the stored callback.
 */
#include "shared/widgets/tap_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qm::ui {

TapFrame::TapFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TapFrame::mouseReleaseEvent(QMouseEvent* event)
{
    // The release arrives even after the pointer has left the frame, so dragging off before
    // letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
    event->accept();
}

void TapFrame::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onTap_) {
        onTap_();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace qm::ui
