/*
 * Shows a long card list with few widgets by separating heights from tiles. measure() computes
 * each card's height and top and sets the scroll range; arrange() then binds tiles to the cards
 * near the viewport and places them. New cards, a new footer, a resize or a layout request run
 * both in that order, while scrolling runs arrange() alone. Tiles move between active_, keyed by
 * card id, and spare_.
 */
#include "features/boards/card_list_view.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

namespace qm::boards {

CardListView::CardListView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
}

CardListView::~CardListView() = default;

CardTileInputs CardListView::inputsFor(const Card& card) const
{
    CardTileInputs in = base_;
    in.card = card;
    return in;
}

// Replaces the cards and what the tiles share. Heights are looked up by the record's address,
// which is reliable because cards_ still holds the old records while the new list exists, so two
// different records cannot have the same one.
void CardListView::setCards(const QList<Card>& cards, const CardTileInputs& base, const CardTileActions& actions)
{
    // Measured heights are kept for cards whose record did not change.
    QHash<const CardData*, qreal> known;
    const bool sameLook = base.isDark == base_.isDark && base.canEdit == base_.canEdit
                          && base.canMove == base_.canMove && base.inClosingColumn == base_.inClosingColumn
                          && base.projectsEnabled == base_.projectsEnabled && base.columns.size() == base_.columns.size();
    // With another look the old heights are not reused, and measure() computes them all again.
    if (sameLook)
        for (const Entry& e : cards_)
            known.insert(&e.card.data(), e.height);
    base_ = base;
    actions_ = actions;
    cards_.clear();
    cards_.reserve(cards.size());
    for (const Card& c : cards)
        cards_.push_back({c, known.value(&c.data(), -1)});
    // Every built tile takes its card's new record (or goes spare).
    for (auto it = active_.begin(); it != active_.end(); ++it)
        it.value()->setProperty("qm_stale", true);
    measure();
    arrange();
}

void CardListView::setFooter(QWidget* footer)
{
    if (footer_ == footer)
        return;
    if (footer_ && footer_->parent() == viewport())
        footer_->hide();
    footer_ = footer;
    if (footer_) {
        // setParent() hides a widget, hence the show() after it.
        footer_->setParent(viewport());
        footer_->show();
    }
    measure();
    arrange();
}

// Fills in the missing heights and all the tops. A new width makes every height unknown. Heights
// of 40 and 60 give tops 0 and 48, and without a footer a content height of 48 + 60 + 8 + 8 = 124.
void CardListView::measure()
{
    const int w = viewport()->width();
    if (w != width_) {
        width_ = w;
        for (Entry& e : cards_)
            e.height = -1;
    }
    tops_.resize(cards_.size());
    int y = 0;
    for (size_t i = 0; i < cards_.size(); ++i) {
        Entry& e = cards_[i];
        if (e.height < 0)
            e.height = layoutCardTile(inputsFor(e.card), width_).height;
        tops_[i] = y;
        y += int(e.height) + spacing;
    }
    verticalScrollBar()->setPageStep(viewport()->height());
    // A shorter range can move the scroll value and so call arrange() from here; the tops have to
    // be complete before this line.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

int CardListView::contentHeight() const
{
    int h = cards_.empty() ? 0 : tops_.back() + int(cards_.back().height) + spacing;
    h += trailingGap;
    if (footer_)
        h += footer_->sizeHint().height() + spacing;
    return h;
}

// Relies on tops_ matching cards_, so measure() has to run after each change of the cards. Tiles
// are released first and handed out afterwards, so that a scroll reuses them instead of building
// new ones.
void CardListView::arrange()
{
    const int scroll = verticalScrollBar()->value();
    const int view = viewport()->height();
    const int from = scroll - view, to = scroll + 2 * view;  // a screen above and below

    // Which cards are in range.
    QHash<QString, int> wanted;
    // Finds the first top beyond `from`; the card before it may still reach into the range. With a
    // view of 600 scrolled to 1000 the range is 400 to 2200, and a card at 350 with height 100
    // ends at 450 and is included.
    const auto first = std::upper_bound(tops_.begin(), tops_.end(), from) - tops_.begin();
    for (qsizetype i = std::max<qsizetype>(0, first - 1); i < qsizetype(cards_.size()) && tops_[i] < to; ++i)
        if (tops_[i] + cards_[i].height >= from)
            wanted.insert(cards_[i].card->id, int(i));

    // Tiles whose card went out of range become spare, unless they play.
    QHash<QString, int> index;
    for (size_t i = 0; i < cards_.size(); ++i)
        index.insert(cards_[i].card->id, int(i));
    for (auto it = active_.begin(); it != active_.end();) {
        const bool inList = index.contains(it.key());
        // A playing tile is kept only while its card is still in the list; without the card there
        // is no place to put it.
        if (!wanted.contains(it.key()) && !(inList && it.value()->isPlayingAudio())) {
            it.value()->hide();
            spare_.push_back(it.value());
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    // Kept players stay where their card is.
    for (auto it = active_.begin(); it != active_.end(); ++it)
        if (!wanted.contains(it.key()))
            wanted.insert(it.key(), index.value(it.key()));

    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const int i = it.value();
        const Entry& e = cards_[size_t(i)];
        BoardCardTile* tile = active_.value(it.key());
        const bool fresh = !tile;
        if (fresh) {
            if (!spare_.empty()) {
                tile = spare_.back();
                spare_.pop_back();
            } else {
                tile = new BoardCardTile(viewport());
            }
            active_.insert(it.key(), tile);
        }
        // Inputs are set again only for a newly assigned tile, after setCards(), or when the
        // record differs; plain scrolling just moves the tile.
        if (fresh || tile->property("qm_stale").toBool() || !tile->card().sharesDataWith(e.card)) {
            tile->setProperty("qm_stale", false);
            tile->setInputs(inputsFor(e.card), actions_);
        }
        // Tops are content coordinates; subtracting the scroll value gives the place in the
        // viewport.
        tile->setGeometry(0, tops_[size_t(i)] - scroll, width_, int(e.height));
        tile->show();
    }
    // Keep a few spares for the next scroll; let the rest go.
    while (spare_.size() > 8) {
        delete spare_.back();
        spare_.pop_back();
    }
    if (footer_) {
        const int top = (cards_.empty() ? 0 : tops_.back() + int(cards_.back().height) + spacing) + trailingGap;
        footer_->setGeometry(0, top - scroll, width_, footer_->sizeHint().height());
    }
}

BoardCardTile* CardListView::tileFor(const QString& cardId) const
{
    return active_.value(cardId);
}

void CardListView::ensureFooterVisible()
{
    // The footer comes last in the content, so the end of the range shows it.
    if (footer_)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CardListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    measure();
    arrange();
}

// The distances are not needed, as arrange() places each tile from the scroll bar's value.
void CardListView::scrollContentsBy(int, int)
{
    arrange();
}

bool CardListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The footer changed size.
        measure();
        arrange();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace qm::boards
