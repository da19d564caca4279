#include "features/boards/state/card_filter_lookups.h"
#include "features/boards/state/card_filter_provider.h"
#include "features/boards/state/month_keys.h"

#include "support/api_answer.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

QString failureText(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const AppException& a) {
        return a.text();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    }
}

} // namespace

TEST(ManagedCardIds, AnswersByTable)
{
    const struct {
        int status;
        const char* body;
        ManagedCardIds expected;
    } cases[] = {
        {200, R"({"card_ids":[12,"a"]})", QSet<QString>{"12", "a"}},
        {200, R"({"card_ids":[]})", QSet<QString>{}},
        {404, R"({"card_ids":["a"]})", std::nullopt},
        {200, R"({"ids":["a"]})", std::nullopt},
        {200, R"({"card_ids":"a"})", std::nullopt},
        {200, R"(["a"])", std::nullopt},
        {200, "not json", std::nullopt},
        {201, R"({"card_ids":["a"]})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(managedCardIdsFrom(test::apiAnswer(c.status, c.body)), c.expected) << c.status << " " << c.body;
}

TEST(ArchivedMatches, RefusedAnswersFailWithTheFixedText)
{
    for (const auto& [status, body] : {std::pair{403, R"({"error":"no"})"}, std::pair{200, "[]"}}) {
        try {
            archivedMatchesFrom(test::apiAnswer(status, body));
            ADD_FAILURE() << status;
        } catch (const AppException& e) {
            EXPECT_EQ(e.text(), "Exception: Failed to load archived matches");
        }
    }
    const auto result = archivedMatchesFrom(test::apiAnswer(200, R"({"cards":[{"id":"x","title":"T"}],"truncated":true})"));
    ASSERT_EQ(result.cards.size(), 1);
    EXPECT_TRUE(result.truncated);
}

class CardFilterLookupsTest : public ::testing::Test {
protected:
    test::DemoServer server;
};

TEST_F(CardFilterLookupsTest, ArchivedMatchesFollowTheFilter)
{
    ASSERT_TRUE(server.isRunning());
    test::SignedInApp app(server, QStringLiteral("ana@demo.test"));
    ASSERT_TRUE(app.ok());
    auto& c = app.container();

    // No active filter: an empty result and no request.
    const auto idle = test::waitSettled(c.future(archivedMatchesProvider(QStringLiteral("b1"))));
    ASSERT_EQ(idle.index(), 1u);
    EXPECT_TRUE(std::get<1>(idle).cards.isEmpty());
    EXPECT_EQ(app.api().requestsInFlight(), 0);

    // A filter on a column alone asks for every archived card of the board.
    c.notifier(cardFilterProvider).set(CardFilter{}.copyWith({.columnName = QStringLiteral("Nuevos")}));
    const auto all = test::waitSettled(c.future(archivedMatchesProvider(QStringLiteral("b1"))));
    ASSERT_EQ(all.index(), 1u) << failureText(std::get<2>(all)).toStdString();
    const auto everyArchived = std::get<1>(all).cards.size();
    EXPECT_GT(everyArchived, 0);

    // A title that no card carries narrows it to nothing.
    c.notifier(cardFilterProvider).set(CardFilter{}.copyWith({.titleQuery = QStringLiteral("  zzz-nada  ")}));
    const auto none = test::waitSettled(c.future(archivedMatchesProvider(QStringLiteral("b1"))));
    ASSERT_EQ(none.index(), 1u);
    EXPECT_TRUE(std::get<1>(none).cards.isEmpty());

    // A board of another workspace is refused with the fixed text.
    const auto refused = test::waitSettled(c.future(archivedMatchesProvider(QStringLiteral("b3"))));
    ASSERT_EQ(refused.index(), 2u);
    EXPECT_EQ(failureText(std::get<2>(refused)), "Exception: Failed to load archived matches");
}

TEST_F(CardFilterLookupsTest, ManagedIdsAreFetchedOncePerBoardAndMonth)
{
    ASSERT_TRUE(server.isRunning());
    test::SignedInApp app(server, QStringLiteral("ana@demo.test"));
    ASSERT_TRUE(app.ok());
    auto& c = app.container();
    // A card made now is handled in this month however early in it the test
    // runs: the seeded cards were all touched hours or days before.
    const auto made = test::waitSettled(app.api().post(
        QStringLiteral("/columns/c1/cards.json"), boost::json::object{{"card", {{"title", "Hoy"}}}}));
    ASSERT_EQ(made.index(), 1u);
    ASSERT_EQ(std::get<1>(made).status, 201);
    const BoardMonth key{QStringLiteral("b1"), bogotaMonth(QDateTime::currentDateTimeUtc())};
    const auto first = test::waitSettled(c.future(managedCardIdsProvider(key)));
    ASSERT_EQ(first.index(), 1u);
    ASSERT_TRUE(std::get<1>(first).has_value());
    EXPECT_FALSE(std::get<1>(first)->isEmpty());

    // Kept: a second read sends nothing.
    c.read(managedCardIdsProvider(key));
    EXPECT_EQ(app.api().requestsInFlight(), 0);

    // A board the user cannot see answers with a refusal, which reads as none.
    const auto foreign = test::waitSettled(c.future(managedCardIdsProvider({QStringLiteral("b3"), key.month})));
    ASSERT_EQ(foreign.index(), 1u);
    EXPECT_EQ(std::get<1>(foreign), std::nullopt);
}
