/*
 * Watches the whole application's events and turns back gestures in one window into a call of
 * onBack_. The filter first narrows events to widgets of the view's current window, then decides
 * by event type and by how far the key has travelled. The Meta shortcut is taken at the first
 * widget that sees it, while Escape, Alt+Left and F5 count only at the window itself.
 */
#include "shared/navigation/back_shortcut.h"

#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace qm {

bool isBackShortcut(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    // The keypad modifier is not among the excluded ones, so the keypad's Enter passes.
    return (mods & Qt::MetaModifier) && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool isLeaveKey(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    // Arrow keys can carry the keypad modifier; with it left in, the exact comparisons below would
    // fail.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Escape && mods == Qt::NoModifier)
        || (event.key() == Qt::Key_Left && mods == Qt::AltModifier);
}

BackShortcut::BackShortcut(QWidget* view, std::function<void()> onBack, QObject* parent)
    : QObject(parent)
    , view_(view)
    , onBack_(std::move(onBack))
{
    qApp->installEventFilter(this);
}

BackShortcut::~BackShortcut()
{
    // qApp is null once the application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool BackShortcut::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // An application filter also sees objects that are not widgets; the cast below relies on this
    // test.
    if ((type != QEvent::KeyPress && type != QEvent::MouseButtonPress) || !view_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* window = view_->window();
    if (widget->window() != window)
        return false;
    if (type == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton || ui::BottomSheet::current(window))
            return false;
    } else {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // The copy sent by refreshUnderPointer climbs back to the window if no widget takes it;
        // redelivering_ keeps that arrival from starting another round.
        if (widget == window && key.key() == Qt::Key_F5 && !redelivering_)
            return refreshUnderPointer(window, key);
        if (!isBackShortcut(key)) {
            // A key press travels from the focused widget up to the window
            // until one takes it: only one that reached the window is ours.
            if (widget != window || !isLeaveKey(key) || ui::BottomSheet::current(window))
                return false;
            if (key.key() == Qt::Key_Escape && SnackBar::current(window))
                return false; // the message takes it first
        }
    }
    if (onBack_)
        onBack_();
    return true;
}

bool BackShortcut::refreshUnderPointer(QWidget* window, const QKeyEvent& key)
{
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (!under || under->window() != window || ui::BottomSheet::current(window))
        return false;
    QWidget* target = under;
    // Climbs from the widget under the pointer to the nearest enabled one whose policy includes
    // click focus. StrongFocus contains that bit, TabFocus does not. Reaching the window means
    // there is no target.
    while (target && target != window && !((target->focusPolicy() & Qt::ClickFocus) && target->isEnabled()))
        target = target->parentWidget();
    if (!target || target == window)
        return false;
    target->setFocus(Qt::MouseFocusReason);
    QKeyEvent again(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    redelivering_ = true;
    QCoreApplication::sendEvent(target, &again);
    redelivering_ = false;
    // The original key stops here whether or not the target took the copy.
    return true;
}

QWidget* wrapWithBackShortcut(QWidget* child, std::function<void()> onBack)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("backShortcut"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    // Owned by the view, so the filter is removed when the view is destroyed.
    new BackShortcut(view, std::move(onBack), view);
    return view;
}

} // namespace qm
