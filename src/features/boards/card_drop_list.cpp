/*
 * Runs card drag and drop for one column, from the press to the drop. A held press ends in
 * startPlatformDrag(), which marks the card as dragged through beginDrag() and then blocks in the
 * drag's own event loop. Meanwhile the drag events of the list under the pointer turn positions
 * into insertIndex_, and layoutGaps() opens the matching gap. A drop goes to the page through the
 * handlers, and setDragging(false) clears the state once the loop ends. Gaps and tiles are rebuilt
 * as a whole, so widget pointers do not survive rebuild().
 */
#include "features/boards/card_drop_list.h"

#include "shared/theme/theme.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace qm {

namespace {

// Where the floating card was grabbed, from its top-left corner: the drag
// reports the pointer, the gaps follow the floating card's top edge.
QPoint g_grabOffset;

constexpr int kGapMargin = 4;

// Starts from the gap's current height, so a gap that is reversed halfway turns back without a
// jump. The running animation is a direct child of the gap and is found that way; it has to go
// first, or two animations would set the height in turn.
void animateHeight(QWidget* gap, int to)
{
    auto* old = gap->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    if (old) {
        old->stop();
        // DeleteWhenStopped only schedules the deletion, so the object is deleted here at once and
        // the next findChild cannot meet it again.
        delete old;
    }
    const int from = gap->height();
    if (from == to) {
        gap->setFixedHeight(to);
        return;
    }
    auto* animation = new QVariantAnimation(gap);
    animation->setDuration(int(drag::kGapAnimation.count()));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, gap,
                     [gap](const QVariant& v) { gap->setFixedHeight(v.toInt()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// An insert gap: no height when closed; open, the dragged card's height with
// a margin above and below and a faint tint.
class InsertGap : public QWidget {
public:
    explicit InsertGap(QWidget* parent) : QWidget(parent) { setFixedHeight(0); }
    void setOpen(bool open)
    {
        // layoutGaps() calls this on every gap at each change; leaving early keeps a running
        // animation from being restarted.
        if (open == open_)
            return;
        open_ = open;
        // The height is read when the gap opens, so beginDrag() has to store it before. A card 80
        // high opens the gap to 88.
        animateHeight(this, open ? int(drag::dragCardHeight()) + 2 * kGapMargin : 0);
        update();
    }
    bool isOpen() const { return open_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Up to a height of 8 the two margins leave nothing to paint; at 88 the tinted box is 80
        // high.
        if (!open_ || height() <= 2 * kGapMargin)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = theme::currentTheme().dark();
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 15));
        p.drawRoundedRect(QRectF(rect()).adjusted(0, kGapMargin, 0, -kGapMargin), 10, 10);
    }

private:
    bool open_ = false;
};

// Draws the picture that follows the pointer, at 75% of the window's width but within 220 to 280:
// a window of 320 gives 240, one of 400 would give 300 and is held at 280. An empty grab is
// returned as it is, and the caller then sets no picture.
QPixmap floatingCard(QWidget* tile)
{
    const int windowWidth = tile->window() ? tile->window()->width() : tile->width();
    const int width = std::clamp(int(windowWidth * 0.75), 220, 280);
    QPixmap shot = tile->grab();
    if (shot.isNull() || shot.width() <= 0)
        return shot;
    shot = shot.scaledToWidth(width, Qt::SmoothTransformation);
    // Raised and turned slightly, as a card held in the hand.
    const int pad = 16;
    // The padding leaves room for the corners that the rotation pushes outward and for the shadow.
    QPixmap out(shot.width() + 2 * pad, shot.height() + 2 * pad);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotation turns around the origin, so the origin moves to the picture's centre first and
    // afterwards back to the card's top-left corner. The angle is 0.05 radians, about 2.9 degrees.
    p.translate(out.width() / 2.0, out.height() / 2.0);
    p.rotate(0.05 * 180.0 / M_PI);
    p.translate(-shot.width() / 2.0, -shot.height() / 2.0);
    p.setPen(Qt::NoPen);
    // The shadow is painted before the card so that only its offset edge shows.
    p.setBrush(QColor(0, 0, 0, 115));
    p.drawRoundedRect(QRectF(2, 6, shot.width(), shot.height()), 10, 10);
    p.drawPixmap(0, 0, shot);
    return out;
}

} // namespace

CardDropList::CardDropList(QString columnId, CardTileFactory tileFactory, QWidget* parent)
    : QWidget(parent), columnId_(std::move(columnId)), tileFactory_(std::move(tileFactory))
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(scroll_);
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    scroll_->setWidget(content_);
    placeholder_ = new QLabel(this);
    placeholder_->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll_);
    layout->addWidget(placeholder_);

    listTimer_ = new QTimer(this);
    listTimer_->setInterval(int(drag::kListTick.count()));
    connect(listTimer_, &QTimer::timeout, this, &CardDropList::autoScrollList);
    pressTimer_ = new QTimer(this);
    pressTimer_->setSingleShot(true);
    pressTimer_->setInterval(int(drag::kLongPress.count()));
    connect(pressTimer_, &QTimer::timeout, this, [this] {
        // The index is cleared before the drag starts, because startPlatformDrag() returns only
        // when the whole drag is over.
        if (pressedIndex_)
            startPlatformDrag(*std::exchange(pressedIndex_, std::nullopt), pressOffset_);
    });
    rebuild();
}

CardDropList::~CardDropList() = default;

void CardDropList::setCards(QList<Card> cards)
{
    // The sort is stable, so cards with equal positions keep the order in which they were passed.
    std::stable_sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a->position < b->position; });
    cards_ = std::move(cards);
    rebuild();
}

QWidget* CardDropList::tileAt(int index) const
{
    return index >= 0 && index < tiles_.size() ? tiles_.at(index) : nullptr;
}

QString CardDropList::placeholderText() const
{
    // isHidden() tells whether the label itself was hidden, so the answer is also right while the
    // window is not shown yet.
    return placeholder_->isHidden() ? QString() : placeholder_->text();
}

// Builds gaps and tiles anew from cards_, keeping gap i directly above tile i and one more gap at
// the end. It also runs in the middle of a drag, so the drag state is read from members and not
// from the old widgets.
void CardDropList::rebuild()
{
    // A pending press refers to a tile by index, which may mean another card after the rebuild.
    pressTimer_->stop();
    pressedIndex_.reset();
    for (QWidget* w : std::as_const(gaps_))
        delete w;
    for (QWidget* w : std::as_const(tiles_))
        delete w;
    gaps_.clear();
    tiles_.clear();
    // takeAt() gives up the layout item, so it is deleted here; otherwise the old stretch would
    // stay among the new rows.
    while (QLayoutItem* item = rows_->takeAt(0))
        delete item;

    for (const Card& card : std::as_const(cards_)) {
        auto* gap = new InsertGap(content_);
        QWidget* tile = tileFactory_ ? tileFactory_(card, content_) : new QLabel(card->title, content_);
        tile->installEventFilter(this);
        tile->setProperty("cardId", card->id);
        // The dragged card leaves nothing at its place: its gap stands in for it.
        tile->setVisible(draggedCardId_ != card->id);
        rows_->addWidget(gap);
        rows_->addWidget(tile);
        gaps_.append(gap);
        tiles_.append(tile);
    }
    auto* trailing = new InsertGap(content_);
    rows_->addWidget(trailing);
    gaps_.append(trailing);
    // The stretch takes the spare height, so a short list stays at the top.
    rows_->addStretch(1);

    const bool empty = cards_.isEmpty();
    scroll_->setVisible(!empty);
    placeholder_->setVisible(empty);
    const QColor fg = theme::currentTheme().colors.onSurface;
    QColor faded = fg;
    faded.setAlphaF(dragging_ ? 0.5 : 0.4);
    placeholder_->setFont(theme::AppTheme::font(dragging_ ? 14 : 13, dragging_ ? QFont::Medium : QFont::Normal));
    placeholder_->setStyleSheet(QStringLiteral("color: %1;").arg(faded.name(QColor::HexArgb)));
    placeholder_->setText(dragging_ ? QStringLiteral("Drop here") : QStringLiteral("No cards"));
    // An index equal to the card count is valid and means the trailing gap: with 3 cards 3 stays,
    // 4 is dropped.
    if (insertIndex_ && *insertIndex_ > cards_.size())
        insertIndex_.reset();
    layoutGaps();
}

// Opens the gap at insertIndex_ and closes the others. An empty index equals no k, so it closes
// them all, as does the end of the drag.
void CardDropList::layoutGaps()
{
    for (qsizetype k = 0; k < gaps_.size(); ++k)
        static_cast<InsertGap*>(gaps_.at(k))->setOpen(dragging_ && insertIndex_ == int(k));
}

void CardDropList::setInsertIndex(std::optional<int> index)
{
    if (index == insertIndex_)
        return;
    insertIndex_ = index;
    layoutGaps();
}

void CardDropList::setHovering(bool hovering)
{
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    update();
}

// Switches the column in or out of drag mode; a repeated call with the same value changes nothing.
// Ending the drag clears the index, the outline and the dragged card before rebuild(), so that the
// new widgets come up in their resting state.
void CardDropList::setDragging(bool dragging)
{
    if (dragging == dragging_)
        return;
    dragging_ = dragging;
    if (dragging) {
        listTimer_->start();
    } else {
        listTimer_->stop();
        insertIndex_.reset();
        hovering_ = false;
        if (draggedCardId_) {
            draggedCardId_.reset();
            for (QWidget* t : std::as_const(tiles_))
                t->setVisible(true);
        }
    }
    // "No cards" / "Drop here", and the gaps.
    rebuild();
    update();
}

void CardDropList::autoScrollList()
{
    if (!handlers_.pointerPosition)
        return;
    const std::optional<QPoint> pointer = handlers_.pointerPosition();
    // Without a column frame, or after the frame was destroyed, the list's own area decides.
    QWidget* frame = frame_ ? frame_.data() : this;
    if (!pointer || !scroll_->isVisible() || frame->width() <= 0)
        return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    const QPoint local = frame->mapFromGlobal(*pointer);
    if (const auto next = drag::listAutoScrollOffset(local, frame->size(), bar->value(), bar->maximum()))
        bar->setValue(int(*next));
}

// Marks card `index` as dragged and tells the page. An index outside the list does nothing. The
// tile is measured first, while it is still laid out, since the gaps take their height from it.
void CardDropList::beginDrag(int index, QPoint grabOffset)
{
    QWidget* tile = tileAt(index);
    if (!tile)
        return;
    drag::rememberDragCardHeight(tile->height());
    // Kept outside the object because the list under the pointer may be another column's, and its
    // insertIndexAt() needs the same offset.
    g_grabOffset = grabOffset;
    const CardDragData payload{cards_.at(index)->id, columnId_, index};
    // Set before setDragging(), whose rebuild() creates the tile again and hides it by this id.
    draggedCardId_ = payload.cardId;
    tile->setVisible(false);
    insertIndex_ = index;
    if (handlers_.onDragStarted)
        handlers_.onDragStarted(payload);
    // The page has set the drag state by now; open the card's own gap.
    setDragging(true);
    // Set once more because the handler above may have changed this list's state. setDragging()
    // also returns early if the page already switched it on, so the gaps are laid out explicitly.
    insertIndex_ = index;
    layoutGaps();
}

void CardDropList::startPlatformDrag(int index, QPoint grabOffset)
{
    QPointer<QWidget> tile = tileAt(index);
    if (!tile || !canEdit_)
        return;
    // The picture is taken before beginDrag(), which hides the tile.
    const QPixmap image = floatingCard(tile);
    beginDrag(index, grabOffset);
    auto* dragObject = new QDrag(this);
    dragObject->setMimeData(cardDragMimeData(CardDragData{cards_.at(index)->id, columnId_, index}).release());
    if (!image.isNull()) {
        dragObject->setPixmap(image);
        dragObject->setHotSpot(QPoint(16, 16) + grabOffset * (image.width() - 32) / std::max(1, tile->width()));
    }
    // exec() runs an event loop in which this list may be destroyed. The copied handlers let the
    // page still hear of the end, and the guarded pointer shows whether the list is left.
    const auto handlers = handlers_;
    QPointer<CardDropList> self(this);
    dragObject->exec(Qt::MoveAction);
    // Dropped, cancelled with Escape, or released where nothing takes it.
    if (handlers.onDragEnd)
        handlers.onDragEnd();
    if (self)
        self->setDragging(false);
}

// A slot spans gap and tile together: an open gap of 88 above a tile of 80 starting at 0 covers 0
// to 167. A hidden tile leaves only its gap, and with that closed the slot has no height and is
// skipped. Only the vertical position counts; below the last tile there is no slot.
std::optional<int> CardDropList::slotAt(QPoint pos) const
{
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        const QRect gap(gaps_.at(i)->mapTo(this, QPoint(0, 0)), gaps_.at(i)->size());
        const QWidget* tile = tiles_.at(i);
        QRect slot = gap;
        if (tile->isVisible())
            slot = slot.united(QRect(tile->mapTo(this, QPoint(0, 0)), tile->size()));
        if (slot.height() > 0 && pos.y() >= slot.top() && pos.y() <= slot.bottom())
            return int(i);
    }
    return std::nullopt;
}

// The pointer picks the slot, but the dragged card's top edge decides the place within it. With
// the pointer at 200, a grab 30 below the card's top and the tile at 150, the edge lies 20 into
// the tile. No slot means the end of the list, and a hidden tile keeps its own index.
int CardDropList::insertIndexAt(QPoint pos) const
{
    const std::optional<int> slot = slotAt(pos);
    if (!slot)
        return int(cards_.size());
    const QWidget* tile = tiles_.at(*slot);
    if (!tile->isVisible())
        return *slot;
    const QPoint topLeft = pos - g_grabOffset;
    const int y = topLeft.y() - tile->mapTo(this, QPoint(0, 0)).y();
    return drag::insertIndexFromSlot(*slot, tile->height(), y);
}

void CardDropList::dropAt(const CardDragData& payload, std::optional<int> slot)
{
    const int index = slot.value_or(int(cards_.size()));
    // The open gap's index goes into the position, so this comes before the reset below.
    const int position = drag::dropIndex(payload, columnId_, index, insertIndex_);
    // A drop is not followed by a leave event, so index and outline are cleared here.
    insertIndex_.reset();
    hovering_ = false;
    layoutGaps();
    update();
    // Called last, when this list has already left its hover state, since the page may answer by
    // changing the cards.
    if (handlers_.onCardDropped)
        handlers_.onCardDropped(columnId_, position, payload);
}

// Watches presses on the tiles without consuming them, so a tile still handles its own clicks.
// Objects that are not in tiles_ pass straight through.
bool CardDropList::eventFilter(QObject* watched, QEvent* event)
{
    auto* tile = qobject_cast<QWidget*>(watched);
    const int index = tile ? int(tiles_.indexOf(tile)) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (canEdit_ && e->button() == Qt::LeftButton) {
            pressedIndex_ = index;
            pressOffset_ = e->position().toPoint();
            pressTimer_->start();
        }
        break;
    }
    case QEvent::MouseMove: {
        // Moving before the press is long enough is no pick-up.
        auto* e = static_cast<QMouseEvent*>(event);
        // The limit is the sum of both distances: a move of 4 and 4 still counts as holding, 5 and
        // 4 cancels the pick-up.
        if (pressedIndex_ && (e->position().toPoint() - pressOffset_).manhattanLength() > 8) {
            pressTimer_->stop();
            pressedIndex_.reset();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressTimer_->stop();
        pressedIndex_.reset();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CardDropList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!cardDragDataFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    // Accepting the enter event is what makes Qt deliver the moves and the drop to this widget.
    event->acceptProposedAction();
    setHovering(true);
    setInsertIndex(insertIndexAt(event->position().toPoint()));
}

void CardDropList::dragMoveEvent(QDragMoveEvent* event)
{
    if (!cardDragDataFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (handlers_.onDragUpdate)
        handlers_.onDragUpdate(mapToGlobal(event->position().toPoint()));
    setInsertIndex(insertIndexAt(event->position().toPoint()));
}

void CardDropList::dragLeaveEvent(QDragLeaveEvent*)
{
    setHovering(false);
    setInsertIndex(std::nullopt);
}

void CardDropList::dropEvent(QDropEvent* event)
{
    const auto payload = cardDragDataFrom(event->mimeData());
    if (!payload) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Passes the slot under the pointer; dropAt() itself adds the index of the open gap.
    dropAt(*payload, slotAt(event->position().toPoint()));
}

void CardDropList::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!dragging_ || !hovering_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor blue(0x21, 0x96, 0xF3);
    blue.setAlphaF(0.6);
    p.setPen(QPen(blue, 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1 so that the 2 wide pen stays inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

} // namespace qm
