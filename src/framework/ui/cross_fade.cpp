/*
 * Fades out a picture of a widget's old look over its new one. start() builds the overlay as a
 * child of the target, raised above its siblings, and animates its opacity from 1 to 0; each step
 * goes through setOpacity(), which asks for a repaint. The overlay owns the animation, so its
 * deletion at the end frees both.
 */
#include "framework/ui/cross_fade.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace qm::ui {

CrossFade::CrossFade(QWidget* target, QPixmap before)
    : QWidget(target)
    , before_(std::move(before))
{
    setObjectName(QStringLiteral("crossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    raise();
    show();
}

QPixmap CrossFade::snapshot(QWidget* target)
{
    // A null picture from here makes start() return null, so a hidden or empty target simply
    // changes without a fade.
    if (!target || !target->isVisible() || target->size().isEmpty())
        return {};
    return target->grab();
}

QPropertyAnimation* CrossFade::start(QWidget* target, const QPixmap& before, int durationMs)
{
    if (!target || before.isNull() || durationMs <= 0 || !target->isVisible())
        return nullptr;
    auto* overlay = new CrossFade(target, before);
    auto* animation = new QPropertyAnimation(overlay, "opacity", overlay);
    animation->setObjectName(QStringLiteral("crossFadeAnimation"));
    animation->setDuration(durationMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(animation, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    animation->start();
    return animation;
}

void CrossFade::setOpacity(qreal value)
{
    opacity_ = value;
    update();
}

void CrossFade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(opacity_);
    p.drawPixmap(rect(), before_);
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event)
{
    // A child widget is not resized with its parent, so the overlay has to follow it by hand.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace qm::ui
