/*
 * Draws a three-quarter ring that a timer turns. The timer runs only between the show and hide
 * events, so a hidden indicator asks for no repaints; each tick moves the angle and paintEvent
 * draws from it.
 */
#include "shared/circular_progress.h"

#include <QPainter>
#include <QTimer>

namespace qm {

CircularProgress::CircularProgress(int diameter, qreal strokeWidth, QWidget* parent)
    : QWidget(parent), stroke_(strokeWidth), timer_(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        // 6 degrees each 16 ms make a full turn in 60 ticks, about a second.
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

void CircularProgress::setColor(const QColor& color)
{
    color_ = color;
    update();
}

QColor CircularProgress::color() const
{
    // Looked up at each paint, so a changed palette shows without setColor.
    return color_.isValid() ? color_ : palette().color(QPalette::Highlight);
}

void CircularProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color(), stroke_);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // The pen is centred on the arc, so without the inset half the stroke would be cut off at the
    // edges.
    const qreal inset = stroke_ / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt's angles run counter-clockwise in sixteenths of a degree.
    p.drawArc(box, -angle_ * 16, 270 * 16);
}

void CircularProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void CircularProgress::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
}

} // namespace qm
