#include "core/models/card_list.h"

#include <QHash>

#include <algorithm>

namespace qm {

namespace {

// The most cards a chunk holds; a fuller one is split in two. About the
// square root of a large column's length, so that a change copies as many
// cards as chunk pointers.
constexpr std::size_t kChunkCards = 128;
// A list made at once fills its chunks this far, leaving room for a few
// inserts before a chunk splits.
constexpr std::size_t kFilledCards = 96;

} // namespace

// Cards with the positions they were put in with, and their ids' hashes, so
// that a search by id reads one dense array instead of every record.
struct CardList::Chunk {
    std::vector<Card> cards;
    std::vector<std::size_t> hashes;
    // Whether the stored positions run on by one from the first card's.
    bool consecutive = true;

    void seal()
    {
        consecutive = true;
        for (std::size_t j = 1; j < cards.size() && consecutive; ++j)
            consecutive = cards[j].position() == cards[0].position() + qint64(j);
    }
};

// One chunk of the list. When `numbered`, the card at index j of the chunk
// has the position `base + j`, whatever its handle holds.
struct CardList::Entry {
    std::shared_ptr<Chunk> chunk;
    qint64 base = 0;
    qsizetype end = 0;  // the list's index after the entry's last card
    bool numbered = false;

    std::size_t size() const { return chunk->cards.size(); }
    Card card(std::size_t j) const
    {
        const Card& stored = chunk->cards[j];
        if (numbered && stored.position() != base + qint64(j))
            return stored.withPosition(base + qint64(j));
        return stored;
    }
    // Whether its cards' positions are `start`, `start + 1` …
    bool runsFrom(qsizetype start) const
    {
        return numbered ? base == start : chunk->consecutive && chunk->cards.front().position() == start;
    }
};

struct CardList::Spine {
    std::vector<Entry> entries;           // none empty
    bool inOrder = true;                  // positions 0, 1, 2 … in list order

    qsizetype size() const { return entries.empty() ? 0 : entries.back().end; }
    qsizetype start(std::size_t entry) const { return entry == 0 ? 0 : entries[entry - 1].end; }

    // Recomputes the ends and the order from the entries.
    void index()
    {
        inOrder = true;
        qsizetype at = 0;
        for (Entry& entry : entries) {
            inOrder = inOrder && entry.runsFrom(at);
            at += qsizetype(entry.size());
            entry.end = at;
        }
    }
};

namespace {

std::size_t idHash(const QString& id)
{
    return qHash(id);
}

} // namespace

Card CardList::const_iterator::operator*() const
{
    return spine_->entries[entry_].card(at_);
}

CardList::const_iterator& CardList::const_iterator::operator++()
{
    if (++at_ == spine_->entries[entry_].size()) {
        ++entry_;
        at_ = 0;
    }
    return *this;
}

CardList::CardList(QList<Card> cards)
{
    if (cards.isEmpty())
        return;
    auto spine = std::make_shared<Spine>();
    spine->entries.reserve((std::size_t(cards.size()) + kFilledCards - 1) / kFilledCards);
    for (qsizetype from = 0; from < cards.size(); from += qsizetype(kFilledCards)) {
        auto chunk = std::make_shared<Chunk>();
        const qsizetype to = std::min(cards.size(), from + qsizetype(kFilledCards));
        // A list of its own gives up its handles; a shared one is copied.
        if (cards.isDetached())
            chunk->cards.assign(std::make_move_iterator(cards.begin() + from), std::make_move_iterator(cards.begin() + to));
        else
            chunk->cards.assign(cards.cbegin() + from, cards.cbegin() + to);
        chunk->hashes.reserve(chunk->cards.size());
        for (const Card& card : chunk->cards)
            chunk->hashes.push_back(idHash(card->id));
        chunk->seal();
        spine->entries.push_back(Entry{std::move(chunk)});
    }
    spine->index();
    spine_ = std::move(spine);
}

CardList::CardList(std::initializer_list<Card> cards) : CardList(QList<Card>(cards)) {}

qsizetype CardList::size() const
{
    return spine_ ? spine_->size() : 0;
}

std::pair<std::size_t, qsizetype> CardList::locate(qsizetype i) const
{
    Q_ASSERT(spine_ && i >= 0 && i <= spine_->size());
    const auto& entries = spine_->entries;
    auto entry = std::size_t(std::upper_bound(entries.begin(), entries.end(), i,
                                              [](qsizetype at, const Entry& e) { return at < e.end; })
                             - entries.begin());
    if (entry == entries.size())
        --entry;  // i == size(): the end of the last entry
    return {entry, i - spine_->start(entry)};
}

Card CardList::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    const auto [entry, j] = locate(i);
    return spine_->entries[entry].card(std::size_t(j));
}

CardList::const_iterator CardList::begin() const
{
    return const_iterator(spine_.get(), 0);
}

CardList::const_iterator CardList::end() const
{
    return const_iterator(spine_.get(), spine_ ? spine_->entries.size() : 0);
}

QList<Card> CardList::toList() const
{
    QList<Card> cards;
    cards.reserve(size());
    for (Card card : *this)
        cards.append(std::move(card));
    return cards;
}

qsizetype CardList::indexOf(const QString& cardId) const
{
    if (!spine_)
        return -1;
    const std::size_t hash = idHash(cardId);
    for (std::size_t k = 0; k < spine_->entries.size(); ++k) {
        const Chunk& chunk = *spine_->entries[k].chunk;
        for (std::size_t j = 0; j < chunk.hashes.size(); ++j)
            if (chunk.hashes[j] == hash && chunk.cards[j]->id == cardId)
                return spine_->start(k) + qsizetype(j);
    }
    return -1;
}

CardList::Spine& CardList::detached()
{
    if (!spine_)
        spine_ = std::make_shared<Spine>();
    else if (spine_.use_count() > 1)
        spine_ = std::make_shared<Spine>(*spine_);
    return *spine_;
}

template <class F> void CardList::editEntry(std::size_t entry, F&& change)
{
    Spine& spine = detached();
    Entry& old = spine.entries[entry];
    // The entry's cards with their positions: taken over when no other list
    // shares the chunk, else copied.
    Chunk edited;
    if (old.chunk.use_count() == 1) {
        edited = std::move(*old.chunk);
    } else {
        edited.cards.reserve(old.size() + 1);
        edited.cards.assign(old.chunk->cards.cbegin(), old.chunk->cards.cend());
        edited.hashes.reserve(old.size() + 1);
        edited.hashes.assign(old.chunk->hashes.cbegin(), old.chunk->hashes.cend());
    }
    if (old.numbered)
        for (std::size_t j = 0; j < edited.cards.size(); ++j)
            if (edited.cards[j].position() != old.base + qint64(j))
                edited.cards[j] = std::move(edited.cards[j]).withPosition(old.base + qint64(j));
    std::forward<F>(change)(edited);

    // The edited cards as one chunk, two halves of one that grew too full,
    // or nothing at all.
    const std::size_t count = edited.cards.size();
    if (count > kChunkCards) {
        auto tail = std::make_shared<Chunk>();
        const auto half = std::ptrdiff_t(count / 2);
        tail->cards.assign(std::make_move_iterator(edited.cards.begin() + half),
                           std::make_move_iterator(edited.cards.end()));
        tail->hashes.assign(edited.hashes.begin() + half, edited.hashes.end());
        tail->seal();
        edited.cards.erase(edited.cards.begin() + half, edited.cards.end());
        edited.hashes.erase(edited.hashes.begin() + half, edited.hashes.end());
        edited.seal();
        old = Entry{std::make_shared<Chunk>(std::move(edited))};
        spine.entries.insert(spine.entries.begin() + std::ptrdiff_t(entry) + 1, Entry{std::move(tail)});
    } else if (count > 0) {
        edited.seal();
        old = Entry{std::make_shared<Chunk>(std::move(edited))};
    } else {
        spine.entries.erase(spine.entries.begin() + std::ptrdiff_t(entry));
    }
    spine.index();
    if (spine.entries.empty())
        spine_.reset();
}

void CardList::insert(qsizetype i, const Card& card)
{
    Q_ASSERT(i >= 0 && i <= size());
    if (!spine_) {
        *this = CardList(QList<Card>{card});
        return;
    }
    const auto [entry, j] = locate(i);
    editEntry(entry, [&, j = j](Chunk& chunk) {
        chunk.cards.insert(chunk.cards.begin() + j, card);
        chunk.hashes.insert(chunk.hashes.begin() + j, idHash(card->id));
    });
}

void CardList::append(const Card& card)
{
    // Filling a list no other list shares: in place, one card at a time.
    if (spine_ && spine_.use_count() == 1) {
        Entry& last = spine_->entries.back();
        if (!last.numbered && last.chunk.use_count() == 1 && last.size() < kChunkCards) {
            Chunk& chunk = *last.chunk;
            chunk.consecutive = chunk.consecutive && card.position() == chunk.cards.front().position() + qint64(last.size());
            chunk.cards.push_back(card);
            chunk.hashes.push_back(idHash(card->id));
            const qsizetype start = spine_->size();
            spine_->inOrder = spine_->inOrder && card.position() == start;
            last.end = start + 1;
            return;
        }
    }
    insert(size(), card);
}

void CardList::replace(qsizetype i, const Card& card)
{
    Q_ASSERT(i >= 0 && i < size());
    const auto [entry, j] = locate(i);
    editEntry(entry, [&, j = j](Chunk& chunk) {
        chunk.cards[std::size_t(j)] = card;
        chunk.hashes[std::size_t(j)] = idHash(card->id);
    });
}

void CardList::removeAt(qsizetype i)
{
    Q_ASSERT(i >= 0 && i < size());
    const auto [entry, j] = locate(i);
    editEntry(entry, [j = j](Chunk& chunk) {
        chunk.cards.erase(chunk.cards.begin() + j);
        chunk.hashes.erase(chunk.hashes.begin() + j);
    });
}

Card CardList::takeAt(qsizetype i)
{
    Card card = at(i);
    removeAt(i);
    return card;
}

bool CardList::numberedInOrder() const
{
    return !spine_ || spine_->inOrder;
}

CardList CardList::renumbered() const&
{
    return CardList(*this).renumbered();
}

CardList CardList::renumbered() &&
{
    if (numberedInOrder())
        return std::move(*this);
    Spine& spine = detached();
    for (std::size_t k = 0; k < spine.entries.size(); ++k) {
        Entry& entry = spine.entries[k];
        if (!entry.runsFrom(spine.start(k))) {
            entry.base = spine.start(k);
            entry.numbered = true;
        }
    }
    spine.index();
    return std::move(*this);
}

} // namespace qm
