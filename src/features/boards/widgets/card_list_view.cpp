#include "features/boards/widgets/card_list_view.h"

#include "features/boards/widgets/card_drag.h"
#include "shared/theme/theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

#include <utility>

namespace qm::boards {

CardListView::CardListView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);

    gapAnimation_ = new QVariantAnimation(this);
    gapAnimation_->setDuration(int(drag::kGapAnimation.count()));
    gapAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    gapAnimation_->setStartValue(0.0);
    gapAnimation_->setEndValue(1.0);
    connect(gapAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        for (size_t k = 0; k < gaps_.size(); ++k) {
            const qreal from = k < gapsFrom_.size() ? gapsFrom_[k] : 0;
            gaps_[k] = from + (gapTarget(int(k)) - from) * t;
        }
        place();
        arrange();
        viewport()->update();
    });

    pressTimer_ = new QTimer(this);
    pressTimer_->setSingleShot(true);
    pressTimer_->setInterval(int(drag::kLongPress.count()));
    connect(pressTimer_, &QTimer::timeout, this, [this] {
        const auto id = std::exchange(pressedCard_, std::nullopt);
        const int index = id ? indexOf(*id) : -1;
        if (index >= 0 && longPress_)
            emit cardLongPressed(index, pressOffset_);
    });
}

CardListView::~CardListView() = default;

CardTileInputs CardListView::inputsFor(const Card& card) const
{
    CardTileInputs in = base_;
    in.card = card;
    return in;
}

int CardListView::indexOf(const QString& cardId) const
{
    for (size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i].card->id == cardId)
            return int(i);
    return -1;
}

void CardListView::setCards(const QList<Card>& cards, const CardTileInputs& base, const CardTileActions& actions)
{
    // Measured heights and layouts are kept for cards whose record did not change.
    struct Known {
        qreal height;
        SharedTileLayout layout;
    };
    QHash<const CardData*, Known> known;
    const bool sameLook = base.isDark == base_.isDark && base.canEdit == base_.canEdit
                          && base.canMove == base_.canMove && base.inClosingColumn == base_.inClosingColumn
                          && base.projectsEnabled == base_.projectsEnabled && base.columns.size() == base_.columns.size()
                          && base.board.hasBoard == base_.board.hasBoard
                          && base.board.boardToday == base_.board.boardToday
                          && base.board.salesView == base_.board.salesView;
    if (sameLook)
        for (Entry& e : cards_)
            if (e.measured)
                known.insert(&e.card.data(), {e.height, std::move(e.layout)});
    // Built tiles of unchanged cards keep their layout when only the list of
    // columns (for the move sheet) is new.
    const bool sameTiles = sameLook && base.boardId == base_.boardId && base.columnId == base_.columnId;
    base_ = base;
    actions_ = actions;
    cards_.clear();
    cards_.reserve(cards.size());
    measuredSum_ = 0;
    measuredCount_ = 0;
    for (const Card& c : cards) {
        const auto it = known.find(&c.data());
        if (it == known.end()) {
            cards_.push_back({c, -1, false, {}});
            continue;
        }
        cards_.push_back({c, it->height, true, std::move(it->layout)});
        measuredSum_ += it->height;
        ++measuredCount_;
    }
    // A new set of cards keeps the open gap only when it still exists.
    if (insertIndex_ && *insertIndex_ > int(cards_.size()))
        insertIndex_.reset();
    gapAnimation_->stop();
    // Only an open (or closing) gap needs the list's own paint; the tiles
    // repaint themselves when their card changes.
    bool gapShown = std::any_of(gaps_.cbegin(), gaps_.cend(), [](qreal g) { return g > 0; });
    gaps_.assign(cards_.size() + 1, 0);
    for (size_t k = 0; k < gaps_.size(); ++k) {
        gaps_[k] = gapTarget(int(k));
        gapShown = gapShown || gaps_[k] > 0;
    }
    // Every built tile takes its card's new record (or goes spare).
    for (auto it = active_.begin(); it != active_.end(); ++it) {
        if (sameTiles)
            it.value()->setColumns(base_.columns);
        else
            it.value()->setProperty("qm_stale", true);
    }
    measure();
    arrange();
    if (gapShown)
        viewport()->update();
}

void CardListView::setColumns(const QList<BoardColumn>& columns)
{
    base_.columns = columns;
    for (BoardCardTile* tile : std::as_const(active_))
        tile->setColumns(columns);
}

void CardListView::setFooter(QWidget* footer)
{
    if (footer_ == footer)
        return;
    if (footer_ && footer_->parent() == viewport())
        footer_->hide();
    footer_ = footer;
    if (footer_) {
        footer_->setParent(viewport());
        footer_->show();
    }
    measure();
    arrange();
}

bool CardListView::canLayOut() const
{
    // A hidden list (the page before its first show, a column still being
    // sized) shapes nothing: its size is not yet the one it shows at.
    return width_ > 0 && isVisible();
}

void CardListView::measure()
{
    const int w = viewport()->width();
    if (w != width_) {
        width_ = w;
        for (Entry& e : cards_) {
            e.measured = false;
            e.layout.reset();
        }
        measuredSum_ = 0;
        measuredCount_ = 0;
    }
    const qreal estimate = estimatedHeight();
    for (Entry& e : cards_)
        if (!e.measured)
            e.height = estimate;
    place();
}

void CardListView::measureEntry(Entry& e)
{
    e.layout = sharedCardTileLayout(inputsFor(e.card), width_);
    if (e.measured)
        measuredSum_ -= e.height;
    else
        ++measuredCount_;
    e.height = e.layout->height;
    e.measured = true;
    measuredSum_ += e.height;
}

qreal CardListView::estimatedHeight()
{
    if (measuredCount_ == 0 && !cards_.empty() && canLayOut())
        measureEntry(cards_.front());
    // Before the list has a width, the cards only keep their order.
    constexpr qreal kUnmeasured = 120;
    return measuredCount_ > 0 ? measuredSum_ / measuredCount_ : kUnmeasured;
}

void CardListView::measureNearView()
{
    if (!canLayOut())
        return;
    // Scrolling done here (and the range clamping it) is followed by the
    // caller's arrange; the nested one is skipped.
    const bool wasAdjusting = std::exchange(adjustingScroll_, true);
    for (int round = 0; round < 4; ++round) {
        const int scroll = verticalScrollBar()->value();
        const int to = scroll + viewport()->height();
        qsizetype anchor = -1;
        std::vector<size_t> pending;
        const auto first = std::upper_bound(tops_.begin(), tops_.end(), scroll) - tops_.begin();
        for (size_t i = size_t(std::max<qsizetype>(0, first - 1)); i < cards_.size() && tops_[i] < to; ++i) {
            const int bottom = tops_[i] + int(cards_[i].height);
            if (bottom < scroll)
                continue;
            if (anchor < 0 && bottom > scroll)
                anchor = qsizetype(i);
            if (!cards_[i].layout)
                pending.push_back(i);
        }
        if (pending.empty())
            break;
        const int anchorTop = anchor >= 0 ? tops_[size_t(anchor)] : 0;
        for (size_t i : pending)
            measureEntry(cards_[i]);
        const qreal estimate = estimatedHeight();
        for (Entry& e : cards_)
            if (!e.measured)
                e.height = estimate;
        place();
        if (anchor >= 0 && scroll > 0 && tops_[size_t(anchor)] != anchorTop)
            verticalScrollBar()->setValue(scroll + tops_[size_t(anchor)] - anchorTop);
    }
    adjustingScroll_ = wasAdjusting;
}

void CardListView::dropLayouts()
{
    for (Entry& e : cards_) {
        e.measured = false;
        e.layout.reset();
    }
    measuredSum_ = 0;
    measuredCount_ = 0;
    for (BoardCardTile* tile : std::as_const(active_))
        tile->setProperty("qm_stale", true);
    if (std::exchange(relayoutPending_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            relayoutPending_ = false;
            measure();
            arrange();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

void CardListView::place()
{
    if (gaps_.size() != cards_.size() + 1)
        gaps_.assign(cards_.size() + 1, 0);
    tops_.resize(cards_.size());
    gapTops_.resize(cards_.size() + 1);
    qreal y = 0;
    for (size_t i = 0; i < cards_.size(); ++i) {
        gapTops_[i] = int(y);
        y += gaps_[i];
        tops_[i] = int(y);
        if (!(hidden_ && cards_[i].card->id == *hidden_))
            y += cards_[i].height + spacing;
    }
    gapTops_.back() = int(y);
    y += gaps_.back();
    cardsBottom_ = int(y);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

int CardListView::contentHeight() const
{
    int h = cardsBottom_ + trailingGap;
    if (footer_)
        h += footer_->sizeHint().height() + spacing;
    return h;
}

void CardListView::arrange()
{
    if (!canLayOut()) {
        // Laid out when shown (showEvent).
        if (footer_)
            footer_->setGeometry(0, cardsBottom_ + trailingGap - verticalScrollBar()->value(), std::max(0, width_),
                                 footer_->sizeHint().height());
        return;
    }
    measureNearView();
    const int scroll = verticalScrollBar()->value();
    const int view = viewport()->height();
    const int to = scroll + view;

    // Which cards are in view.
    QHash<QString, int> wanted;
    const auto first = std::upper_bound(tops_.begin(), tops_.end(), scroll) - tops_.begin();
    for (qsizetype i = std::max<qsizetype>(0, first - 1); i < qsizetype(cards_.size()) && tops_[i] < to; ++i)
        if (tops_[i] + cards_[i].height >= scroll)
            wanted.insert(cards_[i].card->id, int(i));

    // Tiles whose card went out of view become spare, unless they play
    // (kept where their card is).
    for (auto it = active_.begin(); it != active_.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        const int i = it.value()->isPlayingAudio() ? indexOf(it.key()) : -1;
        if (i >= 0) {
            wanted.insert(it.key(), i);
            ++it;
            continue;
        }
        it.value()->hide();
        spare_.push_back(it.value());
        it = active_.erase(it);
    }

    // In the cards' order, so that new tiles take their places in the
    // keyboard's order top to bottom.
    std::vector<int> inView;
    inView.reserve(size_t(wanted.size()));
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        inView.push_back(it.value());
    std::sort(inView.begin(), inView.end());
    for (const int i : inView) {
        Entry& e = cards_[size_t(i)];
        const QString& id = e.card->id;
        if (!e.layout)
            measureEntry(e);
        BoardCardTile* tile = active_.value(id);
        const bool fresh = !tile;
        bool built = false;
        if (fresh) {
            if (!spare_.empty()) {
                tile = spare_.back();
                spare_.pop_back();
            } else {
                tile = new BoardCardTile(viewport());
                tile->installEventFilter(this);
                built = true;
            }
            active_.insert(id, tile);
        }
        if (fresh || tile->property("qm_stale").toBool() || !tile->card().sharesDataWith(e.card)
            || &tile->tileLayout() != e.layout.get()) {
            tile->setProperty("qm_stale", false);
            tile->setInputs(inputsFor(e.card), actions_, e.layout);
        }
        if (built)
            takeFocusPlace(tile);
        tile->setGeometry(0, tops_[size_t(i)] - scroll, width_, int(e.height));
        // The dragged card's tile stays built (it may play) but is not drawn.
        tile->setVisible(!(hidden_ && *hidden_ == id));
    }
    // Layouts of cards far from the view are let go (their heights stay).
    const int keepFrom = scroll - 2 * view, keepTo = scroll + 3 * view;
    for (size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i].layout && (tops_[i] + cards_[i].height < keepFrom || tops_[i] > keepTo)
            && !active_.contains(cards_[i].card->id))
            cards_[i].layout.reset();
    // Keep a few spares for the next scroll; let the rest go.
    while (spare_.size() > 8) {
        delete spare_.back();
        spare_.pop_back();
    }
    if (footer_)
        footer_->setGeometry(0, cardsBottom_ + trailingGap - scroll, width_, footer_->sizeHint().height());
}

void CardListView::takeFocusPlace(BoardCardTile* tile)
{
    // A widget made joins the end of the window's keyboard order; a tile is
    // built when its card first comes into view, maybe long after the
    // columns right of it. It goes after the last control of its column
    // (its own controls, then the tiles before it), its controls after it.
    QWidget* column = parentWidget() ? parentWidget() : this;
    QWidget* after = nullptr;
    for (QWidget* w = nextInFocusChain(); w != tile && w != this && column->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            after = w;
    if (!after)
        return;
    QWidget::setTabOrder(after, tile);
    QWidget* previous = tile;
    for (QWidget* child : tile->findChildren<QWidget*>()) {
        if (child->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(previous, child);
        previous = child;
    }
}

BoardCardTile* CardListView::tileFor(const QString& cardId) const
{
    return active_.value(cardId);
}

BoardCardTile* CardListView::tileAt(int index) const
{
    return index >= 0 && index < count() ? tileFor(cards_[size_t(index)].card->id) : nullptr;
}

void CardListView::ensureFooterVisible()
{
    // Cards measured on the way down may lengthen the list: follow its end.
    for (int round = 0; footer_ && round < 4; ++round) {
        const int end = verticalScrollBar()->maximum();
        verticalScrollBar()->setValue(end);
        if (verticalScrollBar()->maximum() == end)
            break;
    }
}

void CardListView::ensureCardVisible(int index)
{
    // Cards measured on the way may move it: settle on where it ends up.
    QScrollBar* bar = verticalScrollBar();
    for (int round = 0; index >= 0 && index < count() && round < 4; ++round) {
        const int top = tops_[size_t(index)];
        const int bottom = top + int(cards_[size_t(index)].height) + spacing;
        const int scroll = bar->value();
        int target = scroll;
        if (bottom > scroll + viewport()->height())
            target = bottom - viewport()->height();
        target = std::min(target, top);
        if (target == scroll)
            break;
        bar->setValue(target);
        if (bar->value() == scroll)
            break;
    }
}

// ---- drag and drop ----

qreal CardListView::gapTarget(int k) const
{
    return insertIndex_ == k ? drag::dragCardHeight() + 2 * gapMargin : 0;
}

qreal CardListView::gapHeight(int k) const
{
    return k >= 0 && size_t(k) < gaps_.size() ? gaps_[size_t(k)] : 0;
}

void CardListView::setInsertIndex(std::optional<int> index, bool animate)
{
    if (index && (*index < 0 || *index > count()))
        index.reset();
    if (index == insertIndex_ && (animate || gapAnimation_->state() == QAbstractAnimation::Stopped))
        return;
    insertIndex_ = index;
    gapAnimation_->stop();
    if (animate) {
        gapsFrom_ = gaps_;
        gapAnimation_->start();
        return;
    }
    for (size_t k = 0; k < gaps_.size(); ++k)
        gaps_[k] = gapTarget(int(k));
    place();
    arrange();
    viewport()->update();
}

void CardListView::setHiddenCard(std::optional<QString> cardId)
{
    if (cardId == hidden_)
        return;
    hidden_ = std::move(cardId);
    place();
    arrange();
    viewport()->update();
}

std::optional<int> CardListView::slotAt(QPoint viewportPos) const
{
    if (!viewport()->rect().contains(viewportPos))
        return std::nullopt;
    const int y = viewportPos.y() + verticalScrollBar()->value();
    for (size_t i = 0; i < cards_.size(); ++i) {
        const bool hidden = hidden_ && cards_[i].card->id == *hidden_;
        const int bottom = tops_[i] + (hidden ? 0 : int(cards_[i].height));
        if (bottom > gapTops_[i] && y >= gapTops_[i] && y < bottom)
            return int(i);
    }
    return std::nullopt;
}

std::optional<QRect> CardListView::cardRect(int index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    const Entry& e = cards_[size_t(index)];
    if (hidden_ && e.card->id == *hidden_)
        return std::nullopt;
    return QRect(0, tops_[size_t(index)] - verticalScrollBar()->value(), width_, int(e.height));
}

void CardListView::setLongPressEnabled(bool enabled)
{
    longPress_ = enabled;
    if (!enabled) {
        pressTimer_->stop();
        pressedCard_.reset();
    }
}

bool CardListView::eventFilter(QObject* watched, QEvent* event)
{
    auto* tile = qobject_cast<BoardCardTile*>(watched);
    if (!tile || tile->parent() != viewport())
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A press on one of the tile's own controls (move, hold, the voice
        // note's player) is theirs: it reaches the tile only because they let
        // it through, and their release never does, so it would pick the card
        // up under the sheet or the menu they open.
        const bool onControl = tile->childAt(e->position().toPoint()) != nullptr;
        if (longPress_ && e->button() == Qt::LeftButton && !onControl) {
            pressedCard_ = tile->card()->id;
            pressOffset_ = e->position().toPoint();
            pressTimer_->start();
        }
        break;
    }
    case QEvent::MouseMove: {
        // Moving before the press is long enough is no pick-up.
        auto* e = static_cast<QMouseEvent*>(event);
        if (pressedCard_ && (e->position().toPoint() - pressOffset_).manhattanLength() > 8) {
            pressTimer_->stop();
            pressedCard_.reset();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        pressTimer_->stop();
        pressedCard_.reset();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CardListView::paintEvent(QPaintEvent*)
{
    // The open (or opening) gaps: a faint tint where the card would land.
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = theme::currentTheme().dark();
    const QColor tint = dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 15);
    const int scroll = verticalScrollBar()->value();
    for (size_t k = 0; k < gaps_.size(); ++k) {
        if (gaps_[k] <= 2 * gapMargin)
            continue;
        const QRectF r(0, gapTops_[k] - scroll + gapMargin, width_, gaps_[k] - 2 * gapMargin);
        if (r.bottom() < 0 || r.top() > viewport()->height())
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(r, 10, 10);
    }
}

void CardListView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    measure();
    arrange();
}

void CardListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Texts are shaped in the font and coloured by the theme.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange)
        dropLayouts();
}

void CardListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    measure();
    arrange();
}

void CardListView::scrollContentsBy(int, int)
{
    if (adjustingScroll_)
        return;
    arrange();
    viewport()->update();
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
