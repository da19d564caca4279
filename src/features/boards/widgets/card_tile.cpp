/*
 * Draws a board card as a tile and runs the controls on it. Data enters through setInputs, which
 * stores the record and callbacks, takes a ready layout or computes one, then creates, updates or
 * deletes the child controls to match it. Painting, child placement, tooltips and size hints read
 * that same shared, read-only layout, so it has to be replaced before the children are placed.
 * paintCardTile needs no widget, just a painter, a layout and a frame. Icons and plain frames are
 * rendered once into the pixmap cache and copied from there on later paints.
 */
#include "features/boards/widgets/card_tile.h"

#include "features/boards/screens/inline_move_sheet.h"
#include "framework/log/log.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/theme/theme.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QToolTip>

#include <cstdio>
#include <exception>

namespace qm::boards {

namespace {

using theme::withAlpha;

// Finishes at once. It gives a tile without a toggle callback a task of the same type to return,
// so the button can await it like a real one.
QCoro::Task<void> nothingToDo() { co_return; }

// The caller's flag picks the theme here, not the theme the application is using at the moment.
QColor tileFill(bool dark)
{
    return dark ? theme::appDarkTheme().colors.surfaceContainerHigh : theme::appTheme().colors.surfaceContainerLowest;
}

QColor tileBorder(bool dark)
{
    return dark ? theme::appDarkTheme().colors.outlineVariant : theme::appTheme().colors.outlineVariant;
}

} // namespace

// ---- HoldPlayButton ----

HoldPlayButton::HoldPlayButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setOnHold(false);
}

void HoldPlayButton::setOnHold(bool onHold)
{
    // The empty tooltip marks a button that has not been set up yet. Without that test the
    // constructor's call with false could return early and leave the button without a tooltip or
    // accessible name.
    if (onHold == onHold_ && !toolTip().isEmpty())
        return;
    onHold_ = onHold;
    setToolTip(onHold ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    setAccessibleName(toolTip());
    update();
}

// The spinner is made on the first busy period and then hidden and shown again. Its colour is set
// on each call because the hold state may have changed since the last one.
void HoldPlayButton::setBusy(bool busy)
{
    busy_ = busy;
    if (busy && !spinner_) {
        spinner_ = new ui::ProgressCircle(kSpinnerSize, 2, QColor(), this);
        spinner_->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
    }
    if (spinner_) {
        spinner_->setColor(QColor::fromRgb(onHold_ ? theme::named::green : tile_colors::amberIcon));
        spinner_->setVisible(busy);
    }
    update();
}

void HoldPlayButton::resizeEvent(QResizeEvent*)
{
    if (spinner_)
        spinner_->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
}

// Runs the action once and shows the spinner meanwhile; presses that come while it runs are
// dropped. The tile may delete this button during the wait, so after the await the code touches
// the guarded pointer and its own locals, not members. A failure is held back until the spinner is
// off and then rethrown to the caller.
QCoro::Task<void> HoldPlayButton::handlePress()
{
    if (busy_ || !action_)
        co_return;
    QPointer<HoldPlayButton> self(this);
    setBusy(true);
    // The action is copied: a rebuild may hand the button a new one meanwhile.
    const auto action = action_;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

void HoldPlayButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = QColor::fromRgb(onHold_ ? theme::named::green : tile_colors::amberIcon);
    // The icon stays 4 pixels inside the button, which leaves room for the focus ring drawn 1
    // pixel from the edge.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (busy_)
        return;  // the spinner turns instead
    paintKeptIcon(p, onHold_ ? ui::Icon::playCircleOutline : ui::Icon::pauseCircleOutline, r, color);
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(color, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

namespace {
// The event handlers drop the task this returns, so nobody there could receive an exception; it
// has to end here. The coroutine starts running on the call and goes on after its task object is
// gone.
QCoro::Task<void> pressAndLog(QPointer<HoldPlayButton> button)
{
    if (!button)
        co_return;
    try {
        co_await button->handlePress();
    } catch (const std::exception& e) {
        // The board fetches itself again after a failed toggle; the tile says nothing.
        log::debug(QStringLiteral("boards"), QStringLiteral("hold toggle failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        log::debug(QStringLiteral("boards"), QStringLiteral("hold toggle failed"));
    }
}
} // namespace

void HoldPlayButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the button cancels the press. The event is accepted in both cases, because
    // an ignored one would travel up to the tile, whose release handler opens the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pressAndLog(this);
    event->accept();
}

void HoldPlayButton::keyPressEvent(QKeyEvent* event)
{
    // These keys also open the card when they reach the tile, so they are accepted here. Other
    // keys go to the base class, which lets them pass to the parent.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pressAndLog(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- GlyphButton ----

GlyphButton::GlyphButton(ui::Icon glyph, QString tooltip, QWidget* parent) : QWidget(parent), glyph_(glyph)
{
    setToolTip(ui::plainToolTip(tooltip));
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void GlyphButton::setColor(const QColor& color)
{
    // The tile sets the colour again with each new record that has a move button; an unchanged
    // colour costs no repaint.
    if (color == color_)
        return;
    color_ = color;
    update();
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hover_ || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(color_, 0.12));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The icon takes 62 % of the shorter side and is centred: a 20 by 20 button gets a 12.4 pixel
    // icon with 3.8 pixels around it.
    const qreal s = std::min(width(), height()) * 0.62;
    paintKeptIcon(p, glyph_, QRectF((width() - s) / 2, (height() - s) / 2, s, s), color_);
}

void GlyphButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    // Accepted even when the click does not count, so that the release does not open the card
    // behind the button.
    event->accept();
}

void GlyphButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlyphButton::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
}

void GlyphButton::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
}

// ---- painting ----

void paintKeptIcon(QPainter& p, ui::Icon icon, const QRectF& rect, const QColor& color)
{
    const QTransform world = p.worldTransform();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // A kept picture can be moved but not scaled or turned without blurring, so under such a
    // transform the vectors are drawn directly. An empty rectangle takes the same way and makes no
    // cache entry.
    if (world.type() > QTransform::TxTranslate || rect.isEmpty()) {
        ui::paintIcon(p, icon, rect, color);
        return;
    }
    // The icon's corner in device pixels: a whole pixel and a quarter-pixel
    // step, so the kept picture lands where the vectors would have.
    const QPointF corner = world.map(rect.topLeft()) * dpr;
    // Rounding down, not towards zero, keeps the remainder from 0 to 1 for negative corners too. A
    // corner at 10.3 becomes pixel 10 and step 1 (10.25); one at -0.3 becomes pixel -1 and step 3
    // (-0.25).
    QPointF whole(std::floor(corner.x()), std::floor(corner.y()));
    int fx = int(std::lround((corner.x() - whole.x()) * 4));
    int fy = int(std::lround((corner.y() - whole.y()) * 4));
    // A remainder close to 1 rounds up to a full pixel: 10.9 gives step 4, which becomes pixel 11
    // and step 0. This leaves four steps per axis, so at most 16 pictures for one icon, size,
    // colour and pixel ratio.
    if (fx == 4) {
        fx = 0;
        whole.rx() += 1;
    }
    if (fy == 4) {
        fy = 0;
        whole.ry() += 1;
    }
    // Made for every icon of every paint: written at once, not argument by argument.
    char text[96];
    // The key has to name whatever changes the pixels: icon, size, colour with its alpha, pixel
    // ratio and the two steps. Anything left out would make two different icons share one picture.
    std::snprintf(text, sizeof text, "qm-tile-icon:%d:%gx%g:%x:%g:%d,%d", int(icon), rect.width(), rect.height(),
                  unsigned(color.rgba()), dpr, fx, fy);
    const QString key = QString::fromLatin1(text);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // The two extra pixels hold the shift of up to three quarters of a pixel and the smoothed
        // edge. A 12 by 12 icon at ratio 1.5 gets a 20 by 20 image.
        QImage image(int(std::ceil(rect.width() * dpr)) + 2, int(std::ceil(rect.height() * dpr)) + 2,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        // The shift comes before the scale because the steps count device pixels; the other way
        // round it would be multiplied by the pixel ratio.
        ip.translate(fx / 4.0, fy / 4.0);
        ip.scale(dpr, dpr);
        ui::paintIcon(ip, icon, QRectF(QPointF(0, 0), rect.size()), color);
        // The painter must let go of the image before the image is moved into the pixmap.
        ip.end();
        picture = QPixmap::fromImage(std::move(image));
        picture.setDevicePixelRatio(dpr);
        QPixmapCache::insert(key, picture);
    }
    p.save();
    // The corner already includes the painter's translation, so the transform is cleared or the
    // offset would count twice. Dividing by the ratio turns device pixels back into the painter's
    // units.
    p.setWorldTransform(QTransform());
    p.drawPixmap(whole / dpr, picture);
    p.restore();
}

namespace {

// The rounded box of a tile (its fill, and its border of `pen`) as a small
// picture of the same box, kept: its corners are drawn as they are, its
// edges stretched and its inside filled. A large antialiased shape is slow
// to fill and stroke, and every tile in view has one on every paint. False
// when the painter is not at whole device pixels (the shape is then drawn).
bool paintKeptFrame(QPainter& p, const QRectF& frame, qreal radius, const QColor& fill, const QPen& pen)
{
    // Corners and edges are copied pixel for pixel, which works at ratio 1 with the box on whole
    // pixels. Comparing the rounded box with the frame finds fractional frames, such as one
    // starting at 10.5.
    const QTransform world = p.worldTransform();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRect box = frame.toRect();
    if (world.type() > QTransform::TxTranslate || dpr != 1.0 || QRectF(box) != frame
        || world.dx() != std::floor(world.dx()) || world.dy() != std::floor(world.dy()))
        return false;
    // Corners of the radius and the pen's reach, and one pixel of edge between them.
    const int corner = int(std::ceil(radius + pen.widthF()));
    // For a radius of 8 and a pen of 1 the corner is 9 and the side 19: pixels 0 to 8 are one
    // corner, 9 is the strip to stretch, and 10 to 18 the other corner. That is why the far
    // corners are read from c + 1.
    const int side = 2 * corner + 1;
    // In a smaller box the corners would overlap and no edge would be left between them.
    if (box.width() < side || box.height() < side)
        return false;
    char text[96];
    // The box's size is not part of the key: tiles of any size share one picture as long as
    // radius, colours and pen width agree.
    std::snprintf(text, sizeof text, "qm-tile-frame:%g:%x:%x:%g", radius, unsigned(fill.rgba()),
                  unsigned(pen.color().rgba()), pen.widthF());
    const QString key = QString::fromLatin1(text);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half a pixel in, a 1 pixel pen covers whole pixels instead of smearing over two. The
        // directly drawn shape in paintCardTile uses the same inset, so both ways look alike.
        shape.addRoundedRect(QRectF(0, 0, side, side).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        ip.fillPath(shape, fill);
        ip.setPen(pen);
        ip.setBrush(Qt::NoBrush);
        ip.drawPath(shape);
        ip.end();
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, picture);
    }
    // With c = 9, a box of 200 by 100 gets top and bottom edges 182 wide, side edges 82 high, and
    // an inside of 182 by 82.
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height(), c = corner;
    p.save();
    // Smoothing would blend the one-pixel strips with their neighbours in the picture when they
    // are stretched.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Corners.
    p.drawPixmap(x, y, picture, 0, 0, c, c);
    p.drawPixmap(x + w - c, y, picture, c + 1, 0, c, c);
    p.drawPixmap(x, y + h - c, picture, 0, c + 1, c, c);
    p.drawPixmap(x + w - c, y + h - c, picture, c + 1, c + 1, c, c);
    // Edges, from the picture's middle row and column.
    p.drawPixmap(QRect(x + c, y, w - 2 * c, c), picture, QRect(c, 0, 1, c));
    p.drawPixmap(QRect(x + c, y + h - c, w - 2 * c, c), picture, QRect(c, c + 1, 1, c));
    p.drawPixmap(QRect(x, y + c, c, h - 2 * c), picture, QRect(0, c, c, 1));
    p.drawPixmap(QRect(x + w - c, y + c, c, h - 2 * c), picture, QRect(c + 1, c, c, 1));
    p.restore();
    p.fillRect(QRect(x + c, y + c, w - 2 * c, h - 2 * c), fill);
    return true;
}

// A text shaped once, drawn in `font` at the left of `r` or in its middle
// (a text drawn in the middle is shaped in its font before: its size is
// that of the font it was shaped in).
void drawShaped(QPainter& p, const QStaticText& text, const QFont& font, const QRectF& r, bool centred)
{
    // The font has to be set first: Qt lays a static text out again when the painter's font
    // differs from its own. The colour comes from the painter's pen, which the caller sets before.
    p.setFont(font);
    const qreal x = centred ? std::round(r.left() + (r.width() - text.size().width()) / 2) : r.left();
    p.drawStaticText(QPointF(x, r.top() + (r.height() - QFontMetricsF(font).height()) / 2), text);
}

} // namespace

// Paints the frame first, then the items in layout order, so a later item covers an earlier one.
// Item rectangles count from the frame's top-left corner. The painter's state is restored at the
// end.
void paintCardTile(QPainter& p, const CardTileLayout& layout, const QRectF& frame, bool dark, bool focused)
{
    using Kind = TileItem::Kind;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A card on hold is dimmed: its border, icons and fills at 60 %, and its
    // texts in the colour they would take at 60 % over what lies under them,
    // moved where needed so that they still read. The fill stays opaque, so
    // the texts are judged on a known colour.
    constexpr qreal kHoldOpacity = 0.6;
    const QColor fill = tileFill(dark);
    const qreal partOpacity = layout.onHold ? kHoldOpacity : 1.0;
    // The colour a part shows once dimmed, mixed into the tile's fill beforehand. A channel of 200
    // over a fill of 50 becomes 0.6 * 200 + 0.4 * 50 = 140. The text on the part is judged against
    // this same colour.
    auto under = [&](const QColor& part) {
        return layout.onHold ? theme::composited(withAlpha(part, part.alphaF() * kHoldOpacity), fill) : part;
    };
    auto ink = [&](const QColor& color, const QColor& background) {
        if (!layout.onHold)
            return color;
        // A little above the bar, so that the smoothing of the glyphs' edges
        // does not take their darkest pixels under it.
        return theme::readableOn(theme::composited(withAlpha(color, color.alphaF() * kHoldOpacity), background),
                                 background, theme::textContrast + 0.2);
    };
    const QPen border(focused ? theme::currentTheme().colors.primary : tileBorder(dark), focused ? 1.5 : 1);
    // A tile on hold (its stripe) and the focused one (its wider border) are
    // drawn as shapes.
    if (layout.onHold || focused || fill.alpha() != 255
        || !paintKeptFrame(p, frame, tile_metrics::radius, fill, border)) {
        const QRectF box = frame.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, tile_metrics::radius, tile_metrics::radius);
        p.fillPath(shape, fill);
        if (layout.onHold) {
            // The clip cuts the 3 pixel stripe to the rounded corners. This inner save keeps both
            // the clip and the opacity from reaching the border.
            p.save();
            p.setClipPath(shape);
            p.setOpacity(partOpacity);
            p.fillRect(QRectF(box.left(), box.top(), 3, box.height()), QColor::fromRgb(theme::named::amber));
            p.restore();
        }
        // The border is stroked after the stripe, so it stays visible along the left edge.
        p.setOpacity(partOpacity);
        p.setPen(border);
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        p.setOpacity(1.0);
    }
    const QPointF o = frame.topLeft();
    // Fills and icons dimmed, texts opaque in their readable ink.
    auto fillPart = [&](const QColor& color) {
        p.setPen(Qt::NoPen);
        p.setBrush(under(color));
    };

    // Shaped texts are used when both lists have one entry per item, since they are looked up by
    // the item's index. Otherwise the texts are drawn from their strings.
    const bool shaped = layout.shaped.size() == size_t(layout.items.size())
                        && layout.shapedLeads.size() == layout.shaped.size();
    // Draws item `i`'s text in `r`, shaped once when the layout keeps it.
    auto drawText = [&](qsizetype i, const QRectF& r, bool centred) {
        const TileItem& item = layout.items[i];
        if (shaped) {
            drawShaped(p, layout.shaped[size_t(i)], item.font, r, centred);
            return;
        }
        p.setFont(item.font);
        p.drawText(r, centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter, item.text);
    };
    for (qsizetype i = 0; i < layout.items.size(); ++i) {
        const TileItem& item = layout.items[i];
        const QRectF r = item.rect.translated(o);
        switch (item.kind) {
        case Kind::text: {
            p.setPen(ink(item.color, fill));
            // The first boldPrefix characters are drawn bold and the rest starts where they end,
            // so the width is measured in the bold font. With shaped texts, the item's main entry
            // must hold just the part after the lead, as it is drawn that much further right.
            if (item.boldPrefix > 0) {
                QFont bold = item.font;
                bold.setWeight(QFont::DemiBold);
                const QString lead = item.text.left(item.boldPrefix);
                const qreal w = QFontMetricsF(bold).horizontalAdvance(lead);
                if (shaped) {
                    drawShaped(p, layout.shapedLeads[size_t(i)], bold, r, false);
                    drawShaped(p, layout.shaped[size_t(i)], item.font, r.adjusted(w, 0, 0, 0), false);
                } else {
                    p.setFont(bold);
                    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, lead);
                    p.setFont(item.font);
                    p.drawText(r.adjusted(w, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                               item.text.mid(item.boldPrefix));
                }
            } else {
                drawText(i, r, false);
            }
            break;
        }
        case Kind::glyph:
            p.setOpacity(partOpacity);
            paintKeptIcon(p, item.glyph, r, item.color);
            p.setOpacity(1.0);
            break;
        case Kind::chip:
            // The fill is already mixed to its dimmed colour, so it is painted without opacity;
            // dimming it again would no longer match the colour the text was judged on.
            fillPart(item.fill);
            p.drawRoundedRect(r, 4, 4);
            p.setPen(ink(item.color, under(item.fill)));
            drawText(i, r, true);
            break;
        case Kind::pill: {
            fillPart(item.fill);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            // The icon takes 12 pixels after a margin of 7, and the text starts 4 further on, at
            // 23. With 6 left free at the right, a pill 80 wide has 51 pixels for its text.
            const QRectF icon(r.left() + 7, r.center().y() - 6, 12, 12);
            p.setOpacity(partOpacity);
            paintKeptIcon(p, item.glyph, icon, item.color);
            p.setOpacity(1.0);
            p.setPen(ink(item.color, under(item.fill)));
            drawText(i, r.adjusted(7 + 12 + 4, 0, -6, 0), false);
            break;
        }
        case Kind::avatar:
        case Kind::counter:
            fillPart(item.fill);
            p.drawEllipse(r);
            p.setPen(ink(item.color, under(item.fill)));
            drawText(i, r, true);
            break;
        }
    }
    p.restore();
}

// ---- BoardCardTile ----

BoardCardTile::BoardCardTile(QWidget* parent) : QWidget(parent), layout_(std::make_shared<const CardTileLayout>())
{
    // The empty layout made in the initialiser lets sizes and painting be asked for before the
    // first record arrives.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

BoardCardTile::~BoardCardTile() = default;

// Gives the tile a new record, or another card altogether when the tile is reused. Controls that
// still apply are kept rather than rebuilt, so a running hold action keeps its spinner.
void BoardCardTile::setInputs(CardTileInputs inputs, CardTileActions actions, SharedTileLayout layout)
{
    const std::optional<QString> oldSource = layout_->audioSource;
    // Holds on to the old layout, which is compared with the new one at the end.
    const SharedTileLayout before = layout_;
    inputs_ = std::move(inputs);
    actions_ = std::move(actions);
    // Only a tile that opens its card looks clickable.
    setCursor(actions_.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A given layout is for the width the list is about to give the tile.
    if (layout)
        layout_ = std::move(layout);
    else
        relayout(true);

    const CardData& card = inputs_.card.data();
    // Hold control: a button for editors outside closing columns.
    if (layout_->holdButton && layout_->holdIsButton) {
        if (!hold_)
            hold_ = new HoldPlayButton(this);
        hold_->setOnHold(card.isOnHold);
        // The ids and the callback are copied into the action instead of being read from the tile,
        // which may show another card before the action ends.
        const QString columnId = inputs_.columnId, cardId = card.id;
        auto toggle = actions_.toggleHold;
        hold_->setAction([toggle, columnId, cardId]() -> QCoro::Task<void> {
            return toggle ? toggle(columnId, cardId) : nothingToDo();
        });
        hold_->show();
    } else if (hold_) {
        // The guarded pointer becomes null on deletion; the loop over the children below and a
        // press still waiting for its action both rely on that.
        delete hold_;
    }
    if (layout_->moveButton) {
        if (!move_) {
            move_ = new GlyphButton(ui::Icon::moveToColumn, QStringLiteral("Move to column"), this);
            connect(move_, &GlyphButton::clicked, this, &BoardCardTile::showMoveSheet);
        }
        move_->setColor(secondaryTextColor(inputs_.isDark));
        move_->show();
    } else if (move_) {
        delete move_;
    }
    if (layout_->audioSource) {
        // A new player is built when the source differs. With the same source the old one stays,
        // so a change to the title, say, does not stop a voice note that is playing.
        if (!player_ || oldSource != layout_->audioSource) {
            delete player_;
            player_ = new audio::InlineAudioPlayer(*layout_->audioSource, this);
            player_->show();
        }
    } else if (player_) {
        delete player_;
    }
    for (QWidget* child : {static_cast<QWidget*>(hold_.data()), static_cast<QWidget*>(move_.data()),
                           static_cast<QWidget*>(player_.data())}) {
        if (!child)
            continue;
        // Child widgets paint themselves, out of reach of the dimming in paintCardTile, so an
        // effect of the same 60 % is put on them. The widget owns its effect and deletes it when
        // null is set.
        if (card.isOnHold) {
            if (!child->graphicsEffect()) {
                auto* effect = new QGraphicsOpacityEffect(child);
                effect->setOpacity(0.6);
                child->setGraphicsEffect(effect);
            }
        } else if (child->graphicsEffect()) {
            child->setGraphicsEffect(nullptr);
        }
    }
    setAccessibleName(card.title);
    // The controls may have moved although the tile's size is the same, in which case no resize
    // event would place them.
    placeChildren();
    // A new record that looks the same (a card renumbered by a move) is
    // not painted again.
    if (layout_->looksLike(*before))
        return;
    updateGeometry();
    update();
}

int BoardCardTile::layoutWidth() const
{
    // Until the tile has a width it is laid out for 280, the width its size hint names.
    return width() > 0 ? width() : 280;
}

void BoardCardTile::relayout(bool force)
{
    // A change of height alone keeps the layout. Force is for changes the width does not show,
    // such as a new record or font.
    if (force || layout_->width != layoutWidth())
        layout_ = sharedCardTileLayout(inputs_, layoutWidth());
}

int BoardCardTile::heightForWidth(int width) const
{
    // The current width is answered from the layout in hand. Another width costs a complete
    // layout, of which just the height is used.
    if (width == layout_->width)
        return int(layout_->height);
    return int(layoutCardTile(inputs_, width).height);
}

QSize BoardCardTile::sizeHint() const
{
    return {280, int(layout_->height)};
}

bool BoardCardTile::isPlayingAudio() const
{
    return player_ && player_->isPlaying();
}

void BoardCardTile::placeChildren()
{
    // Fractional rectangles grow outwards to whole pixels: one from 10.4 to 34.4 becomes 10 to 35.
    // A control without a rectangle is left where it is.
    auto place = [](QWidget* w, const std::optional<QRectF>& r) {
        if (w && r)
            w->setGeometry(r->toAlignedRect());
    };
    place(hold_, layout_->holdButton);
    place(move_, layout_->moveButton);
    place(player_, layout_->audioPlayer);
}

void BoardCardTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // When the list has handed over a layout for this very width, nothing is computed here; the
    // controls are still placed.
    relayout(false);
    placeChildren();
}

void BoardCardTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintCardTile(p, *layout_, QRectF(rect()), inputs_.isDark, hasFocus());
    // The on-hold mark of viewers and closing columns: a plain amber pause.
    if (layout_->holdButton && !layout_->holdIsButton) {
        // The mark is painted, not a widget, so a click on it reaches the tile and opens the card.
        const QRectF r = layout_->holdButton->adjusted(6, 6, -6, -6);
        p.setOpacity(0.6);
        paintKeptIcon(p, ui::Icon::pause, r, QColor::fromRgb(tile_colors::amberIcon));
    }
}

void BoardCardTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tile cancels the tap. The callback runs before the signal, and the
    // signal is sent even when there is no callback.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (actions_.onTap)
            actions_.onTap(inputs_.card);
        emit tapped(inputs_.card);
    }
    event->accept();
}

void BoardCardTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (actions_.onTap)
            actions_.onTap(inputs_.card);
        emit tapped(inputs_.card);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BoardCardTile::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Item rectangles can be compared with the mouse position directly because the tile paints
        // its frame at (0, 0). The first matching item wins, and its rectangle makes the tip
        // vanish once the mouse leaves it.
        for (const TileItem& item : layout_->items) {
            if (!item.tooltip.isEmpty() && item.rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), item.tooltip, this, item.rect.toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        // Ignoring the event lets the parent widget offer a tooltip of its own.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void BoardCardTile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The width has not changed, so without force the texts would keep the sizes measured in the
    // old font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout(true);
}

void BoardCardTile::showMoveSheet()
{
    if (!actions_.onMoveToColumn)
        return;
    // The card and callback are copied for the sheet: by the time a column is chosen, the tile may
    // hold another record, and the move must still concern the card it was opened for.
    const Card card = inputs_.card;
    auto move = actions_.onMoveToColumn;
    showInlineMoveSheet(this, card->title, inputs_.columns, inputs_.columnId,
                        [card, move](const QString& columnId, int position) { move(card, columnId, position); });
}

} // namespace qm::boards
