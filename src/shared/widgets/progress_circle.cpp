/*
 * Draws a three-quarter arc whose start angle is stored by a repeating one-second run, each step
 * asking for a repaint.
 */
#include "shared/widgets/progress_circle.h"

#include "shared/widgets/view_helpers.h"

#include <QPainter>

namespace qm::ui {

ProgressCircle::ProgressCircle(int diameter, qreal stroke, QColor color, QWidget* parent)
    : QWidget(parent)
    , diameter_(diameter)
    , stroke_(stroke)
    , color_(color)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::runWhileShown(this, 0.0, 360.0, 1000, [this](qreal angle) {
        angle_ = angle;
        update();
    });
}

void ProgressCircle::setColor(const QColor& color)
{
    color_ = color;
    update();
}

QColor ProgressCircle::color() const
{
    return color_.isValid() ? color_ : palette().color(QPalette::Highlight);
}

void ProgressCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color(), stroke_, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // A pen is centred on its path, so half the stroke is kept free on each side: diameter 16 with
    // stroke 2 gives a 14 by 14 square.
    const qreal inset = stroke_ / 2.0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus makes it turn
    // clockwise, so 90 degrees becomes -1440.
    p.drawArc(r, int(-angle_ * 16), 270 * 16);
}

} // namespace qm::ui
