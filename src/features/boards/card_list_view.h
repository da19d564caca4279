#pragma once

// A column's card list that builds tile widgets only for the cards in view
// (plus a screen's height above and below) and hands tiles that scroll out
// to the cards that scroll in. Each card's height is measured once per width
// from its layout, without a widget. A tile whose voice note plays is kept.
// A footer widget (the add-card field) may follow the cards.

#include "features/boards/card_tile.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <vector>

namespace qm::boards {

class CardListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CardListView(QWidget* parent = nullptr);
    ~CardListView() override;

    static constexpr int spacing = 8;
    static constexpr int trailingGap = 8;

    // The cards in order, with what every tile shares. `base.card` is ignored.
    void setCards(const QList<Card>& cards, const CardTileInputs& base, const CardTileActions& actions);
    // Shown after the cards; null for none. The view does not own it.
    void setFooter(QWidget* footer);
    QWidget* footer() const { return footer_; }

    int count() const { return int(cards_.size()); }
    // The tile showing a card, when one is built.
    BoardCardTile* tileFor(const QString& cardId) const;
    // Tiles alive now (built, in view or kept).
    int tilesAlive() const { return int(active_.size() + spare_.size()); }
    int contentHeight() const;
    // Scrolls so that the footer is in view.
    void ensureFooterVisible();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Entry {
        Card card;
        qreal height = -1;   // for widthMeasured_
    };
    void measure();
    void arrange();
    CardTileInputs inputsFor(const Card& card) const;

    std::vector<Entry> cards_;
    std::vector<int> tops_;       // top of each card in content coordinates
    int width_ = -1;
    CardTileInputs base_;
    CardTileActions actions_;
    QHash<QString, BoardCardTile*> active_;
    std::vector<BoardCardTile*> spare_;
    QPointer<QWidget> footer_;
};

} // namespace qm::boards
