#include "core/models/board.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>


using namespace qm;
using qm::test::fixture;
using qm::test::obj;
using qm::test::parseFailure;

TEST(Board, ReadsABoardAnswerWithColumnsAndCards)
{
    const Board board = Board::fromJson(fixture("board.json"));
    EXPECT_EQ(board->name, "Ventas");
    EXPECT_EQ(board->columnCount, 3);
    EXPECT_EQ(board->boardType, "lead_generation");
    EXPECT_TRUE(board->enableSalesView);
    EXPECT_FALSE(board->cardRedesign);  // a text is not true
    EXPECT_EQ(board->boardToday->date(), QDate(2025, 12, 31));
    ASSERT_EQ(board->clientDataGroups.size(), 2);  // the text item is skipped
    EXPECT_EQ(board->clientDataGroups[0].keys, (QStringList{"nit", "sedes"}));
    EXPECT_EQ(board->clientDataGroups[1].name, "");
    EXPECT_EQ(board->readOnlyKeys, QStringList{"nit"});

    ASSERT_EQ(board->cardProperties.size(), 1);  // the number item is skipped
    const CardProperty& prop = board->cardProperties[0];
    EXPECT_TRUE(prop.isSelect());
    EXPECT_EQ(prop.options, (QStringList{"1", "2"}));
    EXPECT_EQ(prop.position, 2);
    EXPECT_FALSE(prop.group);

    ASSERT_EQ(board->columns.size(), 3);
    const BoardColumn& first = board->columns[0];
    EXPECT_FALSE(first->backgroundColor);  // only blanks
    EXPECT_FALSE(first->requirement);      // a text is no requirement
    EXPECT_EQ(first->slaClock, "business");
    EXPECT_EQ(first->cards.size(), 2);
    EXPECT_EQ(first->cards[1]->title, "Dos");

    const BoardColumn& second = board->columns[1];
    EXPECT_EQ(second->backgroundColor, " #1e88e5");  // kept as given
    EXPECT_EQ(second->slaClock, "stay");
    EXPECT_EQ(second->maxDaysInStage, 3.0);
    EXPECT_EQ(second->requirement, (MoveRequirement{"Motivo", {}, true, ""}));
    EXPECT_FALSE(second.isOutcome());  // an empty required key

    const BoardColumn& third = board->columns[2];
    EXPECT_TRUE(third.isOutcome());
    EXPECT_TRUE(third->captureSaleData);
    EXPECT_TRUE(third->cards.isEmpty());
    EXPECT_EQ(third->requirement, (MoveRequirement{"Valor", {"A", "B"}, false, "Ganados"}));
}

TEST(Board, EdgeCasesByTable)
{
    qm::test::runRecordCases<Board>({
        {"no columns", R"({"id":"b","name":"n"})", nullptr,
         [](const Board& b) {
             EXPECT_TRUE(b->columns.isEmpty());
             EXPECT_TRUE(b->clientDataGroups.isEmpty() && b->readOnlyKeys.isEmpty());
             EXPECT_FALSE(b->columnCount);
             EXPECT_EQ(b->boardType, "none");
         }},
        {"board_today no date", R"({"id":"b","name":"n","board_today":"today"})", nullptr,
         [](const Board& b) { EXPECT_FALSE(b->boardToday); }},
        {"enable_sales_view a text", R"({"id":"b","name":"n","enable_sales_view":"yes"})", nullptr,
         [](const Board& b) { EXPECT_FALSE(b->enableSalesView); }},
        {"requirement free_text null", R"({"id":"b","name":"n","columns":[{"id":"c","name":"n","requirement":{"free_text":null}}]})",
         nullptr, [](const Board& b) { EXPECT_TRUE(b->columns[0]->requirement->freeText); }},
        {"column holds a text", R"({"id":"b","name":"n","columns":["c"]})", "Board.columns[0]: expected a map", {}},
        {"created_at no date", R"({"id":"b","name":"n","created_at":"x"})", "Board.created_at: expected an ISO 8601 date", {}},
        {"has_whatsapp a text", R"({"id":"b","name":"n","has_whatsapp":"true"})", "Board.has_whatsapp: expected a truth value", {}},
        {"column_count real", R"({"id":"b","name":"n","column_count":3.0})", "Board.column_count: expected an integer", {}},
        {"column position real", R"({"id":"b","name":"n","columns":[{"id":"c","name":"n","position":1.0}]})",
         "Board.columns[0] > BoardColumn.position: expected an integer", {}},
        {"card_layout a list", R"({"id":"b","name":"n","card_layout":[]})", "Board.card_layout: expected a map", {}},
        {"read_only_keys a text", R"({"id":"b","name":"n","card_layout":{"read_only_keys":"nit"}})",
         "Board.card_layout.read_only_keys: expected a list", {}},
        {"card_properties a map", R"({"id":"b","name":"n","card_properties":{}})", "Board.card_properties: expected a list", {}},
        {"requirement options a text", R"({"id":"b","name":"n","columns":[{"id":"c","name":"n","requirement":{"options":"A"}}]})",
         "Board.columns[0] > BoardColumn.requirement > MoveRequirement.options: expected a list", {}},
    });
}

TEST(Board, ABadValueDeepInACardFailsTheWholeBoard)
{
    auto map = fixture("board.json");
    auto& cards = map["columns"].as_array()[1].as_object()["cards"].as_array();
    cards.push_back(boost::json::parse(R"({"id":"c-4","title":"Cuatro","labels":[{"id":"l","name":"x","color":5}]})"));
    EXPECT_EQ(parseFailure<Board>(map), "Board.columns[1] > BoardColumn.cards[1] > Card.labels[0] > Label.color: expected a text");
}

TEST(Board, WritesItsEditableFields)
{
    const Board board = Board::fromJson(fixture("board.json"));
    EXPECT_EQ(boost::json::serialize(board.toJson()),
              R"({"name":"Ventas","description":null,"color":"#ffcc00","enable_vexa_projects":true,)"
              R"("board_type":"lead_generation","capture_group_chats":false})");
    EXPECT_EQ(boost::json::serialize(board->columns[0].toJson()), R"({"name":"Nuevos","closure":false,"background_color":null})");
}

namespace {
// A board of `columns` columns of `perColumn` cards each.
Board largeBoard(int columns, int perColumn)
{
    boost::json::array cols;
    for (int c = 0; c < columns; ++c) {
        boost::json::array cards;
        for (int i = 0; i < perColumn; ++i)
            cards.push_back({{"id", "c" + std::to_string(c) + "-" + std::to_string(i)}, {"title", "t"}, {"position", i}});
        cols.push_back({{"id", "col" + std::to_string(c)}, {"name", "n"}, {"position", c}, {"cards", std::move(cards)}});
    }
    return Board::fromJson({{"id", "b"}, {"name", "n"}, {"columns", std::move(cols)}});
}
} // namespace

TEST(Board, MovingACardCopiesOnlyTheTwoColumnsCardLists)
{
    const Board before = largeBoard(10, 200);
    const BoardColumn& from = before->columns[2];
    const BoardColumn& to = before->columns[7];

    QList<Card> fromCards = from->cards;
    const Card card = fromCards.takeAt(5);
    QList<Card> toCards = to->cards;
    toCards.prepend(card.withColumnId(to->id).withPosition(0));
    const Board after = before.withColumn(2, from.withCards(fromCards)).withColumn(7, to.withCards(toCards));

    EXPECT_EQ(after->columns[2]->cards.size(), 199);
    EXPECT_EQ(after->columns[7]->cards.size(), 201);
    EXPECT_EQ(after->columns[7]->cards[0]->columnId, "col7");
    EXPECT_EQ(before->columns[2]->cards.size(), 200);  // the previous board is intact
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        const bool changed = c == 2 || c == 7;
        EXPECT_EQ(after->columns[c].sharesDataWith(before->columns[c]), !changed);
        EXPECT_EQ(after->columns[c]->cards.sharesDataWith(before->columns[c]->cards), !changed);
    }
    // the cards that did not move are the same handles, not copies
    EXPECT_TRUE(after->columns[2]->cards[5].sharesDataWith(before->columns[2]->cards[6]));
    EXPECT_EQ(after->name, before->name);
}

TEST(BoardColumn, IsOutcome)
{
    const std::pair<const char*, bool> cases[] = {
        {R"({"id":"c","name":"n","closure":true})", true},
        {R"({"id":"c","name":"n","required_property_key":"valor"})", true},
        {R"({"id":"c","name":"n","required_property_key":""})", false},
        {R"({"id":"c","name":"n"})", false},
    };
    for (const auto& [json, outcome] : cases)
        EXPECT_EQ(BoardColumn::fromJson(obj(json)).isOutcome(), outcome) << json;
}

TEST(CardProperty, VisibleFor)
{
    const CardProperty saleOnly = CardProperty::fromJson(obj(R"({"key":"k","only_in_sale":true,"segment_keys":["salud"]})"));
    const CardProperty everywhere = CardProperty::fromJson(obj(R"({"key":"k"})"));
    struct Case {
        const CardProperty& prop;
        bool hasValue, inSale;
        std::optional<QString> segment;
        bool visible;
    };
    const Case cases[] = {
        {saleOnly, false, false, QStringLiteral("salud"), false},
        {saleOnly, false, true, QStringLiteral("salud"), true},
        {saleOnly, false, true, std::nullopt, false},
        {saleOnly, false, true, QStringLiteral("Salud"), false},
        {saleOnly, true, false, std::nullopt, true},
        {everywhere, false, false, std::nullopt, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.prop.visibleFor(c.hasValue, c.inSale, c.segment), c.visible)
            << c.hasValue << c.inSale << c.segment.value_or("<none>").toStdString();
    EXPECT_EQ(everywhere.kind, "text");
}

TEST(BoardMembership, NeedsAUserMap)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"id":"m","role":"admin","user":{"id":"u","name":"n","email":"e"}})", ""},
        {R"({"id":"m","role":"admin"})", "BoardMembership.user: required map missing"},
        {R"({"id":"m","role":"admin","user":null})", "BoardMembership.user: required map missing"},
        {R"({"id":"m","role":"admin","user":"u"})", "BoardMembership.user: expected a map"},
        {R"({"id":"m","role":"admin","user":{"id":"u","name":"n"}})", "BoardMembership.user > User.email: required text missing"},
    };
    for (const auto& [json, failure] : cases)
        EXPECT_EQ(parseFailure<BoardMembership>(json), failure) << json;
    const auto m = BoardMembership::fromJson(obj(std::get<0>(cases[0])));
    EXPECT_EQ(boost::json::serialize(m.toJson()), R"({"role":"admin","qa_member":false})");
}
