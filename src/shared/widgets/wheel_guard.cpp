#include "shared/widgets/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace qm::ui {

namespace {

// The value field the widget is, or is part of (a spin box's or an editable
// combo's line edit), up to its window.
QWidget* valueFieldOf(QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            return w;
        if (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w))
            return w;
    }
    return nullptr;
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return guardWheel(watched, event); }
};

} // namespace

bool guardWheel(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    // A field that takes the focus from the wheel (Qt gives combo boxes and
    // spin boxes that policy) would have it before any filter sees the
    // wheel, and then change its value: it takes the focus by a click or
    // Tab only.
    if (event->type() == QEvent::Polish) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->focusPolicy() == Qt::WheelFocus && valueFieldOf(w) == w)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    QWidget* field = valueFieldOf(static_cast<QWidget*>(watched));
    if (!field || field->hasFocus())
        return false;
    // The page gets the wheel as if the field were not there: up the parents
    // until one takes it (a sent wheel event does not travel on its own).
    auto* wheel = static_cast<QWheelEvent*>(event);
    for (QWidget* page = field->parentWidget(); page; page = page->parentWidget()) {
        QWheelEvent passed(page->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                           wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                           wheel->inverted(), wheel->source());
        passed.ignore();
        QCoreApplication::sendEvent(page, &passed);
        if (passed.isAccepted() || page->isWindow())
            break;
    }
    return true;
}

void installWheelGuard()
{
    const QString name = QStringLiteral("qmWheelGuard");
    if (!qApp || qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* guard = new WheelGuard(qApp);
    guard->setObjectName(name);
    qApp->installEventFilter(guard);
}

} // namespace qm::ui
