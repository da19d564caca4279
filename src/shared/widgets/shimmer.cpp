/*
 * Paints placeholder blocks with a band of light moving over them. Each subclass returns its list
 * of blocks for a width, and the base class uses that list for both the size hint and the
 * painting. A phase repeating from 0 to 1 places the band, and the blocks are laid out again at
 * each paint, so they follow the widget's current width.
 */
#include "shared/widgets/shimmer.h"

#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QLinearGradient>
#include <QPainter>

namespace qm {

namespace {

constexpr qreal kPad = 16;

// Stacks blocks top to bottom from a cursor.
struct Column {
    std::vector<Shimmer::Block> out;
    qreal y = kPad;
    qreal x = kPad;

    // Moves only y: from y = 16, a bar 24 high with a gap of 16 leaves the cursor at 56.
    void bar(qreal w, qreal h, qreal gapAfter, qreal radius = 4)
    {
        out.push_back({QRectF(x, y, w, h), radius});
        y += h + gapAfter;
    }
    void circleWithBar(qreal d, qreal barW, qreal barH, qreal gap, qreal gapAfter)
    {
        // A square with a radius of half its side draws as a circle. The bar beside it is centred
        // on it: 12 high next to a circle of 24, it starts 6 lower.
        out.push_back({QRectF(x, y, d, d), d / 2});
        out.push_back({QRectF(x + d + gap, y + (d - barH) / 2, barW, barH), 4});
        y += d + gapAfter;
    }
};

} // namespace

Shimmer::Shimmer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui::runWhileShown(this, 0.0, 1.0, 1500, [this](qreal phase) {
        phase_ = phase;
        update();
    });
}

QColor Shimmer::baseColor(bool dark)
{
    return QColor::fromRgba(dark ? theme::named::shimmerDarkBase : theme::named::shimmerLightBase);
}

QColor Shimmer::highlightColor(bool dark)
{
    return QColor::fromRgba(dark ? theme::named::shimmerDarkHighlight : theme::named::shimmerLightHighlight);
}

QSize Shimmer::sizeHint() const
{
    // A nominal width to lay the blocks out in; the height follows from the lowest block.
    // ShimmerCardDetail ends at 394, so its hint is 360 by 410. With no blocks the height is just
    // the padding, 16.
    const qreal w = 360;
    qreal bottom = 0;
    for (const Block& b : blocks(w))
        bottom = std::max(bottom, b.rect.bottom());
    return {int(w), int(std::ceil(bottom + kPad))};
}

void Shimmer::paintEvent(QPaintEvent*)
{
    const bool dark = theme::currentTheme().dark();
    const QColor base = baseColor(dark), light = highlightColor(dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The shine is a band sweeping from left to right across the whole widget.
    const qreal w = width();
    // The centre starts half a width left of the widget and ends half a width beyond its right
    // edge: for a width of 360 it goes from -180 to 540, passing 180 at phase 0.5.
    const qreal centre = -w * 0.5 + phase_ * w * 2.0;
    QLinearGradient g(QPointF(centre - w * 0.3, 0), QPointF(centre + w * 0.3, height() * 0.2));
    g.setColorAt(0.0, base);
    g.setColorAt(0.5, light);
    g.setColorAt(1.0, base);
    g.setSpread(QGradient::PadSpread);
    for (const Block& b : blocks(w)) {
        // Blocks are painted in list order, so a frame has to come before the blocks that lie on
        // it; it is drawn faint so they stand out.
        p.setOpacity(b.frame ? 0.35 : 1.0);
        p.setBrush(g);
        p.drawRoundedRect(b.rect, b.radius, b.radius);
    }
}

ShimmerList::ShimmerList(int count, QWidget* parent)
    : Shimmer(parent)
    , count_(std::max(0, count))
{
}

std::vector<Shimmer::Block> ShimmerList::blocks(qreal width) const
{
    Column c;
    // Repeats the heights and gaps of the blocks placed below, 96 in all, because the frame is
    // added before them. Change the two together.
    constexpr qreal inner = 12, cardH = inner + 16 + 8 + 12 + 12 + 24 + inner;
    for (int i = 0; i < count_; ++i) {
        const qreal top = c.y;
        c.out.push_back({QRectF(kPad, top, width - 2 * kPad, cardH), 8, true});
        c.x = kPad + inner;
        c.y = top + inner;
        c.bar(200, 16, 8);
        c.bar(140, 12, 12);
        c.circleWithBar(24, 80, 12, 8, 0);
        c.x = kPad;
        // Set from the card's top rather than from where its content ended, so cards are 108
        // apart: at 16, 124, 232.
        c.y = top + cardH + 12;
    }
    return c.out;
}

std::vector<Shimmer::Block> ShimmerCardDetail::blocks(qreal width) const
{
    Column c;
    const qreal full = width - 2 * kPad;
    c.bar(250, 24, 16);
    c.bar(full, 80, 16, 8);
    c.bar(100, 14, 12);
    c.circleWithBar(32, 120, 14, 12, 16);
    c.bar(80, 14, 12);
    c.bar(full, 40, 16, 8);
    c.bar(100, 14, 12);
    c.bar(full, 60, 0, 8);
    return c.out;
}

std::vector<Shimmer::Block> ShimmerBoardDetail::blocks(qreal width) const
{
    Column c;
    const qreal full = width - 2 * kPad;
    c.bar(120, 18, 12);
    c.bar(full, 1, 12, 0);  // the divider
    // Must match the two bars below in the same way: 12 + 14 + 8 + 10 + 12 = 56, and with the gap
    // of 8 the cards start 64 apart, the first at 59.
    constexpr qreal inner = 12, cardH = inner + 14 + 8 + 10 + inner;
    for (int i = 0; i < 5; ++i) {
        const qreal top = c.y;
        c.out.push_back({QRectF(kPad, top, full, cardH), 8, true});
        c.x = kPad + inner;
        c.y = top + inner;
        c.bar(180, 14, 8);
        c.bar(100, 10, 0);
        c.x = kPad;
        c.y = top + cardH + 8;
    }
    return c.out;
}

} // namespace qm
