#include "shared/navigation/back_shortcut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qm {

bool isBackShortcut(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    return (mods & Qt::MetaModifier) && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

BackShortcut::BackShortcut(QWidget* window, std::function<void()> onBack, QObject* parent)
    : QObject(parent)
    , window_(window)
    , onBack_(std::move(onBack))
{
    qApp->installEventFilter(this);
}

BackShortcut::~BackShortcut()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool BackShortcut::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !window_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_.data())
        return false;
    if (!isBackShortcut(*static_cast<QKeyEvent*>(event)))
        return false;
    if (onBack_)
        onBack_();
    return true;
}

} // namespace qm
