#pragma once

// A column's card list that builds tile widgets only for the cards in view
// and hands tiles that scroll out to the cards that scroll in. A card is laid
// out (its texts shaped) without a widget, once per width and only when it
// comes into view of the shown list; the layout is kept while the card stays near the view and
// handed to its tile, and dropped when the card's record, the width, the
// font or the theme changes. Until a card is laid out its height counts as
// the mean of the heights measured so far, and the first card in view keeps
// its place when the cards above it get their real heights. A tile whose
// voice note plays is kept.
// A footer widget (the add-card field) may follow the cards.
//
// During a card drag the list holds the insert gaps: gap k lies above card k
// (gap n after the last card), painted, not built; at most one is open and
// opening and closing animate. The card being dragged leaves no space. A
// 250 ms press on a tile (when enabled) asks the column to pick the card up.

#include "features/boards/widgets/card_tile.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <optional>
#include <vector>

class QTimer;
class QVariantAnimation;

namespace qm::boards {

class CardListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CardListView(QWidget* parent = nullptr);
    ~CardListView() override;

    static constexpr int spacing = 8;
    static constexpr int trailingGap = 8;
    // Above and below the tint of an open gap.
    static constexpr int gapMargin = 4;

    // The cards in order, with what every tile shares. `base.card` is ignored.
    void setCards(const QList<Card>& cards, const CardTileInputs& base, const CardTileActions& actions);
    // Only the columns the tiles' move sheet offers (the same number of them).
    void setColumns(const QList<BoardColumn>& columns);
    // Shown after the cards; null for none. The view does not own it.
    void setFooter(QWidget* footer);
    QWidget* footer() const { return footer_; }

    int count() const { return int(cards_.size()); }
    const Card& cardAt(int index) const { return cards_[size_t(index)].card; }
    // The tile showing a card, when one is built.
    BoardCardTile* tileFor(const QString& cardId) const;
    // The tile of card `index`, when one is built.
    BoardCardTile* tileAt(int index) const;
    // Tiles alive now (built, in view or kept).
    int tilesAlive() const { return int(active_.size() + spare_.size()); }
    int contentHeight() const;
    // Scrolls so that the footer is in view.
    void ensureFooterVisible();
    // Scrolls as little as needed to show card `index` whole (its top when it
    // is taller than the view).
    void ensureCardVisible(int index);

    // ---- drag and drop ----

    // Opens gap `index` (closing any other); none closes all. Without
    // animation the gaps take their new heights at once.
    void setInsertIndex(std::optional<int> index, bool animate = true);
    std::optional<int> insertIndex() const { return insertIndex_; }
    // The card being dragged: not drawn, no space of its own.
    void setHiddenCard(std::optional<QString> cardId);
    const std::optional<QString>& hiddenCard() const { return hidden_; }
    // The height gap `k` has now (0 when closed).
    qreal gapHeight(int k) const;
    // The card slot (gap above the card, then the card) under a viewport point.
    std::optional<int> slotAt(QPoint viewportPos) const;
    // Card `index`'s box in viewport coordinates; none while it is hidden.
    std::optional<QRect> cardRect(int index) const;
    // Whether a long press on a tile picks its card up.
    void setLongPressEnabled(bool enabled);

signals:
    // A tile was pressed for the long-press time; `grabOffset` is where,
    // from the tile's top-left corner.
    void cardLongPressed(int index, QPoint grabOffset);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Entry {
        Card card;
        qreal height = -1;   // measured for width_, else the estimate
        bool measured = false;
        SharedTileLayout layout;  // for width_, while the card is near the view
    };
    // Forgets the heights measured for another width; estimates the others.
    void measure();
    // Measures the cards within a screen of the view (and those with a
    // kept tile), keeping the first card in view where it was.
    void measureNearView();
    void measureEntry(Entry& e);
    // Whether the list is shown with a width to lay cards out for.
    bool canLayOut() const;
    // Forgets every layout (the font or the theme changed) and lays the
    // cards in view out again on the next turn of the event loop.
    void dropLayouts();
    qreal estimatedHeight();
    // Puts a tile just built in its column's place of the keyboard order.
    void takeFocusPlace(BoardCardTile* tile);
    void place();
    void arrange();
    CardTileInputs inputsFor(const Card& card) const;
    qreal gapTarget(int k) const;
    int indexOf(const QString& cardId) const;

    std::vector<Entry> cards_;
    std::vector<int> tops_;       // top of each card in content coordinates
    std::vector<int> gapTops_;    // top of each gap (n + 1) in content coordinates
    std::vector<qreal> gaps_;     // height of each gap now
    std::vector<qreal> gapsFrom_; // heights when the running animation began
    int cardsBottom_ = 0;         // below the trailing gap
    int width_ = -1;
    qreal measuredSum_ = 0;
    int measuredCount_ = 0;
    bool adjustingScroll_ = false;
    bool relayoutPending_ = false;
    CardTileInputs base_;
    CardTileActions actions_;
    QHash<QString, BoardCardTile*> active_;
    std::vector<BoardCardTile*> spare_;
    QPointer<QWidget> footer_;

    std::optional<int> insertIndex_;
    std::optional<QString> hidden_;
    QVariantAnimation* gapAnimation_ = nullptr;
    bool longPress_ = false;
    QTimer* pressTimer_ = nullptr;
    std::optional<QString> pressedCard_;
    QPoint pressOffset_;
};

} // namespace qm::boards
