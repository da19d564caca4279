/*
 * Checks the functions that make a new Board from an old one (card move, column move, hold toggle)
 * and the JSON a column update sends. Boards come from JSON, go through the function under test,
 * and are flattened by layout() into one string, so that a single comparison covers order,
 * positions and column ids. Most cases start from a new sample board, while the long-column test
 * chains its moves and keeps plain id lists beside the boards as the model to compare with.
 */
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/board_moves.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

using qm::Board;

namespace {

// Two columns: a with cards a0..a3 (positions deliberately off), b with b0.
Board sample()
{
    // The positions 5 to 8 in column a cannot pass for places counted from 0, so an expected a0@0
    // shows that the move renumbered the cards. Card a0 also has a text and a ticket, which a
    // later test looks for after moving it.
    return Board::fromJson(boost::json::parse(R"({
        "id": "b", "name": "B", "columns": [
          {"id": "a", "name": "A", "position": 0, "cards": [
             {"id": "a0", "title": "a0", "position": 5, "column_id": "a", "last_whatsapp_text": "hola",
              "ticket": {"id": "t1"}},
             {"id": "a1", "title": "a1", "position": 6, "column_id": "a"},
             {"id": "a2", "title": "a2", "position": 7, "column_id": "a"},
             {"id": "a3", "title": "a3", "position": 8, "column_id": "a"}]},
          {"id": "b", "name": "Bcol", "position": 1, "cards": [
             {"id": "b0", "title": "b0", "position": 0, "column_id": "b"}]},
          {"id": "c", "name": "C", "position": 2, "cards": [
             {"id": "c0", "title": "c0", "position": 0, "column_id": "c"}]}]})")
                              .as_object());
}

// Writes the columns as id:card@position, for example a:a1@0,a2@1 b:b0@0, in stored order and
// without sorting. A ! follows a card whose columnId is not that of the column holding it. No
// expected string has a !, so a move that leaves the old columnId on a card fails the comparison.
QString layout(const Board& board)
{
    QStringList columns;
    for (const auto& column : board->columns) {
        QStringList cards;
        for (const auto& card : column->cards)
            cards << QStringLiteral("%1@%2%3").arg(card->id).arg(card.position()).arg(
                card->columnId == column->id ? QString() : QStringLiteral("!"));
        columns << column->id + QLatin1Char(':') + cards.join(QLatin1Char(','));
    }
    return columns.join(QLatin1Char(' '));
}

struct MoveCase {
    const char* source;
    const char* card;
    // The place among the target's cards counted without the moved card, so a move within a column
    // of four has the places 0 to 3.
    qint64 position;
    std::optional<QString> target;
    QString expected;
};

// Each case starts again from the same board, so the rows do not build on one another. A refused
// move gives an empty result, and the assertion then leaves this helper before the result is read.
void expectMoves(const Board& board, std::initializer_list<MoveCase> cases)
{
    for (const auto& c : cases) {
        const auto moved = qm::withCardMoved(board, QString::fromLatin1(c.source), QString::fromLatin1(c.card),
                                             c.position, c.target);
        ASSERT_TRUE(moved) << c.card;
        EXPECT_EQ(layout(*moved), c.expected) << c.card << " to " << c.position;
    }
}

TEST(CardMove, PositionsAreClampedAndEveryCardIsRenumbered)
{
    // -3 ends up as place 0 and 99 as the end: a0 sent to 99 in its own column has three cards
    // left beside it and lands at 3, while in b, with one card, it lands at 1. The third row drops
    // a1 where it already stands and still expects a renumbered column.
    expectMoves(sample(), {
        {"a", "a2", -3, std::nullopt, QStringLiteral("a:a2@0,a0@1,a1@2,a3@3 b:b0@0 c:c0@0")},
        {"a", "a0", 99, std::nullopt, QStringLiteral("a:a1@0,a2@1,a3@2,a0@3 b:b0@0 c:c0@0")},
        {"a", "a1", 1, std::nullopt, QStringLiteral("a:a0@0,a1@1,a2@2,a3@3 b:b0@0 c:c0@0")},
        {"a", "a0", 99, QStringLiteral("b"), QStringLiteral("a:a1@0,a2@1,a3@2 b:b0@0,a0@1 c:c0@0")},
        {"a", "a3", 0, QStringLiteral("b"), QStringLiteral("a:a0@0,a1@1,a2@2 b:a3@0,b0@1 c:c0@0")},
    });
}

// The server may list a column's cards out of position order: drop positions
// count the cards as the page shows them, so the move must too.
TEST(CardMove, PositionsCountTheCardsInShownOrderWhateverOrderTheServerSent)
{
    // Column a is listed as C, A, B with positions 2, 0, 1, so it is shown as A, B, C. Column c
    // takes part in no move, yet it too is expected back in shown order, as x@0,y@1.
    const Board board = Board::fromJson(boost::json::parse(R"({
        "id": "b", "name": "B", "columns": [
          {"id": "a", "name": "A", "position": 0, "cards": [
             {"id": "C", "title": "C", "position": 2, "column_id": "a"},
             {"id": "A", "title": "A", "position": 0, "column_id": "a"},
             {"id": "B", "title": "B", "position": 1, "column_id": "a"}]},
          {"id": "b", "name": "Bcol", "position": 1, "cards": [
             {"id": "Z", "title": "Z", "position": 1, "column_id": "b"},
             {"id": "D", "title": "D", "position": 0, "column_id": "b"}]},
          {"id": "c", "name": "C", "position": 2, "cards": [
             {"id": "y", "title": "y", "position": 1, "column_id": "c"},
             {"id": "x", "title": "x", "position": 0, "column_id": "c"}]}]})")
                                          .as_object());
    expectMoves(board, {
        // D (shown first of b) between A and B.
        {"b", "D", 1, QStringLiteral("a"), QStringLiteral("a:A@0,D@1,B@2,C@3 b:Z@0 c:x@0,y@1")},
        // C (shown last) to the top of its own column.
        {"a", "C", 0, std::nullopt, QStringLiteral("a:C@0,A@1,B@2 b:D@0,Z@1 c:x@0,y@1")},
        // A (shown first) below B.
        {"a", "A", 1, std::nullopt, QStringLiteral("a:B@0,A@1,C@2 b:D@0,Z@1 c:x@0,y@1")},
        // B to the end of b.
        {"a", "B", 2, QStringLiteral("b"), QStringLiteral("a:A@0,C@1 b:D@0,Z@1,B@2 c:x@0,y@1")},
    });
}

TEST(CardMove, NothingChangesWhenSourceCardOrTargetIsMissing)
{
    const Board board = sample();
    EXPECT_FALSE(qm::withCardMoved(board, QStringLiteral("x"), QStringLiteral("a0"), 0, std::nullopt));
    // Card a0 exists, but in column a: the card has to be in the source column that is named, not
    // just somewhere on the board.
    EXPECT_FALSE(qm::withCardMoved(board, QStringLiteral("b"), QStringLiteral("a0"), 0, std::nullopt));
    EXPECT_FALSE(qm::withCardMoved(board, QStringLiteral("a"), QStringLiteral("a0"), 0, QStringLiteral("x")));
}

TEST(CardMove, InputStaysIntactAndUntouchedRecordsAreShared)
{
    const Board board = sample();
    const QString before = layout(board);
    const auto moved = qm::withCardMoved(board, QStringLiteral("a"), QStringLiteral("a0"), 0, QStringLiteral("b"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(layout(board), before);
    // Column c is neither source nor target, so the new board has to share its data instead of
    // holding a copy.
    EXPECT_TRUE(moved->data().columns.at(2).sharesDataWith(board->columns.at(2)));
    const auto& card = moved->data().columns.at(1)->cards.first();
    EXPECT_EQ(card->lastWhatsappText, QStringLiteral("hola"));
    EXPECT_TRUE(card->extras().ticket.has_value());
    // The cards left behind get new places on the very same records.
    const auto& left = moved->data().columns.at(0)->cards;
    ASSERT_EQ(left.size(), 3);
    // a0 left from place 0, so the card now at i stood at i + 1 before: a1 goes from 1 to 0. The
    // place is read from the Card and not from the shared record, which is how it can change while
    // the record stays the same.
    for (qsizetype i = 0; i < left.size(); ++i) {
        EXPECT_EQ(left.at(i).position(), i);
        EXPECT_TRUE(left.at(i).sharesDataWith(board->columns.at(0)->cards.at(i + 1))) << i;
    }
}

// Columns long enough to span several shared chunks of cards: moves out of,
// into and within them, one after the other, against the same moves on plain
// lists of ids. Every card keeps its record, every board before a move (what
// a refused move goes back to) stays as it was.
TEST(CardMove, LongColumnsMoveLikePlainListsAndEveryEarlierBoardStays)
{
    boost::json::array columns;
    QList<QStringList> ids;
    for (const auto& [column, count] : {std::pair{"a", 300}, {"b", 200}, {"c", 3}}) {
        boost::json::array cards;
        ids.append(QStringList());
        for (int i = 0; i < count; ++i) {
            const std::string id = std::string(column) + std::to_string(i);
            // c lists its cards in reverse: they are shown, and moved, by position.
            const int position = column == std::string("c") ? count - 1 - i : i;
            cards.push_back({{"id", id}, {"title", id}, {"position", position}, {"column_id", column}});
            // Column c is filled from the front because its positions run backwards: c0 gets 2, c1
            // gets 1 and c2 gets 0, so the list in shown order reads c2, c1, c0.
            ids.last().insert(column == std::string("c") ? 0 : i, QString::fromStdString(id));
        }
        columns.push_back({{"id", column}, {"name", column}, {"position", ids.size()}, {"cards", std::move(cards)}});
    }
    const Board first = Board::fromJson({{"id", "b"}, {"name", "B"}, {"columns", std::move(columns)}});
    QHash<QString, qm::Card> records;  // the record each card has now
    for (const auto& column : first->columns)
        for (const auto& card : column->cards)
            records.insert(card->id, card);

    // Source and target are indexes into ids and columnIds, and no target means a move within the
    // source. The rows depend on their order: after the first one a holds 299 cards, so the 999 of
    // the second means place 299.
    const struct {
        int source;
        const char* card;
        qint64 position;
        std::optional<int> target;
    } moves[] = {
        {0, "a128", 128, 1},          // out of a chunk's first place into another's
        {1, "b0", 999, 0},            // to the end
        {0, "a10", 250, std::nullopt}, // within a column, across chunks
        {0, "a299", 0, 2},            // into the column listed out of order
        {2, "c1", 1, 0},
        {0, "a127", 127, 1},
    };
    const QString columnIds[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Each board is kept with the text it had when it was new. All of them are compared again
    // after every move, which would show a move that writes into data shared with an earlier
    // board.
    QList<std::pair<Board, QString>> boards{{first, layout(first)}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.card);
        const QString card = QString::fromLatin1(m.card);
        const int target = m.target.value_or(m.source);
        QStringList& from = ids[m.source];
        // The card is taken out before the place is clamped, since size() must not count it when
        // source and target are the same list.
        from.removeOne(card);
        ids[target].insert(std::clamp<qint64>(m.position, 0, ids[target].size()), card);
        QStringList expected;
        for (int c = 0; c < 3; ++c) {
            QStringList cards;
            for (qsizetype i = 0; i < ids[c].size(); ++i)
                cards << QStringLiteral("%1@%2").arg(ids[c][i]).arg(i);
            expected << columnIds[c] + QLatin1Char(':') + cards.join(QLatin1Char(','));
        }

        const auto moved = qm::withCardMoved(boards.last().first, columnIds[m.source], card, m.position,
                                             m.target ? std::optional(columnIds[*m.target]) : std::nullopt);
        ASSERT_TRUE(moved);
        EXPECT_EQ(layout(*moved), expected.join(QLatin1Char(' ')));
        for (const auto& column : (*moved)->columns) {
            for (const auto& kept : column->cards) {
                // The moved card is let off, because its record holds the column id and has to
                // change with the column. Every other card must still share the record noted for
                // it.
                EXPECT_TRUE(kept->id == card || kept.sharesDataWith(records.value(kept->id))) << kept->id.toStdString();
            }
        }
        // From here on the moved card is compared by its new record, so the table has to be
        // updated before the next move.
        records.insert(card, (*moved)->columns.at(target)->cards.at(ids[target].indexOf(card)));
        boards.append({*moved, layout(*moved)});
        for (const auto& [board, shown] : boards)
            EXPECT_EQ(layout(board), shown);
    }
}

TEST(ColumnMove, BeyondTheEndGoesLastAndColumnsStandInPositionOrder)
{
    // Of three columns, a is sent to place 10 and lands at 2, while b and c close up to 0 and 1.
    const auto moved = qm::withColumnMoved(sample(), QStringLiteral("a"), 10);
    ASSERT_TRUE(moved);
    QStringList order;
    for (const auto& column : moved->data().columns)
        order << QStringLiteral("%1@%2").arg(column->id).arg(column->position);
    EXPECT_EQ(order, (QStringList{QStringLiteral("b@0"), QStringLiteral("c@1"), QStringLiteral("a@2")}));
    EXPECT_FALSE(qm::withColumnMoved(sample(), QStringLiteral("x"), 0));
}

TEST(HoldToggle, FlipsOnlyThatCard)
{
    const auto toggled = qm::withHoldToggled(sample(), QStringLiteral("a"), QStringLiteral("a1"));
    ASSERT_TRUE(toggled);
    EXPECT_TRUE(toggled->data().columns.first()->cards.at(1)->isOnHold);
    EXPECT_FALSE(toggled->data().columns.first()->cards.at(0)->isOnHold);
    EXPECT_FALSE(qm::withHoldToggled(sample(), QStringLiteral("b"), QStringLiteral("a1")));
}

TEST(ColumnUpdate, SendsOnlyTheKeysGiven)
{
    struct Case {
        qm::ColumnUpdate update;
        const char* json;
    };
    // An optional inside an optional tells two things apart: an empty outer one leaves the key
    // out, while a set outer one with nothing inside clears the value. Clearing is sent as "" for
    // the colour and as null for the required property.
    qm::ColumnUpdate colourNone;
    colourNone.backgroundColor = std::optional<QString>();
    qm::ColumnUpdate requirementNone;
    requirementNone.requiredPropertyKey = std::optional<QString>();
    qm::ColumnUpdate nameOnly;
    nameOnly.name = QStringLiteral("N");
    qm::ColumnUpdate all;
    all.name = QStringLiteral("N");
    all.closure = false;
    // An empty text is a given value and not a cleared one, so this key is sent as "" here and not
    // as null.
    all.requiredPropertyKey = std::optional<QString>(QString());
    all.backgroundColor = std::optional<QString>(QStringLiteral("#112233"));
    const Case cases[] = {
        {qm::ColumnUpdate{}, R"({"column":{}})"},
        {colourNone, R"({"column":{"background_color":""}})"},
        {requirementNone, R"({"column":{"required_property_key":null}})"},
        {nameOnly, R"({"column":{"name":"N"}})"},
        {all, R"({"column":{"name":"N","closure":false,"required_property_key":"","background_color":"#112233"}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boost::json::serialize(c.update.toJson()), c.json);
}

} // namespace
