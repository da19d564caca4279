#include "shared/navigation/back_shortcut.h"

#include <QApplication>
#include <QKeyEvent>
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
    return (mods & Qt::MetaModifier) && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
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
    if (qApp)
        qApp->removeEventFilter(this);
}

bool BackShortcut::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !view_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != view_->window())
        return false;
    if (!isBackShortcut(*static_cast<QKeyEvent*>(event)))
        return false;
    if (onBack_)
        onBack_();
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
    new BackShortcut(view, std::move(onBack), view);
    return view;
}

} // namespace qm
