/*
 * Applies the theme's style to a button and handles Enter and Return itself.
 */
#include "shared/widgets/push_button.h"

#include <QKeyEvent>

namespace qm::ui {

PushButton::PushButton(const QString& text, theme::ButtonKind kind, QWidget* parent)
    : QPushButton(text, parent)
{
    theme::styleButton(this, kind);
    setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is ignored. The event is accepted
    // even on a repeat, so it does not travel on to a parent.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (isEnabled() && !event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace qm::ui
