#include "shared/widgets/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace qm::ui {

namespace {

// Drawing happens on a 24-unit grid scaled into the rect.
void paintOnGrid(QPainter& p, Icon icon, const QColor& color)
{
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::errorOutline:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.5), 1.25, 1.25);
        break;
    case Icon::calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case Icon::timer:
        p.drawEllipse(QPointF(12, 13.5), 7.5, 7.5);
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9));
        p.drawLine(QPointF(9.5, 3), QPointF(14.5, 3));
        p.drawLine(QPointF(18, 7), QPointF(19.5, 5.5));
        break;
    case Icon::check: {
        QPen thick = pen;
        thick.setWidthF(2.6);
        p.setPen(thick);
        p.drawPolyline(QPolygonF({QPointF(4.5, 12.5), QPointF(9.5, 17.5), QPointF(19.5, 6.5)}));
        break;
    }
    case Icon::verified: {
        // A twelve-point seal with a check cut out of it.
        QPainterPath seal;
        for (int i = 0; i < 24; ++i) {
            const double r = (i % 2 == 0) ? 10.5 : 8.6;
            const double a = i * std::numbers::pi / 12.0;
            const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
            i == 0 ? seal.moveTo(pt) : seal.lineTo(pt);
        }
        seal.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(seal);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen cut(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(cut);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(7.8, 12.2), QPointF(10.8, 15.2), QPointF(16.5, 9.2)}));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    case Icon::cloudOff: {
        QPainterPath cloud;
        cloud.moveTo(7, 18.5);
        cloud.cubicTo(3.5, 18.5, 2.5, 13.5, 6, 12.5);
        cloud.cubicTo(6.5, 7.5, 13, 5.5, 16, 9.5);
        cloud.cubicTo(20.5, 9.5, 22.5, 15, 19, 17.8);
        p.drawPath(cloud);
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
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case Icon::house:
        p.drawPolyline(QPolygonF({QPointF(3, 11.5), QPointF(12, 4), QPointF(21, 11.5)}));
        p.drawPolyline(QPolygonF({QPointF(5.5, 9.5), QPointF(5.5, 20), QPointF(18.5, 20), QPointF(18.5, 9.5)}));
        p.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(10, 14.5), QPointF(14, 14.5), QPointF(14, 20)}));
        break;
    case Icon::chatBubble: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3.5, 4, 17, 12.5), 3, 3);
        bubble.moveTo(7, 16.5);
        bubble.lineTo(7, 20.5);
        bubble.lineTo(11.5, 16.5);
        p.drawPath(bubble.simplified());
        break;
    }
    case Icon::mailOutline:
    case Icon::mailFilled:
        if (icon == Icon::mailFilled) {
            p.setBrush(color);
            p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
            p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.setCompositionMode(QPainter::CompositionMode_Clear);
        } else {
            p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        }
        p.drawPolyline(QPolygonF({QPointF(4, 7), QPointF(12, 12.5), QPointF(20, 7)}));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case Icon::bell: {
        QPainterPath bell;
        bell.moveTo(5.5, 17);
        bell.lineTo(18.5, 17);
        bell.cubicTo(17, 15.5, 17, 14, 17, 11);
        bell.cubicTo(17, 7.5, 15, 5, 12, 5);
        bell.cubicTo(9, 5, 7, 7.5, 7, 11);
        bell.cubicTo(7, 14, 7, 15.5, 5.5, 17);
        p.drawPath(bell);
        p.drawLine(QPointF(12, 3), QPointF(12, 5));
        p.drawArc(QRectF(10, 17.5, 4, 4), 180 * 16, 180 * 16);
        break;
    }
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
        arc.arcMoveTo(ring, -15);
        arc.arcTo(ring, -15, -300);
        p.drawPath(arc);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(19.2, 9.3), QPointF(13.8, 8.5), QPointF(18.4, 3.9)}));
        break;
    }
    }
}

class PaintedIconEngine : public QIconEngine {
public:
    PaintedIconEngine(Icon icon, QColor color) : icon_(icon), color_(color) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor c = color_;
        if (mode == QIcon::Disabled)
            c.setAlphaF(0.38f);
        paintIcon(*painter, icon_, rect, c);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm = pixmap(size * scale, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QIconEngine* clone() const override { return new PaintedIconEngine(icon_, color_); }

private:
    Icon icon_;
    QColor color_;
};

} // namespace

void paintIcon(QPainter& painter, Icon icon, const QRectF& rect, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn into its own layer so the seal's cut-out clears only the icon.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer((rect.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.scale(rect.width() / 24.0, rect.height() / 24.0);
        paintOnGrid(lp, icon, color);
    }
    painter.drawImage(rect, layer);
    painter.restore();
}

QIcon makeIcon(Icon icon, const QColor& color)
{
    return QIcon(new PaintedIconEngine(icon, color));
}

IconView::IconView(Icon icon, int size, QColor color, QWidget* parent)
    : QWidget(parent)
    , icon_(icon)
    , size_(size)
    , color_(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

IconView::IconView(QIcon icon, int size, QWidget* parent)
    : QWidget(parent)
    , qicon_(std::move(icon))
    , size_(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!qicon_.isNull())
        qicon_.paint(&p, rect());
    else
        paintIcon(p, icon_, rect(), color_);
}

} // namespace qm::ui
