#pragma once

// The card area of a board column during drag and drop: one slot per shown
// card (an insert gap above the card's tile), a trailing gap, and the column
// as a drop target. Editors pick a card up with a 250 ms press and drag it
// with the platform's drag and drop (Escape cancels); the gap under the
// dragged card's top edge opens, the column under the pointer is outlined,
// and near the list's top or bottom edge the list scrolls by itself.

#include "app/models/card.h"
#include "features/boards/card_drag.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace qm {

// What a column's card area hands to and takes from the board page.
struct CardDragHandlers {
    std::function<void(const CardDragData&)> onDragStarted;
    std::function<void()> onDragEnd;
    // The pointer moved during a drag (global coordinates).
    std::function<void(QPoint)> onDragUpdate;
    // (target column id, position among the shown cards, payload)
    std::function<void(const QString&, int, const CardDragData&)> onCardDropped;
    // The page's last drag pointer in global coordinates (phone layout only).
    std::function<std::optional<QPoint>()> pointerPosition;
};

// Makes the tile of one card.
using CardTileFactory = std::function<QWidget*(const Card& card, QWidget* parent)>;

class CardDropList : public QWidget {
    Q_OBJECT
public:
    CardDropList(QString columnId, CardTileFactory tileFactory, QWidget* parent = nullptr);
    ~CardDropList() override;

    // The shown cards, sorted by position here.
    void setCards(QList<Card> cards);
    void setCanEdit(bool canEdit) { canEdit_ = canEdit; }
    void setHandlers(CardDragHandlers handlers) { handlers_ = std::move(handlers); }
    // The page's drag state: starts and stops the list auto-scroll.
    void setDragging(bool dragging);
    // The box whose area decides the list auto-scroll (the whole column).
    void setColumnFrame(QWidget* frame) { frame_ = frame; }

    const QString& columnId() const { return columnId_; }
    const QList<Card>& cards() const { return cards_; }
    std::optional<int> insertIndex() const { return insertIndex_; }
    bool hovering() const { return hovering_; }
    QWidget* tileAt(int index) const;
    QScrollArea* scrollArea() const { return scroll_; }
    QTimer* listScrollTimer() const { return listTimer_; }
    // The text shown in place of the list ("No cards", "Drop here"), empty when the list shows.
    QString placeholderText() const;

    // One tick of the list auto-scroll.
    void autoScrollList();
    // Picks card `index` up as a long press does, without running the
    // platform drag (the drag's own loop then delivers the drag events).
    void beginDrag(int index, QPoint grabOffset = {});
    // Drops `payload` at card slot `slot` (or, with none, on the column).
    void dropAt(const CardDragData& payload, std::optional<int> slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void startPlatformDrag(int index, QPoint grabOffset);
    void setInsertIndex(std::optional<int> index);
    void setHovering(bool hovering);
    // The card slot under a point of this widget, if any.
    std::optional<int> slotAt(QPoint pos) const;
    int insertIndexAt(QPoint pos) const;
    void layoutGaps();

    QString columnId_;
    CardTileFactory tileFactory_;
    CardDragHandlers handlers_;
    QList<Card> cards_;
    bool canEdit_ = false;
    bool dragging_ = false;
    bool hovering_ = false;
    std::optional<int> insertIndex_;
    std::optional<QString> draggedCardId_;

    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QList<QWidget*> gaps_;      // n + 1 gaps
    QList<QWidget*> tiles_;     // n tiles
    QTimer* listTimer_ = nullptr;
    QTimer* pressTimer_ = nullptr;
    std::optional<int> pressedIndex_;
    QPoint pressOffset_;
    QPointer<QWidget> frame_;
};

} // namespace qm
