// The card drag-and-drop half of the board column: picking a card up, the
// insert gaps that follow the floating card, the column as a drop target
// and the list auto-scroll.

#include "features/boards/widgets/board_column.h"

#include "features/boards/widgets/card_list_view.h"
#include "framework/ui/translucent_windows.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qm::boards {

namespace {

// Where the floating card was grabbed, from its top-left corner: the drag
// reports the pointer, the gaps follow the floating card's top edge. One
// drag at a time, shared by every column it passes over.
QPoint g_grabOffset;

// The tile as it floats under the pointer: 75 % of the window's width
// (220 to 280 px), raised and turned slightly, as a card held in the hand,
// on a transparent surface `pad` px wider on each side than the card.
// Where the window system cannot show that surface see-through (X with no
// compositing manager), the drag window would fill every transparent pixel
// with an opaque colour of its own, a white box round the card: there the
// picture is the tile alone, upright, on its column's colour, with no pixel
// left transparent.
struct FloatingCard {
    QPixmap picture;
    int pad = 0;
};

FloatingCard floatingCard(QWidget* tile, const QColor& ground, bool translucent)
{
    const int windowWidth = tile->window() ? tile->window()->width() : tile->width();
    const int width = std::clamp(int(windowWidth * 0.75), 220, 280);
    QPixmap shot = tile->grab();
    if (shot.isNull() || shot.width() <= 0)
        return {shot, 0};
    shot = shot.scaledToWidth(width, Qt::SmoothTransformation);
    if (!translucent) {
        QPixmap out(shot.size());
        out.setDevicePixelRatio(shot.devicePixelRatio());
        QColor opaque = ground;
        opaque.setAlpha(255);
        out.fill(opaque);
        QPainter p(&out);
        p.drawPixmap(0, 0, shot);
        return {out, 0};
    }
    const int pad = 16;
    QPixmap out(shot.width() + 2 * pad, shot.height() + 2 * pad);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(out.width() / 2.0, out.height() / 2.0);
    p.rotate(0.05 * 180.0 / M_PI);
    p.translate(-shot.width() / 2.0, -shot.height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 115));
    p.drawRoundedRect(QRectF(2, 6, shot.width(), shot.height()), 10, 10);
    p.drawPixmap(0, 0, shot);
    return {out, pad};
}

} // namespace

void BoardColumnWidget::setHovering(bool hovering)
{
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    update();
}

void BoardColumnWidget::setDragging(bool dragging)
{
    if (inputs_.isDragging == dragging)
        return;
    const bool wasDragging = inputs_.isDragging;
    inputs_.isDragging = dragging;
    // Only an empty column looks otherwise while a card is dragged ("No
    // cards" / "Drop here"); the others keep their tiles unpainted.
    if (shown_.isEmpty())
        rebuild();
    draggingChanged(wasDragging);
}

void BoardColumnWidget::draggingChanged(bool wasDragging)
{
    if (!wasDragging && inputs_.isDragging) {
        listTimer_->start();
    } else if (wasDragging && !inputs_.isDragging) {
        listTimer_->stop();
        // The outline goes with the hover.
        if (std::exchange(hovering_, false))
            update();
        list_->setHiddenCard(std::nullopt);
        list_->setInsertIndex(std::nullopt, false);
    }
}

std::optional<int> BoardColumnWidget::insertIndex() const
{
    return list_->insertIndex();
}

QString BoardColumnWidget::placeholderText() const
{
    return empty_->isHidden() ? QString() : empty_->text();
}

std::optional<int> BoardColumnWidget::slotAt(QPoint pos) const
{
    if (list_->isHidden())
        return std::nullopt;
    return list_->slotAt(list_->viewport()->mapFrom(this, pos));
}

int BoardColumnWidget::insertIndexAt(QPoint pos, QPoint grabOffset) const
{
    const std::optional<int> slot = slotAt(pos);
    if (!slot)
        return int(shown_.size());
    const std::optional<QRect> tile = list_->cardRect(*slot);
    if (!tile)
        return *slot;  // the dragged card itself is not drawn
    const QPoint topLeft = list_->viewport()->mapFrom(this, pos) - grabOffset;
    return drag::insertIndexFromSlot(*slot, tile->height(), topLeft.y() - tile->top());
}

void BoardColumnWidget::autoScrollList()
{
    if (!handlers_.pointerPosition)
        return;
    const std::optional<QPoint> pointer = handlers_.pointerPosition();
    if (!pointer || list_->isHidden() || width() <= 0)
        return;
    QScrollBar* bar = list_->verticalScrollBar();
    const QPoint local = mapFromGlobal(*pointer);
    if (const auto next = drag::listAutoScrollOffset(local, size(), bar->value(), bar->maximum()))
        bar->setValue(int(*next));
}

void BoardColumnWidget::beginDrag(int index, QPoint grabOffset)
{
    if (index < 0 || index >= shown_.size())
        return;
    if (const BoardCardTile* tile = list_->tileAt(index))
        drag::rememberDragCardHeight(tile->height());
    g_grabOffset = grabOffset;
    const CardDragData payload{shown_.at(index)->id, inputs_.column->id, index};
    // The gap at the card's own place opens with its height: nothing below moves.
    list_->setHiddenCard(payload.cardId);
    list_->setInsertIndex(index, false);
    const QPointer<BoardColumnWidget> self(this);
    if (handlers_.onDragStarted)
        handlers_.onDragStarted(payload);
    // A column on its own (no page) keeps its drag state itself.
    if (self)
        self->setDragging(true);
}

void BoardColumnWidget::startPlatformDrag(int index, QPoint grabOffset)
{
    BoardCardTile* tile = list_->tileAt(index);
    if (!tile || !inputs_.canEdit)
        return;
    const FloatingCard floating = floatingCard(tile, background(), ui::translucentWindowsShow());
    const QPixmap& image = floating.picture;
    const QSize tileSize = tile->size();
    beginDrag(index, grabOffset);
    // Owned by the window: a drop may remove this column while the drag's
    // loop still runs.
    auto* dragObject = new QDrag(window());
    dragObject->setMimeData(cardDragMimeData(CardDragData{shown_.at(index)->id, inputs_.column->id, index}).release());
    if (!image.isNull()) {
        dragObject->setPixmap(image);
        const int pad = floating.pad;
        dragObject->setHotSpot(QPoint(pad, pad) + grabOffset * (image.width() - 2 * pad) / std::max(1, tileSize.width()));
    }
    const auto handlers = handlers_;
    const QPointer<BoardColumnWidget> self(this);
    dragObject->exec(Qt::MoveAction);
    // Dropped, cancelled with Escape, or released where nothing takes it.
    if (handlers.onDragEnd)
        handlers.onDragEnd();
    if (self)
        self->setDragging(false);
}

void BoardColumnWidget::dropAt(const CardDragData& payload, std::optional<int> slot)
{
    const int index = slot.value_or(int(shown_.size()));
    const int position = drag::dropIndex(payload, inputs_.column->id, index, list_->insertIndex());
    list_->setInsertIndex(std::nullopt, false);
    setHovering(false);
    if (handlers_.onCardDropped)
        handlers_.onCardDropped(inputs_.column->id, position, payload);
}

void BoardColumnWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!cardDragDataFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHovering(true);
    list_->setInsertIndex(insertIndexAt(event->position().toPoint(), g_grabOffset));
}

void BoardColumnWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!cardDragDataFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (handlers_.onDragUpdate)
        handlers_.onDragUpdate(mapToGlobal(event->position().toPoint()));
    // Rebuilt only when the gap changes.
    list_->setInsertIndex(insertIndexAt(event->position().toPoint(), g_grabOffset));
}

void BoardColumnWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    setHovering(false);
    list_->setInsertIndex(std::nullopt);
}

void BoardColumnWidget::dropEvent(QDropEvent* event)
{
    const auto payload = cardDragDataFrom(event->mimeData());
    if (!payload) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropAt(*payload, slotAt(event->position().toPoint()));
}

} // namespace qm::boards
