/*
 * Draws small one-colour vector symbols into a caller's rectangle. paintGlyph() maps a 24-unit
 * grid onto that rectangle and draw() picks the shapes for one symbol, building paths with the
 * small helpers and handing them to fill() or stroke(). Those two pass the colour themselves, so
 * the painter's own pen and brush play no part. Details inside solid shapes are subtracted from
 * the path rather than painted over, so the background shows through them.
 */
#include "shared/widgets/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace qm::ui {

namespace {

// Every glyph is drawn in a 24 x 24 box, then scaled into the rect.
QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

// Closing joins the last point to the first, so callers list each corner once.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(points)));
    p.closeSubpath();
    return p;
}

QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal r = 0)
{
    QPainterPath p;
    if (r > 0)
        p.addRoundedRect(QRectF(x, y, w, h), r, r);
    else
        p.addRect(QRectF(x, y, w, h));
    return p;
}

void fill(QPainter& p, const QPainterPath& path, const QColor& c)
{
    p.fillPath(path, c);
}

// The width is in grid units and grows with the painter's scale: 2 units come out 4 pixels wide
// when a glyph fills a 48-pixel square.
void stroke(QPainter& p, const QPainterPath& path, const QColor& c, qreal width = 2)
{
    QPen pen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(path, pen);
}

// Leaves the path open. The first point only sets the start, since a lineTo() there would draw a
// line from the origin.
QPainterPath line(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            p.moveTo(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    return p;
}

// Expects a painter already scaled to the grid. There is no default case, so an enumerator without
// its own case would draw nothing.
void draw(QPainter& p, Glyph g, const QColor& c)
{
    switch (g) {
    case Glyph::playCircle:
        fill(p, circle(12, 12, 10).subtracted(polygon({{10, 7.5}, {16, 12}, {10, 16.5}})), c);
        break;
    case Glyph::pauseCircle:
        // The bars span 8.5 to 11 and 13 to 15.5, even about the centre at 12.
        fill(p, circle(12, 12, 10).subtracted(rect(8.5, 7.5, 2.5, 9)).subtracted(rect(13, 7.5, 2.5, 9)), c);
        break;
    case Glyph::playCircleOutline:
        // Radius 9 plus half the 2-unit stroke reaches 10, the radius of the filled circle.
        stroke(p, circle(12, 12, 9), c);
        fill(p, polygon({{10, 8}, {15.5, 12}, {10, 16}}), c);
        break;
    case Glyph::pauseCircleOutline:
        stroke(p, circle(12, 12, 9), c);
        fill(p, rect(9, 8, 2, 8), c);
        fill(p, rect(13, 8, 2, 8), c);
        break;
    case Glyph::pause:
        fill(p, rect(6, 5, 4, 14), c);
        fill(p, rect(14, 5, 4, 14), c);
        break;
    case Glyph::play:
        fill(p, polygon({{8, 5}, {19, 12}, {8, 19}}), c);
        break;
    case Glyph::stop:
        fill(p, rect(6, 6, 12, 12, 1.5), c);
        break;
    case Glyph::errorOutline:
        stroke(p, circle(12, 12, 9), c);
        fill(p, rect(11, 7, 2, 6.5), c);
        fill(p, circle(12, 16.5, 1.2), c);
        break;
    case Glyph::subItemArrow:
        stroke(p, line({{6, 4}, {6, 14}, {18, 14}}), c);
        stroke(p, line({{14, 10}, {18, 14}, {14, 18}}), c);
        break;
    case Glyph::moveToColumn:
        stroke(p, line({{14, 5}, {5, 5}, {5, 19}, {14, 19}}), c);
        stroke(p, line({{10, 12}, {20, 12}}), c);
        stroke(p, line({{16.5, 8.5}, {20, 12}, {16.5, 15.5}}), c);
        break;
    case Glyph::reply: {
        QPainterPath path;
        path.moveTo(20, 18);
        path.cubicTo(19, 12, 15, 10, 9, 10);
        stroke(p, path, c);
        stroke(p, line({{13, 5.5}, {8.5, 10}, {13, 14.5}}), c);
        break;
    }
    case Glyph::person: {
        fill(p, circle(12, 8, 4), c);
        QPainterPath body;
        body.moveTo(4, 20);
        // With both control points at y = 14 the shoulders peak at 15.5, which leaves 3.5 units
        // below the head.
        body.cubicTo(4, 14, 20, 14, 20, 20);
        body.closeSubpath();
        fill(p, body, c);
        break;
    }
    case Glyph::work:
        fill(p, rect(3, 7, 18, 13, 2).subtracted(rect(3, 12, 18, 1.5)), c);
        stroke(p, line({{9, 7}, {9, 4.5}, {15, 4.5}, {15, 7}}), c, 1.8);
        break;
    case Glyph::clock:
        stroke(p, circle(12, 12, 9), c);
        stroke(p, line({{12, 7}, {12, 12}, {15.5, 14}}), c);
        break;
    case Glyph::hourglass:
        stroke(p, line({{6, 3}, {18, 3}}), c);
        stroke(p, line({{6, 21}, {18, 21}}), c);
        stroke(p, line({{7, 3}, {7, 7}, {12, 12}, {7, 17}, {7, 21}}), c, 1.8);
        stroke(p, line({{17, 3}, {17, 7}, {12, 12}, {17, 17}, {17, 21}}), c, 1.8);
        fill(p, polygon({{9, 19}, {12, 15.5}, {15, 19}}), c);
        break;
    case Glyph::tree:
        fill(p, rect(2, 3, 7, 6, 1), c);
        fill(p, rect(15, 3, 7, 6, 1), c);
        fill(p, rect(15, 15, 7, 6, 1), c);
        stroke(p, line({{9, 6}, {15, 6}}), c, 1.8);
        // Branches off the middle of the upper link and ends at half the height of the lower node.
        stroke(p, line({{12, 6}, {12, 18}, {15, 18}}), c, 1.8);
        break;
    case Glyph::calendar:
        stroke(p, rect(4, 5, 16, 15, 2), c);
        fill(p, rect(4, 5, 16, 4, 1), c);
        stroke(p, line({{8, 3}, {8, 6}}), c);
        stroke(p, line({{16, 3}, {16, 6}}), c);
        fill(p, rect(7, 12, 3, 3), c);
        break;
    case Glyph::timer:
        stroke(p, circle(12, 13.5, 7.5), c);
        stroke(p, line({{9.5, 3}, {14.5, 3}}), c);
        stroke(p, line({{12, 13.5}, {12, 9}}), c);
        break;
    case Glyph::business:
        // The last cut, from y = 16 to 21, reaches the wall's lower edge, so it opens at the
        // ground like a door.
        fill(p, rect(3, 4, 10, 17).subtracted(rect(5.5, 7, 2, 2)).subtracted(rect(8.5, 7, 2, 2))
                    .subtracted(rect(5.5, 11, 2, 2)).subtracted(rect(8.5, 11, 2, 2))
                    .subtracted(rect(6.5, 16, 3, 5)), c);
        fill(p, rect(13, 9, 8, 12).subtracted(rect(15.5, 12, 3, 2)).subtracted(rect(15.5, 16, 3, 2)), c);
        break;
    case Glyph::raisedHand: {
        QPainterPath hand;
        hand.addRoundedRect(QRectF(7, 10, 11, 11), 4, 4);
        // The middle finger starts one unit higher, at 2.5. Comparing with 10.0 is exact because x
        // takes that same literal.
        for (qreal x : {7.0, 10.0, 13.0})
            hand.addRoundedRect(QRectF(x, 3.5 + (x == 10.0 ? -1 : 0), 2.6, 10), 1.3, 1.3);
        hand.addRoundedRect(QRectF(15.5, 5, 2.6, 9), 1.3, 1.3);
        hand.addRoundedRect(QRectF(3.5, 11, 6, 2.6), 1.3, 1.3);
        fill(p, hand.simplified(), c);
        break;
    }
    case Glyph::checkCircle: {
        // subtracted() works on areas, and an open line has none, so the tick is first turned into
        // the outline of a 2.2-unit stroke.
        QPainterPathStroker stroker;
        stroker.setWidth(2.2);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        fill(p, circle(12, 12, 10).subtracted(stroker.createStroke(line({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}))), c);
        break;
    }
    case Glyph::robot:
        fill(p, rect(5, 8, 14, 11, 3).subtracted(circle(9.5, 13, 1.6)).subtracted(circle(14.5, 13, 1.6)), c);
        stroke(p, line({{12, 8}, {12, 4.5}}), c, 1.6);
        fill(p, circle(12, 4, 1.5), c);
        fill(p, rect(2.5, 11.5, 2, 4, 1), c);
        fill(p, rect(19.5, 11.5, 2, 4, 1), c);
        break;
    case Glyph::arrowCircleRight:
        fill(p, circle(12, 12, 10).subtracted(polygon({{12, 7}, {17, 12}, {12, 17}, {12, 13.5}, {7, 13.5},
                                                       {7, 10.5}, {12, 10.5}})),
             c);
        break;
    case Glyph::lock:
        fill(p, rect(5, 10, 14, 11, 2).subtracted(circle(12, 15.5, 1.6)), c);
        stroke(p, line({{8, 10}, {8, 7}}), c);
        stroke(p, line({{16, 10}, {16, 7}}), c);
        {
            // Joins the tops of the two legs at y = 7 and peaks at about y = 3.
            QPainterPath arc;
            arc.moveTo(8, 7);
            arc.cubicTo(8, 1.7, 16, 1.7, 16, 7);
            stroke(p, arc, c);
        }
        break;
    case Glyph::moreHoriz:
        for (qreal x : {6.0, 12.0, 18.0})
            fill(p, circle(x, 12, 2), c);
        break;
    case Glyph::add:
        stroke(p, line({{12, 5}, {12, 19}}), c);
        stroke(p, line({{5, 12}, {19, 12}}), c);
        break;
    case Glyph::mic: {
        fill(p, rect(9, 3, 6, 11, 3), c);
        QPainterPath cup;
        cup.moveTo(6, 11);
        // The curve's lowest point is y = 17, where the stem below starts.
        cup.cubicTo(6, 19, 18, 19, 18, 11);
        stroke(p, cup, c, 1.8);
        stroke(p, line({{12, 17}, {12, 21}}), c, 1.8);
        break;
    }
    case Glyph::check:
        stroke(p, line({{5, 12.5}, {10, 17.5}, {19, 7}}), c, 2.2);
        break;
    case Glyph::close:
        stroke(p, line({{6, 6}, {18, 18}}), c, 2.2);
        stroke(p, line({{18, 6}, {6, 18}}), c, 2.2);
        break;
    case Glyph::shuffle:
        stroke(p, line({{4, 17}, {9, 17}, {15, 7}, {20, 7}}), c, 1.8);
        // The second strand is drawn in two pieces that stop short of the centre, so the first one
        // seems to pass over it.
        stroke(p, line({{4, 7}, {9, 7}, {11, 10.5}}), c, 1.8);
        stroke(p, line({{13, 13.5}, {15, 17}, {20, 17}}), c, 1.8);
        stroke(p, line({{17.5, 4.5}, {20, 7}, {17.5, 9.5}}), c, 1.8);
        stroke(p, line({{17.5, 14.5}, {20, 17}, {17.5, 19.5}}), c, 1.8);
        break;
    case Glyph::repeat:
        stroke(p, line({{5, 12}, {5, 8}, {19, 8}}), c, 1.8);
        stroke(p, line({{16, 5}, {19, 8}, {16, 11}}), c, 1.8);
        stroke(p, line({{19, 12}, {19, 16}, {5, 16}}), c, 1.8);
        stroke(p, line({{8, 13}, {5, 16}, {8, 19}}), c, 1.8);
        break;
    case Glyph::send:
        fill(p, polygon({{3, 20}, {21, 12}, {3, 4}, {3, 10}, {15, 12}, {3, 14}}), c);
        break;
    case Glyph::refresh: {
        QPainterPath arc;
        // arcMoveTo() sets the start on the circle; without it arcTo() would draw a line there
        // from the origin. Angles run counterclockwise from three o'clock, so 60 plus 300 ends at
        // 360 and leaves the arc open from 0 to 60 degrees.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        stroke(p, arc, c, 2);
        fill(p, polygon({{14, 3}, {19.5, 5}, {15.5, 9.5}}), c);
        break;
    }
    }
}

} // namespace

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& r, const QColor& color)
{
    // The saved state brings back the caller's transform and render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The move comes before the scaling so that the offset stays in the caller's units: with a
    // 48-unit square at (10, 10), grid point (12, 12) lands on (34, 34). A rectangle that isn't
    // square stretches the glyph.
    painter.translate(r.topLeft());
    painter.scale(r.width() / 24.0, r.height() / 24.0);
    draw(painter, glyph, color);
    painter.restore();
}

} // namespace qm::ui
