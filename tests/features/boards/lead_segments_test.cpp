// The board's lead segments: reading the server's list, the rows' texts, and
// the page against the demo server.
#include "features/boards/screens/lead_segments_screen.h"
#include "features/boards/state/lead_segments_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/page_frame.h"

#include "screen_test_support.h"
#include "support/api_answer.h"
#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::boards;
using qm::test::waitUntil;

namespace {

// Each row of the table is one segment as the server would send it, put into a list of its own and
// read by the real parser, so parsing and text are checked together.
TEST(LeadSegments, RowTexts)
{
    struct Case {
        const char* json;
        const char* subtitle;
    };
    // Missing numbers count as 0 and missing rules as none. Only the number of rules matters, not
    // what they hold, so [1,2] gives "2 reglas". The singular is used for one rule, but a single
    // card still reads "1 tarjetas". The disabled mark goes in front of the rest.
    const Case cases[] = {
        {R"({"name":"Edu","enabled":true,"card_count":3,"rules":[{}],"position":2})", "3 tarjetas · 1 regla · prioridad 2"},
        {R"({"enabled":true,"card_count":3,"rules":[],"position":2})", "3 tarjetas · 0 reglas · prioridad 2"},
        {R"({"enabled":true,"rules":[1,2]})", "0 tarjetas · 2 reglas · prioridad 0"},
        {R"({"enabled":false,"card_count":1,"position":4})", "desactivado · 1 tarjetas · 0 reglas · prioridad 4"},
    };
    for (const Case& c : cases) {
        const QByteArray body = QByteArray(R"({"segments":[)") + c.json + "]}";
        const auto list = leadSegmentsFrom(test::apiAnswer(200, body.constData()));
        // Fatal, because first() on an empty list is not allowed.
        ASSERT_EQ(list.size(), 1) << c.json;
        EXPECT_EQ(list.first().subtitle(), QString::fromUtf8(c.subtitle)) << c.json;
    }
}

TEST(LeadSegments, AnswersOfEveryShape)
{
    // An object without "segments" and an answer without a body both mean a board with no
    // segments, not an error.
    EXPECT_TRUE(leadSegmentsFrom(test::apiAnswer(200, "{}")).isEmpty());
    EXPECT_TRUE(leadSegmentsFrom(test::apiAnswer(204, "")).isEmpty());
    // A wrong shape or a field of the wrong type fails the whole list.
    for (const char* body : {R"({"segments":["Edu"]})", R"({"segments":"Edu"})", R"([])",
                             R"({"segments":[{"name":5}]})", R"({"segments":[{"position":2.5}]})",
                             R"({"segments":[{"enabled":"yes"}]})", R"({"segments":[{"rules":{}}]})",
                             R"({"segments":[{"key":7}]})"}) {
        EXPECT_THROW(leadSegmentsFrom(test::apiAnswer(200, body)), std::exception) << body;
    }
    // A refusal is a failure with its status, not a board without segments.
    for (const int status : {401, 403, 404}) {
        // The call has to throw, so reaching the line after it is the failure. An exception of
        // another type would pass this handler and fail the test as well.
        try {
            leadSegmentsFrom(test::apiAnswer(status, "{}"));
            ADD_FAILURE() << status;
        } catch (const ApiFailure& f) {
            // The response is checked before it is dereferenced, since a failure can also come
            // without one.
            ASSERT_TRUE(f.response());
            EXPECT_EQ(f.response()->status, status);
        }
    }
}

// Unlike a fixture with one fixed page, this one shows an empty scope and lets the test open a
// board when it is ready, so that a forced answer can be set up first.
class LeadSegmentsScreenTest : public ::testing::Test {
protected:
    LeadSegmentsScreenTest() : server({QStringLiteral("--test-controls")}) {}
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(800, 800);
        scope->show();
    }
    // Opening a board puts a new page in place of the previous one, so the caller must take the
    // returned pointer and stop using the old one.
    LeadSegmentsScreen* open(const QString& board)
    {
        auto* screen = new LeadSegmentsScreen(board);
        scope->setChild(screen);
        return screen;
    }

    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
};

TEST_F(LeadSegmentsScreenTest, ShowsTheSegmentsOrTheirAbsenceOrTheRefusal)
{
    LeadSegmentsScreen* screen = open(QStringLiteral("b1"));
    ASSERT_TRUE(waitUntil([&] { return !screen->shownRows().isEmpty(); }));
    // The frame shows one body at a time: content, the empty view or the error view. The three
    // boards below reach one each.
    EXPECT_EQ(screen->frame()->currentBody(), screen->frame()->content());
    const QStringList rows = screen->shownRows();
    // Fatal, since first() and last() below need rows to be there.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("Edu | "))) << rows.first().toStdString();
    EXPECT_TRUE(rows.last().contains(QStringLiteral("| desactivado · "))) << rows.last().toStdString();

    // A board that does not route by audience.
    screen = open(QStringLiteral("b2"));
    ASSERT_TRUE(waitUntil([&] { return screen->frame()->currentBody() == screen->frame()->emptyView(); }));

    // A refusal shows what went wrong, and the retry keeps it until the answer.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/boards/b3/lead_segments.json"), 403));
    // The page is opened only after the answer has been forced, so that its request meets the 403.
    screen = open(QStringLiteral("b3"));
    ASSERT_TRUE(waitUntil([&] { return screen->frame()->currentBody() == screen->frame()->errorView(); }));
    EXPECT_EQ(screen->frame()->errorView()->message(), QStringLiteral("Forced failure")) << "the server's own words";
}

} // namespace
