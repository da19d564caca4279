/*
 * Runs the board notifier inside a signed-in app against a demo server, so loads, moves and column
 * edits travel as real requests. Most tests first call open(), which keeps the board watched and
 * waits for its realtime subscription, then act through the notifier and compare the held board
 * with the number of board requests sent. Local edits show at once; notices from the realtime
 * client start a refetch only after a quiet time. Tests that need exact timing emit the client's
 * signals by hand instead of waiting for the server. Results come back as a variant in which index
 * 1 is a value and index 2 an exception.
 */
#include "core/action_cable_provider.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/cards/state/card_detail_notifier.h"
#include "framework/log/log.h"
#include "shared/move_requirement_dialog.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;
using qm::ActionCableClient;
using qm::ActionCableMessage;
using qm::Board;
using qm::BoardDetailNotifier;
using qm::MoveRefused;
using qm::boardDetailProvider;
using qm::state::AsyncValue;
using qm::test::DemoApp;
using qm::test::DemoClient;
using qm::test::DemoServer;

namespace {

// Replaces the app's own refresh delay. It must stay well above the 10 ms gap between the notices
// of the burst test, yet short enough that tests which wait it out stay quick.
constexpr auto kQuiet = 150ms;

// Keeps the order of the cards in the column, so first() and last() on the result check a card's
// position. An unknown column and an empty one both give an empty list, on which first() and
// last() must not be called.
QStringList cardIds(const Board& board, const QString& columnId)
{
    for (const auto& column : board->columns)
        if (column->id == columnId) {
            QStringList ids;
            for (const auto& card : column->cards)
                ids << card->id;
            return ids;
        }
    return {};
}

// Gives each test its own server, app and state container, so request counts start afresh and a
// move made by one test can't be seen by another.
class BoardDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests may assume a
        // running server and a signed-in user.
        ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
        ASSERT_TRUE(app.signedIn());
        // The override goes in while the container is made, before any test reads a notifier that
        // would use the delay.
        app.makeContainer({qm::state::overrideWithValue(qm::boardRefreshDelayProvider,
                                                        std::chrono::milliseconds(kQuiet))});
    }
    void TearDown() override
    {
        // The subscription belongs to the container, so it is closed before the container is
        // dropped.
        watch.close();
        app.dropContainer();
    }

    qm::state::Container& container() { return app.container(); }
    BoardDetailNotifier& notifier(const QString& id = QStringLiteral("b1"))
    {
        return container().notifier(boardDetailProvider(id));
    }
    // The pointer leads into `current`, which the next held() or board() call replaces. Use it at
    // once, or take a copy through board(). It is null while no value is held.
    const Board* held(const QString& id = QStringLiteral("b1"))
    {
        current = container().read(boardDetailProvider(id));
        return current.valueOrNull();
    }
    // The held board (an empty one when none is held).
    Board board(const QString& id = QStringLiteral("b1"))
    {
        const Board* b = held(id);
        return b ? *b : Board();
    }
    // The first load counts too: a result of 2 means one load and one refetch.
    int fetches(const QString& id = QStringLiteral("b1"))
    {
        return app.requestsTo("GET", QStringLiteral("/boards/%1.json").arg(id));
    }
    // Loads the board the way a screen does: watching it, so that every
    // invalidation refetches at once; waits until the realtime client has its
    // subscription confirmed.
    Board open(const QString& id = QStringLiteral("b1"))
    {
        // The capture has to start before the board is watched, or a confirmation logged early
        // would be missed and the wait below would run to its 10 second limit.
        qm::log::Capture log;
        // Stored in the fixture so that the board stays watched after open() returns; a second
        // open() would replace the subscription.
        watch = container().listen(boardDetailProvider(id), [](const auto&, const auto&) {});
        const auto loaded = qm::test::waitSettled(container().future(boardDetailProvider(id)));
        EXPECT_EQ(loaded.index(), 1u);
        if (loaded.index() != 1)
            return Board();
        const Board board = std::get<1>(loaded);
        // A board without a stream name gets no subscription, so waiting for a confirmation would
        // only time out.
        if (board->turboStreamName && !board->turboStreamName->isEmpty()) {
            // A change broadcast before the server has confirmed the subscription would not reach
            // this client, so tests that count refetches can't start earlier.
            EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("confirm_subscription")); }, 10000));
        }
        return board;
    }
    // Waits until the board has been fetched `count` times and is not loading.
    bool fetchedTimes(int count)
    {
        // The count alone is not enough, because a request is counted before its answer is in the
        // board. The count may also be higher than asked, so a test that allows no extra fetch
        // compares fetches() itself afterwards.
        return QTest::qWaitFor(
            [&] { return fetches() >= count && !container().read(boardDetailProvider(QStringLiteral("b1"))).isLoading(); },
            10000);
    }
    ActionCableClient* cable() { return container().read(qm::actionCableProvider); }
    // Emits the client's own signal without the server, which lets a test choose the moment and
    // the stream identifier of a notice.
    void notice(const QString& identifier)
    {
        emit cable()->messageReceived(ActionCableMessage{identifier, boost::json::object{{"type", "board_changed"}}});
    }

    // Declared before the app that is built from it, and so destroyed after it: the server
    // outlives its client.
    DemoServer server;
    DemoApp app{server, QStringLiteral("ana@demo.test")};
    qm::state::Subscription watch;
    AsyncValue<Board> current = AsyncValue<Board>::loading();
};

TEST_F(BoardDetailTest, FetchParsesTheBoardAndSubscribesToItsStream)
{
    const Board board = open();
    EXPECT_EQ(board->name, QStringLiteral("Ventas"));
    EXPECT_EQ(cardIds(board, QStringLiteral("c1")).first(), QStringLiteral("k1"));
    ASSERT_TRUE(board->turboStreamName);
    // Comparing the whole list shows both that the identifier carries the signed name from the
    // fetched board and that nothing else is subscribed.
    EXPECT_EQ(cable()->subscriptions(),
              QStringList{qm::actionCableIdentifier(QStringLiteral("Turbo::StreamsChannel"),
                                                    {{"signed_stream_name", board->turboStreamName->toStdString()}})});
}

TEST_F(BoardDetailTest, UnknownBoardFailsTheLoad)
{
    // Doesn't use open(), which itself expects the load to succeed.
    const auto loaded = qm::test::waitSettled(container().future(boardDetailProvider(QStringLiteral("nope"))));
    ASSERT_EQ(loaded.index(), 2u);
    EXPECT_EQ(container().read(boardDetailProvider(QStringLiteral("nope"))).errorMessage(),
              QStringLiteral("Exception: Failed to load board"));
}

TEST_F(BoardDetailTest, ChangeByAnotherUserReachesTheBoardAfterTheQuietTime)
{
    open();
    // A second client with its own sign-in, so the change can reach the app's board only through
    // the server.
    DemoClient bruno(server.baseUrl());
    ASSERT_TRUE(bruno.signIn(server, QStringLiteral("bruno@demo.test")));
    ASSERT_EQ(bruno.patch(QStringLiteral("/columns/c1/cards/k1.json"),
                          boost::json::object{{"card", {{"title", "Laura Pérez (VIP)"}}}})
                  .status,
              200);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const Board* b = held();
            return b && (*b)->columns.first()->cards.first()->title == QStringLiteral("Laura Pérez (VIP)");
        },
        10000));
    // One load and one refresh; the patch must not cause a further fetch.
    EXPECT_EQ(fetches(), 2);
}

TEST_F(BoardDetailTest, BurstOfNoticesCausesOneFetchAfterTheLast)
{
    const Board board = open();
    const QString identifier = cable()->subscriptions().first();
    // Ten notices at 10 ms take about 100 ms, less than the 150 ms quiet time, so no fetch may
    // have started when the loop ends.
    for (int i = 0; i < 10; ++i) {
        notice(identifier);
        QTest::qWait(10);
    }
    EXPECT_EQ(fetches(), 1) << "nothing is fetched before the quiet time has passed";
    ASSERT_TRUE(fetchedTimes(2));
    // Waits 300 ms, twice the quiet time, so that a second refresh left over from the burst would
    // have fired and be counted.
    QTest::qWait(int(kQuiet.count()) * 2);
    EXPECT_EQ(fetches(), 2);
    EXPECT_FALSE(notifier().refreshPending());
}

TEST_F(BoardDetailTest, NoticeForAnotherStreamChangesNothing)
{
    const Board board = open();
    ASSERT_TRUE(board->turboStreamName);
    const std::string name = board->turboStreamName->toStdString();
    notice(qm::actionCableIdentifier(QStringLiteral("Turbo::StreamsChannel"), {{"signed_stream_name", "other"}}));
    notice(qm::actionCableIdentifier(QStringLiteral("NotificationsChannel")));
    // Identifiers that merely hold this board's stream name are other streams.
    notice(qm::actionCableIdentifier(QStringLiteral("Turbo::StreamsChannel"), {{"signed_stream_name", name + "x"}}));
    // Here the name is the value of another channel's parameter, and below it stands alone without
    // any channel. Both would match if the identifier were only searched for the name.
    notice(qm::actionCableIdentifier(QStringLiteral("WhatsappChatsChannel"), {{"session_id", name}}));
    notice(QString::fromStdString(name));
    EXPECT_FALSE(notifier().refreshPending());
}

TEST_F(BoardDetailTest, NoticeDuringARefetchIsNotLost)
{
    open();
    const QString identifier = cable()->subscriptions().first();
    // The board is being watched, so this starts a refetch at once instead of at the next read.
    container().invalidate(boardDetailProvider(QStringLiteral("b1")));
    ASSERT_TRUE(container().read(boardDetailProvider(QStringLiteral("b1"))).isReloading());
    notice(identifier);  // the fetch under way may have been answered before this change
    EXPECT_TRUE(notifier().refreshPending());
    // The load, the invalidated refetch and one more for the notice: the second must not swallow
    // the third.
    ASSERT_TRUE(fetchedTimes(3));
}

TEST_F(BoardDetailTest, ReconnectionFetchesTheOpenBoardAgain)
{
    open();
    // Changes made while the connection was down were not announced to this client, so a
    // reconnection has to refetch without any notice.
    emit cable()->reconnected();
    EXPECT_TRUE(fetchedTimes(2));
}

TEST_F(BoardDetailTest, RefusedMoveRestoresTheBoardExactlyAndNamesTheRequirement)
{
    const Board before = open();
    // Ganados requires "monto", which k1 lacks.
    auto move = notifier().moveCard(QStringLiteral("c1"), QStringLiteral("k1"), 0, std::nullopt, QStringLiteral("c4"));
    ASSERT_TRUE(held());
    // Checked before the event loop runs again, so the server can't have answered yet and this is
    // the local move alone.
    EXPECT_EQ(cardIds(board(), QStringLiteral("c4")).first(), QStringLiteral("k1")) << "moved at once";
    EXPECT_FALSE(cardIds(board(), QStringLiteral("c1")).contains(QStringLiteral("k1")));

    const auto result = qm::test::waitSettled(std::move(move));
    ASSERT_EQ(result.index(), 2u);
    try {
        // The result holds only an exception pointer; rethrowing it is how the test gets at the
        // type and its requirement.
        std::rethrow_exception(std::get<2>(result));
    } catch (const MoveRefused& refused) {
        ASSERT_TRUE(refused.requirement());
        EXPECT_EQ(refused.requirement()->columnName, QStringLiteral("Ganados"));
        EXPECT_FALSE(refused.errorText().isEmpty());
    } catch (...) {
        FAIL() << "expected MoveRefused";
    }
    ASSERT_TRUE(held());
    // Stricter than equal content: the restored board must share its data with the one held before
    // the move.
    EXPECT_TRUE(board().sharesDataWith(before));
}

TEST_F(BoardDetailTest, RefusalOfTheFirstOfTwoOverlappingMovesUndoesOnlyThatMove)
{
    open();
    auto refused = notifier().moveCard(QStringLiteral("c1"), QStringLiteral("k1"), 0, std::nullopt, QStringLiteral("c4"));
    // Started before the first move is answered. Putting back the whole board from before the
    // first move would also return k6 to c2, so the refusal may undo only k1's part.
    auto accepted = notifier().moveCard(QStringLiteral("c2"), QStringLiteral("k6"), 0, std::nullopt, QStringLiteral("c3"));
    EXPECT_EQ(qm::test::waitSettled(std::move(refused)).index(), 2u);
    EXPECT_EQ(qm::test::waitSettled(std::move(accepted)).index(), 1u);
    ASSERT_TRUE(held());
    EXPECT_EQ(cardIds(board(), QStringLiteral("c1")).first(), QStringLiteral("k1"));
    EXPECT_EQ(cardIds(board(), QStringLiteral("c3")).first(), QStringLiteral("k6"));
    EXPECT_FALSE(cardIds(board(), QStringLiteral("c4")).contains(QStringLiteral("k1")));
}

TEST_F(BoardDetailTest, MoveWithinAColumnLandsWithoutAFetchOfItsOwn)
{
    open();
    // Position 99 lies past the end and puts the card last; with no target column it stays in c1.
    auto move = notifier().moveCard(QStringLiteral("c1"), QStringLiteral("k1"), 99);
    EXPECT_EQ(cardIds(board(), QStringLiteral("c1")).last(), QStringLiteral("k1"));
    ASSERT_EQ(qm::test::waitSettled(std::move(move)).index(), 1u);
    // Counted as soon as the move settles, before the quiet time of any notice about it can pass.
    EXPECT_EQ(fetches(), 1);
    // The server's notice then refreshes the board with its own order.
    ASSERT_TRUE(fetchedTimes(2));
    EXPECT_EQ(cardIds(board(), QStringLiteral("c1")).last(), QStringLiteral("k1"));
}

TEST_F(BoardDetailTest, MoveRetriedWithTheValueTheDialogAsksForLands)
{
    open();
    QWidget screen;
    screen.show();
    // The `this->` is needed because the new variable already hides the method of the same name
    // within its own initializer.
    BoardDetailNotifier* notifier = &this->notifier();
    // Called first without an answer, which the server refuses for c4, and again with the value
    // from the dialog. It must therefore be able to run more than once.
    auto move = qm::moveWithRequirement(&screen, [notifier](std::optional<boost::json::object> answer) {
        return notifier->moveCard(QStringLiteral("c1"), QStringLiteral("k1"), 0, std::move(answer), QStringLiteral("c4"));
    });
    qm::MoveRequirementDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = screen.findChild<qm::MoveRequirementDialog*>();
        return dialog && dialog->isVisible();
    }, 10000));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Mover a Ganados"));
    QTest::keyClicks(dialog->valueField(), QStringLiteral("5000000"));
    QTest::keyClick(dialog->valueField(), Qt::Key_Return);

    const auto result = qm::test::waitSettled(std::move(move));
    ASSERT_EQ(result.index(), 1u);
    EXPECT_TRUE(std::get<1>(result));
    EXPECT_EQ(cardIds(board(), QStringLiteral("c4")).first(), QStringLiteral("k1"));
    // A separate client asks the server directly, so the check can't be met by the app's local
    // move.
    DemoClient ana(server.baseUrl());
    ASSERT_TRUE(ana.signIn(server, QStringLiteral("ana@demo.test")));
    const auto answer = ana.get(QStringLiteral("/cards/k1.json")).json();
    EXPECT_EQ(answer.at("column_id").as_string(), "c4");

    // The card page shows the value typed in the dialog among its attributes.
    const auto loaded = qm::test::waitSettled(container().future(qm::cards::cardDetailProvider(QStringLiteral("k1"))));
    ASSERT_EQ(loaded.index(), 1u);
    const qm::Card& card = std::get<1>(loaded);
    ASSERT_TRUE(card->extras().agentState);
    QString monto;
    for (const auto& [key, value] : card->extras().agentState->collected)
        if (key == QLatin1String("monto"))
            monto = value;
    EXPECT_EQ(monto, QStringLiteral("5000000"));
}

TEST_F(BoardDetailTest, RefusedCreateCarriesTheServersErrors)
{
    open();
    // A title of blanks only is sent and refused by the server, whose own error text is expected
    // below.
    const auto result = qm::test::waitSettled(notifier().createCard(QStringLiteral("c1"), QStringLiteral("  ")));
    ASSERT_EQ(result.index(), 2u);
    try {
        std::rethrow_exception(std::get<2>(result));
    } catch (const qm::AppException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Exception: Title can't be blank"));
    }
    EXPECT_EQ(fetches(), 1) << "a refused create invalidates nothing";
}

TEST_F(BoardDetailTest, HoldToggleFlipsAtOnceThenFetches)
{
    open();
    auto toggle = notifier().toggleHold(QStringLiteral("c1"), QStringLiteral("k2"));
    // k2 is the second card of c1. This first check sees the local flip; the one after the refetch
    // sees what the server stored.
    EXPECT_TRUE(board()->columns.first()->cards.at(1)->isOnHold);
    ASSERT_EQ(qm::test::waitSettled(std::move(toggle)).index(), 1u);
    ASSERT_TRUE(fetchedTimes(2));
    EXPECT_TRUE(board()->columns.first()->cards.at(1)->isOnHold);
}

TEST_F(BoardDetailTest, ColumnOperationsReachTheServer)
{
    open();
    ASSERT_EQ(qm::test::waitSettled(notifier().createColumn(QStringLiteral("Seguimiento"))).index(), 1u);
    // The new column's id is read from the refetched board, so the fetch must have landed before
    // last() is used.
    ASSERT_TRUE(fetchedTimes(2));
    const QString added = board()->columns.last()->id;
    EXPECT_EQ(board()->columns.last()->name, QStringLiteral("Seguimiento"));
    qm::ColumnUpdate rename;
    rename.name = QStringLiteral("Seguimiento 2");
    rename.backgroundColor = std::optional<QString>();
    ASSERT_EQ(qm::test::waitSettled(notifier().updateColumn(added, rename)).index(), 1u);
    // Position -1 ends up as the first place, which the held board already shows when the call
    // settles.
    ASSERT_EQ(qm::test::waitSettled(notifier().moveColumn(added, -1)).index(), 1u);
    EXPECT_EQ(board()->columns.first()->id, added);
    ASSERT_EQ(qm::test::waitSettled(notifier().archiveColumn(added)).index(), 1u);
    ASSERT_EQ(qm::test::waitSettled(notifier().deleteColumn(added)).index(), 1u);
    // The column is already gone, so the same call must now fail instead of passing silently.
    const auto missing = qm::test::waitSettled(notifier().deleteColumn(added));
    ASSERT_EQ(missing.index(), 2u);
    try {
        std::rethrow_exception(std::get<2>(missing));
    } catch (const qm::AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to delete column"));
    }
}

} // namespace
