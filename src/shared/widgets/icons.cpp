/*
 * Draws one-colour icons as vectors and offers them for three uses: straight onto a painter, as a
 * QIcon, and as a small widget. paintIcon() maps a 24-unit grid onto the target and paintOnGrid()
 * draws the shapes; the icon engine and IconView both end there, unless the view holds a
 * ready-made QIcon. The engine and the view also keep a theme role beside the colour and look the
 * colour up when they paint. Shapes either go through fill() and stroke(), which bring their own
 * colour, or use the pen and brush that paintOnGrid() sets first.
 */
#include "shared/widgets/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace qm::ui {

namespace {

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

// The closing edge is invisible in a fill but matters when the shape is stroked, as the funnel
// outline is: without it the side from the last corner to the first would be missing.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(points)));
    p.closeSubpath();
    return p;
}

// A radius of 0 takes the plain rectangle; the radius is in grid units, like the sides.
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

// Uses a pen of its own, so it draws the same after a case has set the painter to no pen. The
// width scales with the grid: 2 units are 4 pixels in a 48-pixel icon.
void stroke(QPainter& p, const QPainterPath& path, const QColor& c, qreal width = 2)
{
    QPen pen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(path, pen);
}

// The path stays open, so a stroke gets round caps at both ends. The first point has to be a
// moveTo(), as a fresh path starts at the origin and would gain a stray line from there.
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

// The outline of a round-capped stroke along `path`, for cutting it out of a
// filled shape.
QPainterPath cutStroke(const QPainterPath& path, qreal width)
{
    // Cutting with subtracted() needs an area, which an open line doesn't have; the stroker
    // supplies one as wide as the line should look.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// The bell of the notification icons, in the painter's pen.
void drawBell(QPainter& p)
{
    // Starts at the left end of the rim, runs along it, climbs the right side to the top at (12,
    // 5) and comes down the left as its mirror image. drawPath() would also fill the bell, so the
    // caller must have no brush set.
    QPainterPath bell;
    bell.moveTo(5.5, 17);
    bell.lineTo(18.5, 17);
    bell.cubicTo(17, 15.5, 17, 14, 17, 11);
    bell.cubicTo(17, 7.5, 15, 5, 12, 5);
    bell.cubicTo(9, 5, 7, 7.5, 7, 11);
    bell.cubicTo(7, 14, 7, 15.5, 5.5, 17);
    p.drawPath(bell);
    p.drawLine(QPointF(12, 3), QPointF(12, 5));
    // drawArc() counts in sixteenths of a degree. From nine o'clock a positive sweep of 180
    // degrees passes through the bottom, which gives the lower half of the clapper's circle.
    p.drawArc(QRectF(10, 17.5, 4, 4), 180 * 16, 180 * 16);
}

// Drawing happens on a 24-unit grid scaled into the rect.
// A ring with a stroke from `lineTop` to `lineBottom` and a dot at `dotY`: the
// exclamation mark (dot below) and the information mark (dot above).
void circledMark(QPainter& p, const QColor& color, qreal lineTop, qreal lineBottom, qreal dotY)
{
    // The ring and the line need the outline pen and no brush. The dot then switches to a brush
    // without a pen and nothing switches back, so whatever a caller draws afterwards must set its
    // own pen.
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, lineTop), QPointF(12, lineBottom));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, dotY), 1.25, 1.25);
}

// Expects a painter already scaled to the 24-unit grid. Cases may leave the pen, brush or both
// changed, so the caller has to save and restore the painter. Pen and brush are set afresh on
// entry, which also lets a case call this function again for another icon. An icon without a case
// draws nothing.
void paintOnGrid(QPainter& p, Icon icon, const QColor& color)
{
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::errorOutline:
        // The line runs from 7.5 to 13 with the dot at 16.5; the information mark has these
        // heights mirrored about y = 12, at 16.5, 11 and 7.5.
        circledMark(p, color, 7.5, 13, 16.5);
        break;
    case Icon::warning: {
        QPainterPath triangle;
        // The first corner is repeated at the end because addPolygon() doesn't close the shape.
        triangle.addPolygon(QPolygonF({QPointF(12, 2.5), QPointF(22.5, 20.5), QPointF(1.5, 20.5), QPointF(12, 2.5)}));
        fill(p, triangle.subtracted(rect(11, 9, 2, 6.5)).subtracted(circle(12, 17.5, 1.2)), color);
        break;
    }
    case Icon::calendar:
        stroke(p, rect(4, 5, 16, 15, 2), color);
        // Painted over the upper part of the outlined page as its solid header.
        fill(p, rect(4, 5, 16, 4, 1), color);
        stroke(p, line({{8, 3}, {8, 6}}), color);
        stroke(p, line({{16, 3}, {16, 6}}), color);
        fill(p, rect(7, 12, 3, 3), color);
        break;
    case Icon::timer:
        // The circle sits 1.5 units below the centre of the grid to leave room for the button: its
        // outer edge starts at y = 5, while the button's stroke ends at 4.
        stroke(p, circle(12, 13.5, 7.5), color);
        stroke(p, line({{9.5, 3}, {14.5, 3}}), color);
        stroke(p, line({{12, 13.5}, {12, 9}}), color);
        break;
    case Icon::check: {
        // A copy of the pen, widened, keeps the colour and the round ends.
        QPen thick = pen;
        thick.setWidthF(2.6);
        p.setPen(thick);
        p.drawPolyline(QPolygonF({QPointF(4.5, 12.5), QPointF(9.5, 17.5), QPointF(19.5, 6.5)}));
        break;
    }
    case Icon::verified: {
        // A twelve-point seal with a check cut out of it.
        QPainterPath seal;
        // Corners alternate between radius 10.5 and 8.6 at steps of 15 degrees, so 24 corners make
        // twelve points. The first lies at (22.5, 12) and the second at about (20.3, 14.2).
        for (int i = 0; i < 24; ++i) {
            const double r = (i % 2 == 0) ? 10.5 : 8.6;
            const double a = i * std::numbers::pi / 12.0;
            const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
            // The first corner must move rather than draw, or the seal would start with a line
            // from the origin.
            i == 0 ? seal.moveTo(pt) : seal.lineTo(pt);
        }
        seal.closeSubpath();
        fill(p, seal.subtracted(cutStroke(line({{7.8, 12.2}, {10.8, 15.2}, {16.5, 9.2}}), 2.2)), color);
        break;
    }
    case Icon::cloudOff: {
        QPainterPath cloud;
        cloud.moveTo(7, 18.5);
        cloud.cubicTo(3.5, 18.5, 2.5, 13.5, 6, 12.5);
        cloud.cubicTo(6.5, 7.5, 13, 5.5, 16, 9.5);
        cloud.cubicTo(20.5, 9.5, 22.5, 15, 19, 17.8);
        p.drawPath(cloud);
        // The base stops at x = 15, short of the cloud's other end at (19, 17.8); the slash passes
        // through that opening near (18, 18).
        p.drawLine(QPointF(7, 18.5), QPointF(15, 18.5));
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        break;
    }
    case Icon::inbox:
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3.5, 13.5), QPointF(8.5, 13.5), QPointF(9.5, 16), QPointF(14.5, 16),
            QPointF(15.5, 13.5), QPointF(20.5, 13.5)}));
        break;
    case Icon::search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts about 6.4 units from the lens's centre, within the ring's own stroke,
        // so the two join without a gap.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case Icon::house:
        p.drawPolyline(QPolygonF({QPointF(3, 11.5), QPointF(12, 4), QPointF(21, 11.5)}));
        // The walls start at y = 9.5, where the slopes of the roof pass at x = 5.5 and x = 18.5,
        // so they meet it.
        p.drawPolyline(QPolygonF({QPointF(5.5, 9.5), QPointF(5.5, 20), QPointF(18.5, 20), QPointF(18.5, 9.5)}));
        p.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(10, 14.5), QPointF(14, 14.5), QPointF(14, 20)}));
        break;
    case Icon::chatBubble: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3.5, 4, 17, 12.5), 3, 3);
        // Starts a second subpath for the tail, whose upper side lies on the bubble's lower edge
        // at y = 16.5.
        bubble.moveTo(7, 16.5);
        bubble.lineTo(7, 20.5);
        bubble.lineTo(11.5, 16.5);
        p.drawPath(bubble.simplified());
        break;
    }
    case Icon::mailOutline:
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        // The flap's ends stay one unit inside the envelope's sides and its tip dips to y = 12.5.
        p.drawPolyline(QPolygonF({QPointF(4, 7), QPointF(12, 12.5), QPointF(20, 7)}));
        break;
    case Icon::mailFilled:
        // The envelope of the outline icon, filled out to the outer edge of
        // its 2-unit outline, with the flap cut out of it.
        fill(p, rect(2, 4.5, 20, 15, 3).subtracted(cutStroke(line({{4, 7}, {12, 12.5}, {20, 7}}), 1.8)), color);
        break;
    case Icon::bell:
        drawBell(p);
        break;
    case Icon::menu:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        break;
    case Icon::dashboard:
        // Four panes: a tall and a short one on each side.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(3, 3, 8, 10), 1, 1);
        p.drawRoundedRect(QRectF(3, 15, 8, 6), 1, 1);
        p.drawRoundedRect(QRectF(13, 3, 8, 6), 1, 1);
        p.drawRoundedRect(QRectF(13, 11, 8, 10), 1, 1);
        break;
    case Icon::add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Icon::clear:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Icon::arrowBack:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    case Icon::refresh: {
        // A circle running clockwise from just below three o'clock round to
        // the upper right, where a head points on along it.
        const QRectF ring(5, 5, 14, 14);
        QPainterPath arc;
        // A negative sweep runs clockwise: from -15 degrees it ends at -315, which is 45 degrees
        // at the upper right, about (17, 7). arcMoveTo() puts the pen on the ring first, so no
        // line leads there from the origin.
        arc.arcMoveTo(ring, -15);
        arc.arcTo(ring, -15, -300);
        p.drawPath(arc);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The first corner is the tip. It lies down and to the right of the other two, the way the
        // circle runs on at 45 degrees.
        p.drawPolygon(QPolygonF({QPointF(19.2, 9.3), QPointF(13.8, 8.5), QPointF(18.4, 3.9)}));
        break;
    }
    case Icon::playCircle:
        // The triangle is a real hole, so the icon works on any background without knowing its
        // colour.
        fill(p, circle(12, 12, 10).subtracted(polygon({{10, 7.5}, {16, 12}, {10, 16.5}})), color);
        break;
    case Icon::pauseCircle:
        fill(p, circle(12, 12, 10).subtracted(rect(8.5, 7.5, 2.5, 9)).subtracted(rect(13, 7.5, 2.5, 9)), color);
        break;
    case Icon::playCircleOutline:
        // The stroke's outer edge is at radius 9 + 1 = 10, so the outlined and the filled version
        // are equally large.
        stroke(p, circle(12, 12, 9), color);
        fill(p, polygon({{10, 8}, {15.5, 12}, {10, 16}}), color);
        break;
    case Icon::pauseCircleOutline:
        stroke(p, circle(12, 12, 9), color);
        fill(p, rect(9, 8, 2, 8), color);
        fill(p, rect(13, 8, 2, 8), color);
        break;
    case Icon::pause:
        fill(p, rect(6, 5, 4, 14), color);
        fill(p, rect(14, 5, 4, 14), color);
        break;
    case Icon::play:
        fill(p, polygon({{8, 5}, {19, 12}, {8, 19}}), color);
        break;
    case Icon::stop:
        fill(p, rect(6, 6, 12, 12, 1.5), color);
        break;
    case Icon::subItemArrow:
        stroke(p, line({{6, 4}, {6, 14}, {18, 14}}), color);
        stroke(p, line({{14, 10}, {18, 14}, {14, 18}}), color);
        break;
    case Icon::moveToColumn:
        stroke(p, line({{14, 5}, {5, 5}, {5, 19}, {14, 19}}), color);
        stroke(p, line({{10, 12}, {20, 12}}), color);
        stroke(p, line({{16.5, 8.5}, {20, 12}, {16.5, 15.5}}), color);
        break;
    case Icon::reply: {
        // The forward and reply-all icons draw this one again under a changed transform, so an
        // edit here changes all three.
        QPainterPath path;
        path.moveTo(20, 18);
        path.cubicTo(19, 12, 15, 10, 9, 10);
        stroke(p, path, color);
        stroke(p, line({{13, 5.5}, {8.5, 10}, {13, 14.5}}), color);
        break;
    }
    case Icon::attachment: {
        // One unbroken wire with three half-turns. Each arc begins on or straight above the point
        // the line before it reached; arcTo() links the two, so moving an arc's rectangle without
        // its neighbours adds a kink.
        QPainterPath clip;
        clip.moveTo(16.5, 6);
        clip.lineTo(16.5, 17.5);
        clip.arcTo(QRectF(8, 13, 8.5, 9), 0, -180);
        clip.lineTo(8, 5.5);
        clip.arcTo(QRectF(8, 2, 5.5, 6), 180, -180);
        clip.lineTo(13.5, 16.5);
        clip.arcTo(QRectF(10.5, 15, 3, 3), 0, -180);
        clip.lineTo(10.5, 7);
        stroke(p, clip, color, 1.6);
        break;
    }
    case Icon::photo:
        stroke(p, rect(3.5, 4.5, 17, 15, 2), color, 1.8);
        fill(p, polygon({{6, 17}, {10, 11.5}, {13, 15}, {15, 12.5}, {18, 17}}), color);
        break;
    case Icon::videocam:
        fill(p, rect(3, 6.5, 13, 11, 2), color);
        // Shares the edge x = 16 with the camera's body, so the two fills read as one shape.
        fill(p, polygon({{16, 10.5}, {21, 7}, {21, 17}, {16, 13.5}}), color);
        break;
    case Icon::headphones: {
        QPainterPath band;
        band.moveTo(4, 15);
        band.lineTo(4, 12);
        // Starts at the left end, (4, 12), and sweeps clockwise over the top to (20, 12); the
        // uprights on both sides run on from there to the ear cups.
        band.arcTo(QRectF(4, 4, 16, 16), 180, -180);
        band.lineTo(20, 15);
        stroke(p, band, color, 1.8);
        fill(p, rect(3, 13, 4.5, 7, 1.5), color);
        fill(p, rect(16.5, 13, 4.5, 7, 1.5), color);
        break;
    }
    case Icon::insertDriveFile:
        // The subtracted triangle marks the folded corner. Its long side runs parallel to the
        // page's slanted edge and leaves a strip about 1.4 units wide between them.
        fill(p, polygon({{6, 2.5}, {14, 2.5}, {19.5, 8}, {19.5, 21.5}, {6, 21.5}}).subtracted(
                    polygon({{13, 3.5}, {13, 9}, {18.5, 9}})), color);
        break;
    case Icon::emojiEmotions:
        stroke(p, circle(12, 12, 9), color, 1.8);
        fill(p, circle(9, 10, 1.3), color);
        fill(p, circle(15, 10, 1.3), color);
        {
            QPainterPath smile;
            smile.moveTo(8, 14);
            // The control point at 18.5 pulls the curve only halfway, so the smile's lowest point
            // is y = 16.25.
            smile.quadTo(12, 18.5, 16, 14);
            stroke(p, smile, color, 1.6);
        }
        break;
    case Icon::block:
        stroke(p, circle(12, 12, 8.5), color);
        // The ends are about 8.5 units from the centre, just on the ring's middle line.
        stroke(p, line({{6, 18}, {18, 6}}), color);
        break;
    case Icon::doneAll: {
        QPen thick = pen;
        thick.setWidthF(2.2);
        p.setPen(thick);
        p.drawPolyline(QPolygonF({QPointF(1.5, 12.5), QPointF(6.5, 17.5), QPointF(16.5, 6.5)}));
        // The second tick is the first moved 6 units to the right, with its short arm cut down so
        // that it doesn't cross the first one's long arm.
        p.drawPolyline(QPolygonF({QPointF(11, 16), QPointF(12.5, 17.5), QPointF(22.5, 6.5)}));
        break;
    }
    case Icon::download:
        stroke(p, line({{12, 4}, {12, 15}}), color);
        stroke(p, line({{7.5, 10.5}, {12, 15}, {16.5, 10.5}}), color);
        stroke(p, line({{5, 19.5}, {19, 19.5}}), color);
        break;
    case Icon::brokenImage:
        // The two halves have matching zigzag edges 3.5 units apart, for example (17, 13.5) above
        // (17, 17). That distance has to stay larger than the slanted 1.8-unit strokes or the
        // crack closes.
        stroke(p, line({{3.5, 11}, {3.5, 4.5}, {20.5, 4.5}, {20.5, 10}, {17, 13.5}, {13.5, 10}, {10, 13.5}, {6.5, 10},
                        {3.5, 13}}), color, 1.8);
        stroke(p, line({{3.5, 16.5}, {6.5, 13.5}, {10, 17}, {13.5, 13.5}, {17, 17}, {20.5, 13.5}, {20.5, 19.5},
                        {3.5, 19.5}, {3.5, 16.5}}), color, 1.8);
        break;
    case Icon::iosShare:
        stroke(p, line({{12, 3}, {12, 14}}), color);
        stroke(p, line({{8, 7}, {12, 3}, {16, 7}}), color);
        // The box stays open at the top between x = 8.5 and 15.5, where the arrow passes.
        stroke(p, line({{8.5, 10}, {5.5, 10}, {5.5, 21}, {18.5, 21}, {18.5, 10}, {15.5, 10}}), color);
        break;
    case Icon::person: {
        fill(p, circle(12, 8, 4), color);
        QPainterPath body;
        body.moveTo(4, 20);
        // Both control points are at y = 14, which brings the top of the shoulders to 15.5; the
        // head ends at 12, so a clear gap remains.
        body.cubicTo(4, 14, 20, 14, 20, 20);
        body.closeSubpath();
        fill(p, body, color);
        break;
    }
    case Icon::work:
        // The cut is as wide as the case and splits it into an upper and a lower part.
        fill(p, rect(3, 7, 18, 13, 2).subtracted(rect(3, 12, 18, 1.5)), color);
        stroke(p, line({{9, 7}, {9, 4.5}, {15, 4.5}, {15, 7}}), color, 1.8);
        break;
    case Icon::clock:
        stroke(p, circle(12, 12, 9), color);
        stroke(p, line({{12, 7}, {12, 12}, {15.5, 14}}), color);
        break;
    case Icon::hourglass:
        stroke(p, line({{6, 3}, {18, 3}}), color);
        stroke(p, line({{6, 21}, {18, 21}}), color);
        // Each side runs from cap to cap and bends in to (12, 12), so the two touch at the neck.
        stroke(p, line({{7, 3}, {7, 7}, {12, 12}, {7, 17}, {7, 21}}), color, 1.8);
        stroke(p, line({{17, 3}, {17, 7}, {12, 12}, {17, 17}, {17, 21}}), color, 1.8);
        fill(p, polygon({{9, 19}, {12, 15.5}, {15, 19}}), color);
        break;
    case Icon::tree:
        fill(p, rect(2, 3, 7, 6, 1), color);
        fill(p, rect(15, 3, 7, 6, 1), color);
        fill(p, rect(15, 15, 7, 6, 1), color);
        stroke(p, line({{9, 6}, {15, 6}}), color, 1.8);
        // Leaves the upper link at its middle, x = 12, and meets the lower node at half its
        // height, y = 18.
        stroke(p, line({{12, 6}, {12, 18}, {15, 18}}), color, 1.8);
        break;
    case Icon::business:
        // Four windows stay closed on all sides, while the door's cut ends at y = 21 together with
        // the wall and so is open below.
        fill(p, rect(3, 4, 10, 17).subtracted(rect(5.5, 7, 2, 2)).subtracted(rect(8.5, 7, 2, 2))
                    .subtracted(rect(5.5, 11, 2, 2)).subtracted(rect(8.5, 11, 2, 2))
                    .subtracted(rect(6.5, 16, 3, 5)), color);
        fill(p, rect(13, 9, 8, 12).subtracted(rect(15.5, 12, 3, 2)).subtracted(rect(15.5, 16, 3, 2)), color);
        break;
    case Icon::raisedHand: {
        QPainterPath hand;
        hand.addRoundedRect(QRectF(7, 10, 11, 11), 4, 4);
        // Three fingers 2.6 units wide at steps of 3; the middle one is raised from 3.5 to 2.5.
        // The test for 10.0 is exact, as the value comes from the same literal.
        for (qreal x : {7.0, 10.0, 13.0})
            hand.addRoundedRect(QRectF(x, 3.5 + (x == 10.0 ? -1 : 0), 2.6, 10), 1.3, 1.3);
        hand.addRoundedRect(QRectF(15.5, 5, 2.6, 9), 1.3, 1.3);
        hand.addRoundedRect(QRectF(3.5, 11, 6, 2.6), 1.3, 1.3);
        fill(p, hand.simplified(), color);
        break;
    }
    case Icon::checkCircle:
        fill(p, circle(12, 12, 10).subtracted(cutStroke(line({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}), 2.2)), color);
        break;
    case Icon::robot:
        // The eyes are holes at 9.5 and 14.5, the same distance either side of x = 12.
        fill(p, rect(5, 8, 14, 11, 3).subtracted(circle(9.5, 13, 1.6)).subtracted(circle(14.5, 13, 1.6)), color);
        stroke(p, line({{12, 8}, {12, 4.5}}), color, 1.6);
        fill(p, circle(12, 4, 1.5), color);
        fill(p, rect(2.5, 11.5, 2, 4, 1), color);
        fill(p, rect(19.5, 11.5, 2, 4, 1), color);
        break;
    case Icon::arrowCircleRight:
        fill(p, circle(12, 12, 10).subtracted(polygon({{12, 7}, {17, 12}, {12, 17}, {12, 13.5}, {7, 13.5},
                                                       {7, 10.5}, {12, 10.5}})),
             color);
        break;
    case Icon::lock:
        fill(p, rect(5, 10, 14, 11, 2).subtracted(circle(12, 15.5, 1.6)), color);
        stroke(p, line({{8, 10}, {8, 7}}), color);
        stroke(p, line({{16, 10}, {16, 7}}), color);
        {
            // Begins and ends on top of the legs drawn before it, and rises to about y = 3.
            QPainterPath arc;
            arc.moveTo(8, 7);
            arc.cubicTo(8, 1.7, 16, 1.7, 16, 7);
            stroke(p, arc, color);
        }
        break;
    case Icon::moreHoriz:
        for (qreal x : {6.0, 12.0, 18.0})
            fill(p, circle(x, 12, 2), color);
        break;
    case Icon::mic: {
        fill(p, rect(9, 3, 6, 11, 3), color);
        QPainterPath cup;
        cup.moveTo(6, 11);
        // Dips to y = 17 at its middle, exactly where the stand begins.
        cup.cubicTo(6, 19, 18, 19, 18, 11);
        stroke(p, cup, color, 1.8);
        stroke(p, line({{12, 17}, {12, 21}}), color, 1.8);
        break;
    }
    case Icon::close:
        stroke(p, line({{6, 6}, {18, 18}}), color, 2.2);
        stroke(p, line({{18, 6}, {6, 18}}), color, 2.2);
        break;
    case Icon::shuffle:
        stroke(p, line({{4, 17}, {9, 17}, {15, 7}, {20, 7}}), color, 1.8);
        // This strand is broken off at (11, 10.5) and goes on at (13, 13.5), so it seems to run
        // under the strand through the centre.
        stroke(p, line({{4, 7}, {9, 7}, {11, 10.5}}), color, 1.8);
        stroke(p, line({{13, 13.5}, {15, 17}, {20, 17}}), color, 1.8);
        stroke(p, line({{17.5, 4.5}, {20, 7}, {17.5, 9.5}}), color, 1.8);
        stroke(p, line({{17.5, 14.5}, {20, 17}, {17.5, 19.5}}), color, 1.8);
        break;
    case Icon::repeat:
        stroke(p, line({{5, 12}, {5, 8}, {19, 8}}), color, 1.8);
        stroke(p, line({{16, 5}, {19, 8}, {16, 11}}), color, 1.8);
        stroke(p, line({{19, 12}, {19, 16}, {5, 16}}), color, 1.8);
        stroke(p, line({{8, 13}, {5, 16}, {8, 19}}), color, 1.8);
        break;
    case Icon::send:
        fill(p, polygon({{3, 20}, {21, 12}, {3, 4}, {3, 10}, {15, 12}, {3, 14}}), color);
        break;
    case Icon::atSign: {
        p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        QPainterPath at;
        at.moveTo(15.5, 9);
        at.lineTo(15.5, 13.5);
        // Leads from the foot of the inner stem to (20, 12), the point at zero degrees on the
        // outer circle, so the arc that follows joins it without a step. The arc then goes
        // counterclockwise over the top and stops at 300 degrees, open at the lower right.
        at.cubicTo(15.5, 16.5, 20, 16.5, 20, 12);
        at.arcTo(QRectF(4, 4, 16, 16), 0, 300);
        stroke(p, at, color);
        break;
    }
    case Icon::personAdd:
        // The same figure as the person icon, moved 2 units to the left to make room for the plus
        // sign around (19.5, 9).
        fill(p, circle(10, 8, 4), color);
        {
            QPainterPath body;
            body.moveTo(2, 20);
            body.cubicTo(2, 14, 18, 14, 18, 20);
            body.closeSubpath();
            fill(p, body, color);
        }
        stroke(p, line({{19.5, 6}, {19.5, 12}}), color);
        stroke(p, line({{16.5, 9}, {22.5, 9}}), color);
        break;
    case Icon::phone: {
        QPainterPath handset;
        handset.moveTo(6.5, 3);
        handset.lineTo(9.5, 3);
        handset.lineTo(10.5, 8);
        handset.lineTo(8.5, 9.5);
        handset.cubicTo(9.5, 12, 12, 14.5, 14.5, 15.5);
        handset.lineTo(16, 13.5);
        handset.lineTo(21, 14.5);
        handset.lineTo(21, 17.5);
        handset.cubicTo(21, 19.5, 19.5, 21, 17.5, 21);
        handset.cubicTo(9, 21, 3, 15, 3, 6.5);
        // Ends on the starting point (6.5, 3), so the outline is closed without closeSubpath().
        handset.cubicTo(3, 4.5, 4.5, 3, 6.5, 3);
        fill(p, handset, color);
        break;
    }
    case Icon::phoneSettings:
        // Cuts the screen and a row of three holes out of one solid body.
        fill(p, rect(6, 2, 12, 20, 2).subtracted(rect(8, 4.5, 8, 12)).subtracted(circle(9, 19, 0.9))
                    .subtracted(circle(12, 19, 0.9)).subtracted(circle(15, 19, 0.9)),
             color);
        break;
    case Icon::campaign:
        fill(p, polygon({{3, 9}, {8, 9}, {15, 4.5}, {15, 19.5}, {8, 15}, {3, 15}}), color);
        stroke(p, line({{18, 12}, {21, 12}}), color, 1.8);
        stroke(p, line({{18, 7}, {20.5, 5.5}}), color, 1.8);
        stroke(p, line({{18, 17}, {20.5, 18.5}}), color, 1.8);
        break;
    case Icon::people:
        fill(p, circle(9, 8, 3.5), color);
        fill(p, circle(16.5, 8.5, 3), color);
        {
            QPainterPath a;
            a.moveTo(2, 20);
            a.cubicTo(2, 13.5, 16, 13.5, 16, 20);
            a.closeSubpath();
            fill(p, a, color);
            QPainterPath b;
            b.moveTo(15, 14);
            b.cubicTo(19, 13.5, 22, 15.5, 22, 20);
            b.lineTo(17.5, 20);
            // Returns to (15, 14), where the second figure began. Its inner side curves away from
            // the first figure's shoulder instead of forming a full bust.
            b.cubicTo(17.5, 17.5, 16.5, 15.5, 15, 14);
            fill(p, b, color);
        }
        break;
    case Icon::calendarMonth:
    case Icon::eventAvailable: {
        // Both icons share a solid page with a window from (5, 10) to (19, 19) cut out; only the
        // mark within the window differs.
        QPainterPath page = rect(3, 5, 18, 16, 2).subtracted(rect(5, 10, 14, 9));
        fill(p, page, color);
        fill(p, rect(7, 2.5, 2, 4, 1), color);
        fill(p, rect(15, 2.5, 2, 4, 1), color);
        if (icon == Icon::calendarMonth) {
            // Two rows of three squares. The columns span 6.5 to 17.5 and the rows 11.5 to 17.5,
            // which centres the block in the window.
            for (qreal y : {11.5, 15.5})
                for (qreal x : {6.5, 11.0, 15.5})
                    fill(p, rect(x, y, 2, 2), color);
        } else {
            stroke(p, line({{8.5, 14.5}, {11, 17}, {15.5, 12}}), color, 1.8);
        }
        break;
    }
    case Icon::adminPanel: {
        QPainterPath shield;
        shield.moveTo(12, 2);
        shield.lineTo(20, 5);
        shield.lineTo(20, 11);
        shield.cubicTo(20, 16, 16.5, 20, 12, 22);
        shield.cubicTo(7.5, 20, 4, 16, 4, 11);
        shield.lineTo(4, 5);
        shield.closeSubpath();
        QPainterPath person = circle(12, 9.5, 2.5);
        QPainterPath body;
        body.moveTo(7.5, 17);
        body.cubicTo(7.5, 12.5, 16.5, 12.5, 16.5, 17);
        body.closeSubpath();
        // Head and body are cut out one after the other, so the figure shows as a hole in the
        // shield.
        fill(p, shield.subtracted(person).subtracted(body), color);
        break;
    }
    case Icon::adsClick:
        p.drawArc(QRectF(3, 3, 18, 18), 90 * 16, 270 * 16);
        p.drawArc(QRectF(7, 7, 10, 10), 90 * 16, 270 * 16);
        fill(p, polygon({{12, 12}, {21, 15}, {17.5, 16.5}, {21, 20}, {20, 21}, {16.5, 17.5}, {15, 21}}), color);
        break;
    case Icon::key:
    case Icon::keyOff:
        // The ring of the key is a disc of radius 5 with a hole of radius 2; the shaft starts at x
        // = 11, inside the disc, so that no seam shows.
        fill(p, circle(7, 12, 5).subtracted(circle(7, 12, 2)), color);
        fill(p, rect(11, 10.5, 11, 3), color);
        fill(p, rect(18, 13, 2.5, 3.5), color);
        if (icon == Icon::keyOff)
            stroke(p, line({{3, 3}, {21, 21}}), color);
        break;
    case Icon::workspaces:
        fill(p, circle(12, 7, 4), color);
        fill(p, circle(7, 16, 4), color);
        fill(p, circle(17, 16, 4), color);
        break;
    case Icon::logout:
        // The frame is open on its right side, where the arrow leaves.
        stroke(p, line({{11, 4}, {4, 4}, {4, 20}, {11, 20}}), color);
        stroke(p, line({{9, 12}, {20, 12}}), color);
        stroke(p, line({{16, 8}, {20, 12}, {16, 16}}), color);
        break;
    case Icon::chevronRight:
        stroke(p, line({{9.5, 6}, {15.5, 12}, {9.5, 18}}), color, 2.2);
        break;
    case Icon::circleOutline:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    case Icon::label:
        fill(p, polygon({{3, 6}, {16, 6}, {21, 12}, {16, 18}, {3, 18}}), color);
        break;
    case Icon::edit:
        fill(p, polygon({{4, 20}, {4.5, 16}, {15.5, 5}, {19, 8.5}, {8, 19.5}}), color);
        fill(p, polygon({{17, 3.5}, {18.5, 2}, {22, 5.5}, {20.5, 7}}), color);
        break;
    case Icon::deleteOutline:
        stroke(p, line({{4, 6}, {20, 6}}), color);
        stroke(p, line({{9, 6}, {9.5, 3.5}, {14.5, 3.5}, {15, 6}}), color, 1.8);
        stroke(p, line({{6, 6}, {7, 21}, {17, 21}, {18, 6}}), color, 1.8);
        stroke(p, line({{10, 10}, {10, 17}}), color, 1.6);
        stroke(p, line({{14, 10}, {14, 17}}), color, 1.6);
        break;
    case Icon::brightnessAuto:
    case Icon::lightMode:
        // Eight rays 45 degrees apart, each from radius 7 to 9.5; the first goes from (19, 12) to
        // (21.5, 12). The round caps add 0.9 units inwards, which still clears the disc of radius
        // 4.5.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * std::numbers::pi / 4;
            stroke(p, line({{12 + 7 * std::cos(a), 12 + 7 * std::sin(a)}, {12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)}}),
                   color, 1.8);
        }
        if (icon == Icon::lightMode) {
            fill(p, circle(12, 12, 4.5), color);
        } else {
            // Only an outline, because the brush is still unset here; the half disc drawn next
            // fills one side of it.
            p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
            QPainterPath half;
            half.moveTo(12, 7.5);
            // Goes from the top counterclockwise to the bottom, so it covers the left half.
            // Closing the path then draws the straight edge down the middle.
            half.arcTo(QRectF(7.5, 7.5, 9, 9), 90, 180);
            half.closeSubpath();
            fill(p, half, color);
        }
        break;
    case Icon::darkMode:
        // The second circle reaches beyond the first at the upper right, so a crescent is left
        // rather than a ring. It is thickest at the lower left, at about 7.7 units.
        fill(p, circle(12, 12, 9).subtracted(circle(16, 8, 7)), color);
        break;
    case Icon::filterList:
        // Bars of 18, 12 and 4 units, each centred on x = 12.
        fill(p, rect(3, 6, 18, 2, 1), color);
        fill(p, rect(6, 11, 12, 2, 1), color);
        fill(p, rect(10, 16, 4, 2, 1), color);
        break;
    case Icon::storefront:
        fill(p, polygon({{3, 9}, {4.5, 4}, {19.5, 4}, {21, 9}}), color);
        // The first cut goes down to the building's lower edge at y = 21 and forms a door; the
        // second stops at 17 and forms a window.
        fill(p, rect(4, 11, 16, 10, 1).subtracted(rect(6, 13, 5, 8)).subtracted(rect(13, 13, 5, 4)), color);
        break;
    case Icon::arrowUpward:
        p.drawLine(QPointF(12, 19), QPointF(12, 5));
        p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(12, 5), QPointF(18, 11)}));
        break;
    case Icon::viewColumn:
        // The frames lie one unit apart, less than the 2-unit pen, so neighbouring sides merge
        // into one divider: the first covers x = 7.5 to 10.5.
        for (qreal x : {3.5, 9.5, 15.5})
            p.drawRoundedRect(QRectF(x, 5, 5, 14), 1, 1);
        break;
    case Icon::groups:
        fill(p, circle(9, 8, 3.2), color);
        fill(p, circle(16.5, 9, 2.6), color);
        fill(p, rect(3, 13.5, 12, 6, 3), color);
        fill(p, rect(14, 14, 7, 5, 2.5), color);
        break;
    case Icon::history: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(4, 3, 17, 17), 200);
        // Runs clockwise from 200 degrees, just below nine o'clock, round to 240, leaving 40
        // degrees open at the lower left. The arrowhead sits near the start, so it points
        // backwards in time.
        arc.arcTo(QRectF(4, 3, 17, 17), 200, -320);
        p.drawPath(arc);
        p.drawPolyline(QPolygonF({QPointF(2.5, 9), QPointF(4.6, 13), QPointF(8, 10.5)}));
        stroke(p, line({{12.5, 7.5}, {12.5, 11.5}, {15.5, 13.5}}), color);
        break;
    }
    case Icon::photoLibrary:
        p.drawRoundedRect(QRectF(7, 3, 14, 14), 1.5, 1.5);
        // Two sides of a second picture, seen behind the framed one.
        p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(3, 21), QPointF(17, 21)}));
        fill(p, polygon({{9, 15}, {12.5, 10.5}, {15, 13.5}, {16.5, 11.5}, {19, 15}}), color);
        break;
    case Icon::camera:
        // The hump is joined to the body before the lens is cut out. The hole has radius 4.2 and
        // the disc drawn into it 2.6, so a clear ring of 1.6 units remains.
        fill(p, rect(2, 7, 20, 13, 2).united(polygon({{8, 7}, {9.5, 4}, {14.5, 4}, {16, 7}})).subtracted(circle(12, 13.5, 4.2)),
             color);
        fill(p, circle(12, 13.5, 2.6), color);
        break;
    case Icon::contentCopy:
        stroke(p, rect(8, 7, 11, 14, 1.5), color, 1.8);
        // Shows only the left and top edges of the sheet behind, which stay clear of the front
        // sheet.
        stroke(p, line({{5, 17}, {5, 4.5}, {6, 3}, {15, 3}}), color, 1.8);
        break;
    case Icon::visibilityOff: {
        QPainterPath eye;
        eye.moveTo(2, 12);
        eye.cubicTo(6, 4.5, 18, 4.5, 22, 12);
        // The lower lid mirrors the upper one and returns to the left corner, so both corners are
        // joined.
        eye.cubicTo(18, 19.5, 6, 19.5, 2, 12);
        stroke(p, eye, color, 1.8);
        stroke(p, circle(12, 12, 3.2), color, 1.8);
        stroke(p, line({{4, 3}, {20, 21}}), color, 2);
        break;
    }
    case Icon::notificationsOff:
    case Icon::notificationsActive: {
        // Both icons use the common bell and add either a slash or the sound waves. The bell's
        // brush-free pen is unchanged afterwards, so the extras match its line width.
        drawBell(p);
        if (icon == Icon::notificationsOff) {
            p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        } else {
            // Covers 120 to 200 degrees on the left. The right one covers -20 to 60, its mirror
            // image, in a box mirrored about x = 12.
            p.drawArc(QRectF(2, 4, 8, 10), 120 * 16, 80 * 16);
            p.drawArc(QRectF(14, 4, 8, 10), -20 * 16, 80 * 16);
        }
        break;
    }
    case Icon::archive:
        p.drawRect(QRectF(3.5, 4.5, 17, 4));
        p.drawPolyline(QPolygonF({QPointF(5, 8.5), QPointF(5, 19.5), QPointF(19, 19.5), QPointF(19, 8.5)}));
        p.drawLine(QPointF(10, 12.5), QPointF(14, 12.5));
        break;
    case Icon::filterOff:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        p.drawLine(QPointF(10, 17), QPointF(14, 17));
        p.drawLine(QPointF(4, 3.5), QPointF(20, 20.5));
        break;
    case Icon::searchOff:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        // The cross reaches about 3.5 units from the lens's centre and so stays well inside its
        // radius of 6.
        p.drawLine(QPointF(7.5, 7.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 7.5), QPointF(7.5, 12.5));
        break;
    case Icon::link: {
        QPen thick(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(thick);
        // A corner radius of half the height gives round ends. The two links overlap from x = 11.5
        // to 12.5, which makes them look joined.
        p.drawRoundedRect(QRectF(2.5, 8.5, 10, 7), 3.5, 3.5);
        p.drawRoundedRect(QRectF(11.5, 8.5, 10, 7), 3.5, 3.5);
        break;
    }
    case Icon::document:
        // One line draws the page and its fold: it goes round to the start at (14, 3.5), then down
        // and across to (18, 7.5) for the folded corner.
        p.drawPolyline(QPolygonF({QPointF(14, 3.5), QPointF(6, 3.5), QPointF(6, 20.5), QPointF(18, 20.5),
                                  QPointF(18, 7.5), QPointF(14, 3.5), QPointF(14, 7.5), QPointF(18, 7.5)}));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        p.drawLine(QPointF(9, 16), QPointF(15, 16));
        break;
    case Icon::downloading: {
        QPen dashed(color, 2.0, Qt::DotLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(dashed);
        // A sweep of 360 * 16 is the full circle, as angles are in sixteenths of a degree.
        p.drawArc(QRectF(3, 3, 18, 18), 0, 360 * 16);
        // Back to a solid pen, or the arrow would be dotted too.
        p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 15.5));
        p.drawPolyline(QPolygonF({QPointF(8.5, 12.5), QPointF(12, 16), QPointF(15.5, 12.5)}));
        break;
    }
    case Icon::arrowDropDown:
        fill(p, polygon({{7, 10}, {17, 10}, {12, 15}}), color);
        break;
    case Icon::share:
        // The links end inside the discs, which are painted over them, so the round line ends
        // don't show.
        p.drawLine(QPointF(7.5, 11), QPointF(16, 6.5));
        p.drawLine(QPointF(7.5, 13), QPointF(16, 17.5));
        fill(p, circle(6, 12, 2.8), color);
        fill(p, circle(17.5, 5.5, 2.8), color);
        fill(p, circle(17.5, 18.5, 2.8), color);
        break;
    case Icon::lockClock: {
        // A smaller padlock at the upper left, a clock face cut out at the lower right.
        const QPainterPath face = circle(17, 17, 5.2);
        // The cut has radius 6.6, while the clock's ring ends at 5.2 + 0.8 = 6, so a gap of 0.6
        // units separates the clock from the padlock.
        fill(p, rect(3, 9, 12, 9.5, 1.8).subtracted(circle(17, 17, 6.6)), color);
        stroke(p, line({{5.5, 9}, {5.5, 6.5}}), color, 1.8);
        stroke(p, line({{12.5, 9}, {12.5, 6.5}}), color, 1.8);
        QPainterPath arc;
        arc.moveTo(5.5, 6.5);
        arc.cubicTo(5.5, 1.8, 12.5, 1.8, 12.5, 6.5);
        stroke(p, arc, color, 1.8);
        stroke(p, face, color, 1.6);
        stroke(p, line({{17, 14.4}, {17, 17}, {19, 18.2}}), color, 1.4);
        break;
    }
    case Icon::infoOutline:
        circledMark(p, color, 11, 16.5, 7.5);
        break;
    case Icon::forward:
        p.save();
        // Together with the scaling by -1 this turns x into 24 - x: the reply arrow's tip at x =
        // 8.5 comes to 15.5. Without the move the icon would be mirrored out of the grid.
        p.translate(24, 0);
        p.scale(-1, 1);
        paintOnGrid(p, Icon::reply, color);
        p.restore();
        break;
    case Icon::replyAll:
        // The reply arrow moved right, and a second head before it.
        p.save();
        // Moves the arrow's tip from x = 8.5 to 11. The extra head, drawn after the restore on the
        // unmoved grid, has its tip at 5.5.
        p.translate(2.5, 0);
        paintOnGrid(p, Icon::reply, color);
        p.restore();
        stroke(p, line({{10, 5.5}, {5.5, 10}, {10, 14.5}}), color);
        break;
    case Icon::swapHoriz:
        stroke(p, line({{4, 8}, {19, 8}}), color);
        stroke(p, line({{15.5, 4.5}, {19, 8}, {15.5, 11.5}}), color);
        stroke(p, line({{20, 16}, {5, 16}}), color);
        stroke(p, line({{8.5, 12.5}, {5, 16}, {8.5, 19.5}}), color);
        break;
    case Icon::showChart:
        stroke(p, line({{3.5, 3.5}, {3.5, 20.5}, {20.5, 20.5}}), color);
        stroke(p, line({{6, 16}, {10.5, 10.5}, {14, 13.5}, {20, 6}}), color);
        break;
    case Icon::accountBalance:
        fill(p, polygon({{12, 2.5}, {21.5, 7.5}, {21.5, 9.5}, {2.5, 9.5}, {2.5, 7.5}}), color);
        // Columns 3 units wide, from 5 to 8, 10.5 to 13.5 and 16 to 19, so the middle one stands
        // on the centre line.
        for (double x : {5.0, 10.5, 16.0})
            fill(p, polygon({{x, 11}, {x + 3, 11}, {x + 3, 17.5}, {x, 17.5}}), color);
        fill(p, polygon({{2.5, 19}, {21.5, 19}, {21.5, 21.5}, {2.5, 21.5}}), color);
        break;
    case Icon::chevronLeft:
        stroke(p, line({{14.5, 6}, {8.5, 12}, {14.5, 18}}), color, 2.2);
        break;
    case Icon::eventBusy:
    case Icon::today: {
        // The same page, window and rings as the month icon, with other marks inside the window.
        fill(p, rect(3, 5, 18, 16, 2).subtracted(rect(5, 10, 14, 9)), color);
        fill(p, rect(7, 2.5, 2, 4, 1), color);
        fill(p, rect(15, 2.5, 2, 4, 1), color);
        if (icon == Icon::today) {
            fill(p, rect(7, 12, 4.5, 4.5, 0.8), color);
        } else {
            stroke(p, line({{9.5, 12}, {14.5, 17}}), color, 1.8);
            stroke(p, line({{14.5, 12}, {9.5, 17}}), color, 1.8);
        }
        break;
    }
    case Icon::linkOff:
        p.drawRoundedRect(QRectF(2.5, 8.5, 10, 7), 3.5, 3.5);
        p.drawRoundedRect(QRectF(11.5, 8.5, 10, 7), 3.5, 3.5);
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        break;
    case Icon::filterAlt:
    case Icon::filterAltOutline: {
        // Listed as corners of a closed shape, so one path serves for both the solid and the
        // outlined funnel.
        const QPainterPath funnel = polygon({{4, 5}, {20, 5}, {14, 12.5}, {14, 19}, {10, 21}, {10, 12.5}});
        if (icon == Icon::filterAlt)
            fill(p, funnel, color);
        else
            stroke(p, funnel, color, 1.8);
        break;
    }
    case Icon::removeCircleOutline:
        stroke(p, circle(12, 12, 9), color);
        stroke(p, line({{7.5, 12}, {16.5, 12}}), color);
        break;
    case Icon::menuBook:
        // drawPolygon() closes the covers by itself, and with no brush set they stay unfilled.
        p.drawPolygon(QPolygonF({QPointF(12, 6.5), QPointF(3, 4.5), QPointF(3, 18), QPointF(12, 20), QPointF(21, 18),
                                 QPointF(21, 4.5)}));
        p.drawLine(QPointF(12, 6.5), QPointF(12, 20));
        break;
    case Icon::explore: {
        stroke(p, circle(12, 12, 9), color);
        QPainterPath needle;
        // The corners lie in pairs opposite each other about (12, 12), so the needle is balanced
        // on the centre of the dial.
        needle.addPolygon(QPolygonF({QPointF(16, 8), QPointF(13.5, 13.5), QPointF(8, 16), QPointF(10.5, 10.5)}));
        needle.closeSubpath();
        fill(p, needle, color);
        break;
    }
    case Icon::openInNew:
        // The upper right corner of the box is left out to make room for the arrow.
        stroke(p, line({{11, 4.5}, {4.5, 4.5}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 13}}), color);
        stroke(p, line({{10.5, 13.5}, {19.5, 4.5}}), color);
        stroke(p, line({{13.5, 4.5}, {19.5, 4.5}, {19.5, 10.5}}), color);
        break;
    case Icon::arrowForward:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
        break;
    }
}

// Lets a QIcon draw its icon on demand instead of holding images. The state, on or off, makes no
// difference; the disabled mode only changes the opacity.
class PaintedIconEngine : public QIconEngine {
public:
    // A colour of one of the theme's roles is taken from the theme in force
    // at each paint, so the icon follows a change of theme.
    PaintedIconEngine(Icon icon, QColor color, theme::ColorRole role = nullptr)
        : icon_(icon), color_(color), role_(role ? role : theme::roleOf(color))
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // With a role, the theme gives the colour and the stored colour only its alpha; without
        // one, the stored colour is used as it is.
        QColor c = role_ ? theme::roleColor(role_, color_.alphaF()) : color_;
        if (mode == QIcon::Disabled)
            c.setAlphaF(0.38f);
        paintIcon(*painter, icon_, rect, c);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new pixmap has undefined contents, and the icon covers only part of it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // A size of 24 by 24 at scale 2 is painted as 48 by 48 pixels. The ratio is set only after
        // painting; set earlier, it would make the painter scale the drawing a second time.
        QPixmap pm = pixmap(size * scale, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    // QIcon calls this when it needs a copy of its own. The role goes along, so the copy follows
    // the theme too.
    QIconEngine* clone() const override { return new PaintedIconEngine(icon_, color_, role_); }

private:
    Icon icon_;
    QColor color_;
    // Null for a colour that is kept fixed.
    theme::ColorRole role_;
};

} // namespace

void paintIcon(QPainter& painter, Icon icon, const QRectF& rect, const QColor& color)
{
    // Painted as vectors straight onto the device, so they stay sharp at any
    // device pixel ratio and under any transform.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving before scaling keeps the offset in the caller's units. For a 48-unit square at (10,
    // 10) the factor is 2, and the grid's centre (12, 12) lands on (34, 34). Unequal sides stretch
    // the icon.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    paintOnGrid(painter, icon, color);
    // Undoes the transform as well as the pen and brush that the icon's case left behind.
    painter.restore();
}

QIcon makeIcon(Icon icon, const QColor& color)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new PaintedIconEngine(icon, color));
}

// Leaves qicon_ null, which is how paintEvent() knows to draw the vector icon.
IconView::IconView(Icon icon, int size, QColor color, QWidget* parent)
    : QWidget(parent)
    , icon_(icon)
    , size_(size)
    , color_(color)
    , role_(theme::roleOf(color))
{
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, so an icon inside a clickable control doesn't
    // block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A non-null QIcon is painted as it comes: setColor() has no visible effect on it until setIcon()
// replaces it.
IconView::IconView(QIcon icon, int size, QWidget* parent)
    : QWidget(parent)
    , qicon_(std::move(icon))
    , size_(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIcon(Icon icon)
{
    icon_ = icon;
    // paintEvent() prefers the QIcon, so it must be cleared for the new icon to show.
    qicon_ = QIcon();
    update();
}

QColor IconView::color() const
{
    // Resolved on each call, so the answer changes with the theme when the colour has a role.
    return role_ ? theme::roleColor(role_, color_.alphaF()) : color_;
}

void IconView::setColor(const QColor& color)
{
    color_ = color;
    // The role has to be looked up again, because a role left from the earlier colour would win
    // over the new one.
    role_ = theme::roleOf(color);
    update();
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!qicon_.isNull())
        qicon_.paint(&p, rect());
    else
        paintIcon(p, icon_, rect(), color());
}

} // namespace qm::ui
