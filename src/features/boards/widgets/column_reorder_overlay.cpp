/*
 * Shows the board's columns as a row of small tiles over a blurred, tinted picture of the parent
 * while one column is being moved. The overlay takes no mouse input: its owner asks slotAt for the
 * slot under a position and passes the results in through setSlot and setPointer. Columns and
 * backdrop are taken once, in the constructor. Two animations drive the rest, one fading and
 * growing the whole row in, the other easing slot widths, and paintEvent draws from the current
 * values. rowScale and rowRect serve both painting and slotAt, so the two agree.
 */
#include "features/boards/widgets/column_reorder_overlay.h"

#include "features/boards/state/column_reorder.h"
#include "shared/theme/theme.h"

#include <QEasingCurve>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace qm::boards {

namespace {

constexpr int kEntryMs = 180;
constexpr int kSlotMs = 150;
// A tile's width plus 5 on each side, the margin paintEvent takes off again when it draws the open
// slot.
constexpr double kOpenSlot = reorder::kTileWidth + 2 * 5;
constexpr double kPadding = 10;
constexpr double kNameHeight = 18;
constexpr double kCardHeight = 26;
constexpr double kCardGap = 6;
constexpr double kMoreHeight = 18;
constexpr int kShownCards = 4;

// The picture behind the overlay, blurred (Gaussian, sigma 10).
QImage blurredBackdrop(QWidget* source)
{
    // The null image returned here is skipped by paintEvent, leaving only the tint.
    if (!source || source->width() <= 0 || source->height() <= 0)
        return {};
    const QPixmap shot = source->grab();
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(shot);
    // The effect works on graphics items, hence the scene. The item owns the effect and the scene
    // owns the item, so both go when the function ends.
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(30);  // about three sigmas
    item->setGraphicsEffect(blur);
    QImage out(shot.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(shot.devicePixelRatio());
    // A new QImage holds undefined pixels until it is filled.
    out.fill(Qt::transparent);
    QPainter p(&out);
    const QRectF area(QPointF(0, 0), QSizeF(shot.size()) / shot.devicePixelRatio());
    scene.render(&p, area, QRectF(QPointF(0, 0), QSizeF(shot.size())));
    return out;
}

QList<Card> firstCards(const BoardColumn& column)
{
    // Sorting a copy leaves the column's own order alone. Cards with equal positions keep their
    // stored order, so they do not swap between paints.
    QList<Card> cards = column->cards;
    std::stable_sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.position() < b.position(); });
    return cards;
}

} // namespace

// The parent must not be null, as its rectangle gives the overlay its size.
ColumnReorderOverlay::ColumnReorderOverlay(QWidget* parent, QList<BoardColumn> columns, QString movedColumnId,
                                           QColor boardColor, bool dark)
    : QWidget(parent), columns_(std::move(columns)), moved_(std::move(movedColumnId)), boardColor_(boardColor),
      dark_(dark)
{
    setObjectName(QStringLiteral("columnReorderOverlay"));
    // The mouse goes on to the widgets underneath, so the overlay does not interrupt the drag it
    // illustrates.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Taken before show, so the overlay is not in its own picture.
    backdrop_ = blurredBackdrop(parent);
    setGeometry(parent->rect());
    // There is a slot before each tile and one after the last: 3 columns have 4 slots. from_ must
    // keep the same length, as both are read by one index.
    widths_.assign(size_t(columns_.size()) + 1, reorder::kSlotWidth);
    from_ = widths_;

    entryAnimation_ = new QVariantAnimation(this);
    entryAnimation_->setDuration(kEntryMs);
    entryAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    entryAnimation_->setStartValue(0.0);
    entryAnimation_->setEndValue(1.0);
    connect(entryAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        entry_ = v.toDouble();
        update();
    });
    slotAnimation_ = new QVariantAnimation(this);
    slotAnimation_->setDuration(kSlotMs);
    slotAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    slotAnimation_->setStartValue(0.0);
    slotAnimation_->setEndValue(1.0);
    connect(slotAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        for (size_t i = 0; i < widths_.size(); ++i) {
            // With no slot set every width heads back to the resting one, so the slot left behind
            // closes while the new one opens.
            const double target = slot_ && int(i) == *slot_ ? kOpenSlot : reorder::kSlotWidth;
            widths_[i] = from_[i] + (target - from_[i]) * t;
        }
        update();
    });
    raise();
    // A child created after its parent is visible stays hidden until shown.
    show();
    entryAnimation_->start();
}

void ColumnReorderOverlay::setSlot(std::optional<int> slot)
{
    // Without this, repeating the same slot on each pointer move would restart the animation every
    // time.
    if (slot == slot_)
        return;
    slot_ = slot;
    // Starts from the widths as they are now, so a change in mid-animation goes on from there
    // without a jump.
    from_ = widths_;
    // start does nothing on a running animation, so it is stopped first.
    slotAnimation_->stop();
    slotAnimation_->start();
}

void ColumnReorderOverlay::setPointer(std::optional<QPoint> pointer)
{
    pointer_ = pointer;
    update();
}

int ColumnReorderOverlay::rowWidth() const
{
    return reorder::rowWidth(int(columns_.size()));
}

double ColumnReorderOverlay::rowScale() const
{
    // The row shrinks to fit but is never enlarged: a row of 2000 in a width of 1000 gives 0.5, if
    // the height allows it.
    const double fit = std::min({1.0, width() / double(rowWidth()), height() / double(reorder::kRowHeight)});
    // The lower bound keeps the scale above zero, since slotAt divides by it. The entry grows the
    // row from 94 % to full size, here from 0.47 to 0.5.
    return std::max(0.01, fit) * (0.94 + 0.06 * entry_);
}

QRectF ColumnReorderOverlay::rowRect() const
{
    const double s = rowScale();
    const QSizeF size(rowWidth() * s, reorder::kRowHeight * s);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

std::optional<int> ColumnReorderOverlay::slotAt(QPoint pos, int columnCount) const
{
    // Into the row's own coordinates: the scale is undone.
    const QRectF row = rowRect();
    // With the row's left edge at 100 and a scale of 0.5, a pointer at 300 is at 400 in the row.
    // The animated widths are left out, so an opening slot does not change the answer under a
    // still pointer.
    const double x = (pos.x() - row.left()) / rowScale();
    return reorderSlotAt(x, rowWidth(), columnCount);
}

double ColumnReorderOverlay::tileHeight(const BoardColumn& column) const
{
    const int cards = int(column->cards.size());
    const int shown = std::min(cards, kShownCards);
    // Must match the steps in paintTile. Six cards give 20 + 18 + 4 * 32 + 18 = 184, and an empty
    // column 38.
    double h = 2 * kPadding + kNameHeight + shown * (kCardHeight + kCardGap);
    if (cards > kShownCards)
        h += kMoreHeight;
    return h;
}

std::optional<QRectF> ColumnReorderOverlay::floatingTileRect() const
{
    if (!pointer_)
        return std::nullopt;
    // The box is in the overlay's coordinates and at full size, without rowScale. An id that
    // matches no column gives no tile.
    for (const BoardColumn& column : columns_)
        if (column->id == moved_)
            return QRectF(pointer_->x() - 90, pointer_->y() - 80, reorder::kTileWidth, tileHeight(column));
    return std::nullopt;
}

void ColumnReorderOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The row is placed anew at each paint, so a repaint is enough; the backdrop is stretched to
    // the new size.
    update();
}

void ColumnReorderOverlay::paintTile(QPainter& p, const BoardColumn& column, const QRectF& box, double elevation) const
{
    const theme::AppTheme& t = theme::currentTheme();
    // A soft shadow: a few widening rings of faint black.
    p.setPen(Qt::NoPen);
    // An elevation of 2 gives 1 ring and 16 gives 8. Drawn from the widest inwards, they overlap
    // and darken towards the tile, and a quarter of the elevation shifts them down.
    const int rings = int(std::ceil(elevation / 2));
    for (int i = rings; i > 0; --i) {
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(box.adjusted(-i, -i + elevation / 4, i, i + elevation / 4), 12 + i, 12 + i);
    }
    // Painted after the rings, to cover their middle.
    p.setBrush(dark_ ? QColor::fromRgba(0xFF2C2C2E) : QColor(Qt::white));
    p.drawRoundedRect(box, 12, 12);

    const QColor text = dark_ ? QColor(Qt::white) : QColor(0x21, 0x21, 0x21);
    QFont name = theme::AppTheme::font(13, QFont::DemiBold);
    p.setFont(name);
    p.setPen(text);
    const QRectF nameBox(box.left() + kPadding, box.top() + kPadding, box.width() - 2 * kPadding, kNameHeight);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(name).elidedText(column->name, Qt::ElideRight, int(nameBox.width())));

    const QList<Card> cards = firstCards(column);
    const QFont small = t.font(theme::TextRole::bodySmall);
    p.setFont(small);
    const QFontMetrics fm(small);
    double y = nameBox.bottom() + kCardGap;
    const QColor cardFill = dark_ ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 13);
    for (int i = 0; i < std::min<int>(int(cards.size()), kShownCards); ++i) {
        const QRectF cardBox(nameBox.left(), y, nameBox.width(), kCardHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(cardFill);
        p.drawRoundedRect(cardBox, 6, 6);
        p.setPen(text);
        const QRectF inner = cardBox.adjusted(8, 0, -8, 0);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(cards.at(i)->title, Qt::ElideRight, int(inner.width())));
        y += kCardHeight + kCardGap;
    }
    // Six cards show four and "+2 more".
    if (cards.size() > kShownCards) {
        QColor soft = text;
        soft.setAlphaF(0.6f);
        p.setPen(soft);
        p.drawText(QRectF(nameBox.left(), y, nameBox.width(), kMoreHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("+%1 more").arg(cards.size() - kShownCards));
    }
}

void ColumnReorderOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Applies to all that follows, floating tile included, so the live board shows through until
    // the entry ends.
    p.setOpacity(entry_);
    if (!backdrop_.isNull())
        p.drawImage(rect(), backdrop_);
    QColor tint = boardColor_;
    // Replaces any alpha the board colour has.
    tint.setAlphaF(0.6f);
    p.fillRect(rect(), tint);

    // The row: slot 0, tile 0, slot 1, ... tile m-1, slot m, centred in its box.
    const QRectF row = rowRect();
    const double s = rowScale();
    p.save();
    p.translate(row.topLeft());
    p.scale(s, s);
    double contents = double(columns_.size()) * reorder::kTileWidth;
    for (double w : widths_)
        contents += w;
    // The widths change as slots open and close, so the start is worked out at each paint to keep
    // the row centred.
    double x = (rowWidth() - contents) / 2;
    const QColor slotTint = dark_ ? QColor(255, 255, 255, 26) : QColor(255, 255, 255, 64);
    // Runs one past the last column for the closing slot, then leaves before reading a tile.
    for (qsizetype i = 0; i <= columns_.size(); ++i) {
        const double w = widths_.at(size_t(i));
        // Resting slots are plain gaps; the half pixel keeps rounding from painting them.
        if (w > reorder::kSlotWidth + 0.5) {
            p.setPen(Qt::NoPen);
            p.setBrush(slotTint);
            p.drawRoundedRect(QRectF(x + 5, 0, std::max(0.0, w - 10), reorder::kRowHeight), 12, 12);
        }
        x += w;
        if (i == columns_.size())
            break;
        const BoardColumn& column = columns_.at(i);
        // The moved column's place stays as an empty box of its width.
        if (column->id != moved_) {
            const double h = tileHeight(column);
            paintTile(p, column, QRectF(x, (reorder::kRowHeight - h) / 2, reorder::kTileWidth, h), 2);
        }
        x += reorder::kTileWidth;
    }
    // Back to the overlay's coordinates, which floatingTileRect uses.
    p.restore();

    // The moved column's tile, raised and tilted at the pointer.
    if (const auto box = floatingTileRect()) {
        // Found for certain below, as floatingTileRect gives a box only when a column has this id.
        const BoardColumn* moved = nullptr;
        for (const BoardColumn& column : columns_)
            if (column->id == moved_)
                moved = &column;
        p.save();
        // Moving the centre to the origin and back makes the tile turn and grow about its own
        // middle. rotate takes degrees: 0.05 radians are about 2.9.
        p.translate(box->center());
        p.rotate(0.05 * 180.0 / M_PI);
        p.scale(1.05, 1.05);
        p.translate(-box->center());
        paintTile(p, *moved, *box, 16);
        p.restore();
    }
}

} // namespace qm::boards
