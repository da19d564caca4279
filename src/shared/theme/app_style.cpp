/*
 * Paints check boxes, radio buttons and panel frames in the current theme's colours and passes
 * other primitives to QProxyStyle. Colours and states are read afresh on each call, and nothing is
 * kept between calls. Each painted branch saves and restores the caller's painter, which the
 * helpers rely on because they leave its pen and brush changed.
 */
#include "shared/theme/app_style.h"

#include "shared/theme/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace qm::theme {

namespace {

// The tick of a ticked box, in a box of side 1.
void drawTick(QPainter* painter, const QRectF& box, const QColor& color, qreal width)
{
    // Points are fractions of the box: with side 16 at the origin the tick runs from (3.52, 8.32)
    // through (6.72, 11.52) to (12.48, 4.8).
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    painter->setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
}

// The indicator's square, centred in its rect, a pixel in from its edges.
QRectF indicatorBox(const QRect& rect)
{
    // A rect 18 wide and 24 high gives a box of side 16, 1 from the sides and 4 from the top and
    // bottom.
    const qreal side = std::min(rect.width(), rect.height()) - 2;
    QRectF box(0, 0, side, side);
    // The centre comes from a QRectF because QRect::center rounds to whole pixels.
    box.moveCenter(QRectF(rect).center());
    return box;
}

} // namespace

AppStyle::AppStyle() : QProxyStyle() {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const ColorScheme& c = currentTheme().colors;
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & State_On;
    const bool partly = option->state & State_NoChange;
    // Disabled marks are the text colour at low opacity, as disabled text is.
    const QColor mark = enabled ? c.primary : withAlpha(c.onSurface, 0.38);
    // Used for the outline of unticked marks; mark is for ticked ones.
    const QColor edge = enabled ? c.onSurfaceVariant : withAlpha(c.onSurface, 0.38);
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = indicatorBox(option->rect);
        const qreal side = box.width();
        if (on || partly) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(mark);
            painter->drawRoundedRect(box, 2, 2);
            const QColor ink = enabled ? c.onPrimary : c.surface;
            // The partial state is tested first, so it draws a dash even if the on state is set as
            // well.
            if (partly) {
                painter->setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
                painter->drawLine(QPointF(box.left() + side * 0.25, box.center().y()),
                                  QPointF(box.right() - side * 0.25, box.center().y()));
            } else {
                // A side of 16 gives a stroke of 2; below 12.8 the minimum of 1.6 applies.
                drawTick(painter, box, ink, std::max<qreal>(1.6, side / 8));
            }
        } else {
            painter->setPen(QPen(edge, 2));
            painter->setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its path, so an inset of 1 keeps the stroke inside
            // the box and its outer edge level with a filled one.
            painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        }
        // Without a widget no focus ring is drawn, whatever the option says.
        if (option->state & State_HasFocus && widget && widget->hasFocus()) {
            painter->setPen(QPen(withAlpha(c.primary, 0.5), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
        }
        painter->restore();
        return;
    }
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF ring = indicatorBox(option->rect);
        const qreal side = ring.width();
        painter->setPen(QPen(on ? mark : edge, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(ring.adjusted(1, 1, -1, -1));
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(mark);
            // The radii are a quarter of the side, so a ring of 16 gets a dot 8 across.
            painter->drawEllipse(ring.center(), side * 0.25, side * 0.25);
        }
        painter->restore();
        return;
    }
    // Sunken frames, frames of zero line width and scroll areas fail the test and keep the base
    // style's drawing.
    case PE_Frame:
        // A styled panel (a card): its edge in the theme's outline colour.
        if (auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            frame && !(frame->state & State_Sunken) && frame->lineWidth > 0 && widget && widget->inherits("QFrame") &&
            !widget->inherits("QAbstractScrollArea")) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(c.outlineVariant, 1));
            painter->setBrush(Qt::NoBrush);
            // Half a pixel in, the 1-wide line covers the outermost pixels instead of straddling
            // the rect's edge.
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter->restore();
            return;
        }
        break;
    default:
        break;
    }
    // Reached by elements not handled above and by frames that failed the test; the handled cases
    // return first, so they are not painted twice.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace qm::theme
