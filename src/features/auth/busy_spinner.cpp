/*
 * Draws a three-quarter arc that a timer turns while the widget is shown; showing starts the timer
 * and hiding stops it, so a hidden spinner asks for no repaints.
 */
#include "features/auth/busy_spinner.h"

#include <QPainter>

namespace qm {

BusySpinner::BusySpinner(int diameter, qreal stroke, QColor color, QWidget* parent)
    : QWidget(parent), stroke_(stroke), color_(std::move(color))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Six degrees per 16 ms tick is a full turn in 60 ticks, just under a second.
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, stroke_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Half the pen width and half a pixel more keep the stroke's smoothed edge inside the widget.
    const qreal m = stroke_ / 2 + 0.5;
    p.drawArc(QRectF(rect()).adjusted(m, m, -m, -m), -angle_ * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent* event)
{
    timer_.start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

} // namespace qm
