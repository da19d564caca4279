#pragma once

// The cards of one column: a list of card handles kept in small shared
// chunks behind a shared index of them.
//
// Copying a list copies one pointer. Changing one place of it (insert,
// remove, replace) rebuilds only the chunk that holds that place and the
// index of chunks; every other chunk stays shared with the list it came
// from, so a card move costs in proportion to a chunk and the number of
// chunks, not to the column's length. Giving every card its index as
// position (renumbered) rewrites no card either: a chunk can carry its
// numbering, and the cards read from it take their place from it.
//
// Reading is as for a QList<Card>, except that a card is handed out by
// value (a handle: a pointer and a position), since a card read from a
// renumbered chunk is a new handle with its new position. Each card keeps
// the position it was put in with, as in a QList, until renumbered.

#include "core/models/card.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace qm {

class CardList {
    struct Chunk;
    struct Entry;
    struct Spine;

public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using value_type = Card;
        using difference_type = qsizetype;
        using reference = Card;
        using pointer = void;

        const_iterator() = default;
        Card operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const { return entry_ == other.entry_ && at_ == other.at_; }

    private:
        friend class CardList;
        const_iterator(const Spine* spine, std::size_t entry) : spine_(spine), entry_(entry) {}
        const Spine* spine_ = nullptr;
        std::size_t entry_ = 0;
        std::size_t at_ = 0;
    };
    using iterator = const_iterator;
    using value_type = Card;
    using size_type = qsizetype;

    CardList() = default;
    // The cards in this order, each with the position it holds.
    CardList(QList<Card> cards);  // NOLINT(google-explicit-constructor): a list converts as a list
    CardList(std::initializer_list<Card> cards);

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    Card at(qsizetype i) const;
    Card operator[](qsizetype i) const { return at(i); }
    Card first() const { return at(0); }
    Card last() const { return at(size() - 1); }
    const_iterator begin() const;
    const_iterator end() const;
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    QList<Card> toList() const;
    operator QList<Card>() const { return toList(); }  // NOLINT(google-explicit-constructor)

    // The index of the card with the id `cardId`, or -1.
    qsizetype indexOf(const QString& cardId) const;

    void insert(qsizetype i, const Card& card);
    void append(const Card& card);
    void prepend(const Card& card) { insert(0, card); }
    void replace(qsizetype i, const Card& card);
    void removeAt(qsizetype i);
    void removeLast() { removeAt(size() - 1); }
    Card takeAt(qsizetype i);
    CardList& operator<<(const Card& card)
    {
        append(card);
        return *this;
    }

    // Whether the cards' positions are 0, 1, 2 … in the order of the list.
    bool numberedInOrder() const;
    // The same cards, each with its index as position; the records and the
    // chunks are shared with this list.
    CardList renumbered() const&;
    CardList renumbered() &&;

    // Whether both lists are the very same data (no copy was made).
    bool sharesDataWith(const CardList& other) const { return spine_ == other.spine_; }

private:
    Spine& detached();
    // Rebuilds the chunk of entry `entry`: `change` edits its cards (with
    // their positions) and their id hashes, in place.
    template <class F> void editEntry(std::size_t entry, F&& change);
    // The entry holding index `i` and the index of `i` within it; an `i` of
    // size() gives the end of the last entry.
    std::pair<std::size_t, qsizetype> locate(qsizetype i) const;

    std::shared_ptr<Spine> spine_;  // none when empty; changed in place only when not shared
};

} // namespace qm

Q_DECLARE_TYPEINFO(qm::CardList, Q_RELOCATABLE_TYPE);
