#include "core/models/card_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using qm::Card;
using qm::CardList;

namespace {

Card cardAt(int id, qint64 position)
{
    qm::CardData d;
    d.id = QStringLiteral("k-%1").arg(id);
    d.title = d.id;
    return Card(std::move(d), position);
}

// `count` cards k-0 … numbered from `first`.
QList<Card> cards(int count, qint64 first = 0)
{
    QList<Card> list;
    for (int i = 0; i < count; ++i)
        list.append(cardAt(i, first + i));
    return list;
}

void renumber(CardList& cards)
{
    cards = std::move(cards).renumbered();
}

void renumber(QList<Card>& cards)
{
    for (qsizetype i = 0; i < cards.size(); ++i)
        cards[i] = cards.at(i).withPosition(i);
}

bool numbered(const QList<Card>& cards)
{
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (cards.at(i).position() != i)
            return false;
    return true;
}

// Same records in the same order, each at the same position.
void expectSame(const CardList& list, const QList<Card>& expected)
{
    ASSERT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.numberedInOrder(), numbered(expected));
    qsizetype i = 0;
    for (const Card& card : list) {
        EXPECT_TRUE(card.sharesDataWith(expected.at(i))) << i;
        EXPECT_EQ(card.position(), expected.at(i).position()) << i;
        EXPECT_TRUE(list.at(i).sharesDataWith(expected.at(i))) << i;
        // The first card of that id (the edits add one card several times).
        const auto first = std::find_if(expected.cbegin(), expected.cend(),
                                        [&](const Card& c) { return c->id == card->id; });
        EXPECT_EQ(list.indexOf(card->id), first - expected.cbegin());
        ++i;
    }
}

struct Edit {
    const char* name;
    std::function<void(CardList&)> list;
    std::function<void(QList<Card>&)> plain;
};

// One edit, done alike to a CardList and to a plain list.
template <class F> Edit edit(const char* name, F change)
{
    return {name, change, change};
}

} // namespace

// 300 cards fill four chunks (of 96 cards, with room for 128): the edits
// land on or next to a chunk's edge, split a chunk that grew full, empty
// one, and work on chunks renumbered without being rebuilt and on chunks
// shared with an earlier copy, which must not change.
TEST(CardList, EditsAcrossChunksMatchAPlainList)
{
    const Card extra = cardAt(900, 42);
    const Edit edits[] = {
        edit("remove the first", [](auto& c) { c.removeAt(0); }),
        edit("remove at a chunk's end", [](auto& c) { c.removeAt(94); }),
        edit("remove at a chunk's start", [](auto& c) { c.removeAt(94); }),
        edit("fill a chunk until it splits", [&](auto& c) {
            for (int i = 0; i < 40; ++i)
                c.insert(5, extra.withPosition(i));
        }),
        edit("renumber", [](auto& c) { renumber(c); }),
        edit("insert into renumbered chunks", [&](auto& c) { c.insert(200, extra.withPosition(7)); }),
        edit("replace in a renumbered chunk", [&](auto& c) { c.replace(260, extra); }),
        edit("append", [&](auto& c) { c.append(extra.withPosition(-1)); }),
        edit("take the last", [](auto& c) { (void)c.takeAt(c.size() - 1); }),
        edit("prepend", [&](auto& c) { c.prepend(extra); }),
        edit("renumber again", [](auto& c) { renumber(c); }),
        edit("append to a renumbered list", [&](auto& c) { c.append(extra.withPosition(-5)); }),
        edit("insert at the end", [&](auto& c) { c.insert(c.size(), extra); }),
        edit("empty a chunk", [](auto& c) {
            while (c.size() > 100)
                c.removeAt(50);
        }),
        edit("renumber after emptying", [](auto& c) { renumber(c); }),
    };
    QList<Card> plain = cards(300);
    CardList list(plain);
    expectSame(list, plain);
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const CardList before = list;
        const QList<Card> plainBefore = plain;
        e.list(list);
        e.plain(plain);
        expectSame(list, plain);
        expectSame(before, plainBefore);
    }
    while (!list.isEmpty())
        list.removeAt(0);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.indexOf(QStringLiteral("k-1")), -1);
}

TEST(CardList, KeepsPositionsAsGivenUntilRenumbered)
{
    const struct {
        const char* name;
        QList<Card> cards;
        bool inOrder;
    } cases[] = {
        {"none", {}, true},
        {"in order", cards(200), true},
        {"from one", cards(200, 1), false},
        {"in order but one", [] { auto c = cards(200); c[150] = c.at(150).withPosition(9); return c; }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CardList list(c.cards);
        expectSame(list, c.cards);
        EXPECT_EQ(list.numberedInOrder(), c.inOrder);
        const CardList renumbered = list.renumbered();
        EXPECT_EQ(renumbered.sharesDataWith(list), c.inOrder);
        QList<Card> expected = c.cards;
        renumber(expected);
        expectSame(renumbered, expected);
        expectSame(list, c.cards);
    }
}

// Appends to a list no other list shares go into its last chunk in place.
TEST(CardList, AppendsInPlaceKeepEachCardsPosition)
{
    QList<Card> plain = cards(130, 1);
    CardList list(plain);
    renumber(list);
    renumber(plain);
    for (const qint64 position : {130, -5, 131}) {
        const Card card = cardAt(int(position) + 1000, position);
        list.append(card);
        plain.append(card);
    }
    expectSame(list, plain);
}
