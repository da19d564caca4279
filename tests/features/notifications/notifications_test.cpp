/*
 * Checks the notification list rules as plain functions, then the provider and the screen against
 * a running demo server. The provider tests read all state through one container: a fetch fills
 * the held list, live messages are put straight on the cable object's signal, and the unread count
 * is read beside the list. The list counts as empty until a fetch has settled, so tests load or
 * wait for the screen to settle before they deliver or mark anything. The screen fixture mounts
 * its widget over the same container, so a change made through the screen shows in the provider as
 * well. Expected ids and counts rest on the demo server's starting data: three notices, two of
 * them unread.
 */
#include "core/action_cable_provider.h"
#include "core/api_providers.h"
#include "features/notifications/screens/notifications_screen.h"
#include "features/notifications/state/notifications_notifier.h"
#include "features/notifications/state/unread_count_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/row_list_view.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/snack_bar.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/shots.h"

#include <QTest>

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using qm::test::DemoApp;
using qm::test::DemoClient;
using qm::test::DemoServer;
using qm::test::waitSettled;

namespace {

// Builds a notice whose message repeats its id, so lists can be compared by id alone. Unread means
// that `readAt` is unset: with `read` false the time passed in is ignored.
Notification note(const QString& id, bool read, const QDateTime& readAt = QDateTime::fromSecsSinceEpoch(1000))
{
    Notification n;
    n.id = id;
    n.kind = QStringLiteral("mention");
    n.message = id;
    if (read)
        n.readAt = readAt;
    return n;
}

// Keeps the list's order, so a comparison checks position as well as membership.
QStringList ids(const QList<Notification>& list)
{
    QStringList out;
    for (const auto& n : list)
        out << n.id;
    return out;
}

TEST(NotificationRules, TimeAgoCountsWholeUnitsAndFallsBackToMonthAndDay)
{
    // The present is passed in rather than taken from the clock, which keeps the expected texts
    // fixed.
    const QDateTime now(QDate(2024, 3, 21), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        const char* text;
    };
    // The cases sit on both sides of each unit's limit. 59 seconds is still "just now" and 60 is
    // "1m"; 59 * 60 + 59 = 3599 seconds stays "59m" because units are cut, not rounded. Seven full
    // days leave the relative form: 21 March less 7 days is 14 March, written "3/14".
    const Case cases[] = {
        {-30, "just now"}, {0, "just now"}, {59, "just now"}, {60, "1m"}, {5 * 60, "5m"}, {59 * 60 + 59, "59m"},
        {61 * 60, "1h"}, {23 * 3600 + 3599, "23h"}, {24 * 3600, "1d"}, {6 * 86400 + 23 * 3600, "6d"},
        {7 * 86400, "3/14"},
    };
    // Subtracting the offset puts the -30 case half a minute after `now`, so it covers a notice
    // dated in the future.
    for (const auto& c : cases)
        EXPECT_EQ(notificationTimeAgo(now.addSecs(-c.secondsAgo), now), QString::fromLatin1(c.text)) << c.secondsAgo;
}

TEST(NotificationRules, MarkingReadAndArrivals)
{
    const QDateTime earlier = QDateTime::fromSecsSinceEpoch(500);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(9000);
    // "b" is already read, at a time different from `now`, so overwriting that time would show.
    const QList<Notification> list{note("a", false), note("b", true, earlier), note("c", false)};

    // The rule returns a new list and leaves `list` alone, so each later step starts again from a
    // and c unread. With c marked only a remains, hence a count of 1.
    const auto one = markedRead(list, QStringLiteral("c"), now);
    EXPECT_FALSE(one[0].readAt);
    EXPECT_EQ(one[2].readAt, now);
    EXPECT_EQ(unreadIn(one), 1);

    // "Mark all" leaves the time of a row already read as it was.
    const auto all = markedAllRead(list, now);
    EXPECT_EQ(all[0].readAt, now);
    EXPECT_EQ(all[1].readAt, earlier);
    EXPECT_EQ(unreadIn(all), 0);

    // A new id goes first; an id delivered again replaces its entry.
    EXPECT_EQ(ids(withArrived(list, note("d", false))), (QStringList{"d", "a", "b", "c"}));
    // "b" stands in the middle and gets a new message, which tells a replacement in place from a
    // move to the front and from an ignored duplicate.
    Notification again = note("b", false);
    again.message = QStringLiteral("changed");
    const auto replaced = withArrived(list, again);
    EXPECT_EQ(ids(replaced), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(replaced[1].message, QStringLiteral("changed"));
}

// The demo server and the application's client signed in as Ana, with one
// root container.
class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() : server({QStringLiteral("--test-controls")}), demo(server, QStringLiteral("ana@demo.test")) {}
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so tests may use `container`
        // without a null check.
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(demo.signedIn());
        container = &demo.makeContainer();
    }

    // Waits for the provider's future and returns its list. Index 1 of the settled result is the
    // value and index 2 the exception. The check is not fatal, because a function that returns a
    // value cannot use ASSERT; a failed load therefore gives an empty list and the test runs on.
    QList<Notification> load()
    {
        const auto settled = waitSettled(container->future(notificationsProvider));
        EXPECT_EQ(settled.index(), 1u);
        return settled.index() == 1 ? std::get<1>(settled) : QList<Notification>();
    }
    // Reads the present state without waiting. Loading and failure both come back as an empty
    // list, so an empty result alone does not tell them apart.
    QList<Notification> held() const
    {
        const auto value = container->read(notificationsProvider);
        return value.hasValue() ? value.value() : QList<Notification>();
    }
    // Waits for a notifier's task and turns its outcome into text: empty for success, otherwise
    // the exception's message. This lets a test compare a refusal with one string.
    QString run(QCoro::Task<void> task)
    {
        const auto settled = waitSettled(std::move(task));
        if (settled.index() == 1)
            return {};
        try {
            std::rethrow_exception(std::get<2>(settled));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }
    // Emits the cable object's signal directly, as if the socket had received the message. The
    // tests then need no open socket and can check the list right after the call.
    void deliver(const QString& identifier, json::object message)
    {
        emit container->read(actionCableProvider)->messageReceived(ActionCableMessage{identifier, std::move(message)});
    }

    // `server` is declared before `demo` because `demo` takes it in its constructor; members are
    // built in this order and destroyed in reverse.
    DemoServer server;
    DemoApp demo;
    state::Container* container = nullptr;
};

// A notice as the server would send it. The null `read_at` makes it count as unread when it
// arrives.
json::object wire(const char* id, const char* message)
{
    return json::object{{"id", id}, {"kind", "mention"}, {"message", message}, {"read_at", nullptr},
                        {"created_at", "2024-03-20T10:00:00Z"}};
}

TEST_F(NotificationsTest, ListsTheUsersNotificationsAndCountsTheUnreadOnes)
{
    // Has to come before `load()`: it checks that the count can be read while there is no list.
    EXPECT_EQ(container->read(unreadCountProvider), 0);  // nothing held yet
    const auto list = load();
    EXPECT_EQ(ids(list), (QStringList{"n1", "n2", "n3"}));
    EXPECT_EQ(container->read(unreadCountProvider), 2);
    EXPECT_EQ(list[0].cardId(), QStringLiteral("k2"));
    EXPECT_TRUE(container->notifier(notificationsProvider).listening());
}

TEST_F(NotificationsTest, ARefusedListFailsAndHoldsNoCount)
{
    // The answer is forced before the provider's future is first asked for, so that the first
    // fetch meets the refusal.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/notifications.json"), 403));
    const auto settled = waitSettled(container->future(notificationsProvider));
    ASSERT_EQ(settled.index(), 2u);
    EXPECT_EQ(container->read(notificationsProvider).errorMessage(), QStringLiteral("Exception: Failed to load notifications"));
    EXPECT_EQ(container->read(unreadCountProvider), 0);
    EXPECT_FALSE(container->notifier(notificationsProvider).listening());
}

TEST_F(NotificationsTest, ANotificationMadeByAnotherClientArrivesLiveAndRaisesTheCount)
{
    load();
    const int before = container->read(unreadCountProvider);
    DemoClient bruno(server.baseUrl());
    ASSERT_TRUE(bruno.signIn(server, QStringLiteral("bruno@demo.test")));
    // The socket may still be opening: comment again until a notice arrives.
    bool arrived = false;
    // Each attempt posts another comment and may produce another notice, so the checks use "more
    // than" instead of exact sizes. Ten attempts of 700 ms bound the wait to about seven seconds.
    for (int attempt = 0; attempt < 10 && !arrived; ++attempt) {
        const auto reply = bruno.post(QStringLiteral("/cards/k2/comments.json"),
                                      json::object{{"comment", json::object{{"body", "@Ana mira esto"}}}});
        ASSERT_EQ(reply.status, 201);
        arrived = QTest::qWaitFor([&] { return held().size() > 3; }, 700);
    }
    ASSERT_TRUE(arrived);
    const auto list = held();
    EXPECT_TRUE(list.first().message.contains(QStringLiteral("te mencionó"))) << list.first().message.toStdString();
    EXPECT_FALSE(list.first().readAt);
    EXPECT_GT(container->read(unreadCountProvider), before);
    EXPECT_EQ(demo.requestsTo("GET", QStringLiteral("/notifications.json")), 1);  // live, not fetched again
}

TEST_F(NotificationsTest, RealtimeMessagesAreFilteredListedOncePerIdAndSurviveARefresh)
{
    load();
    // The body is a valid notice, so only the channel in the identifier can be the reason for
    // leaving it out.
    deliver(QStringLiteral("{\"channel\":\"Turbo::StreamsChannel\"}"), wire("x1", "elsewhere"));
    EXPECT_EQ(held().size(), 3);
    const QString channel = QStringLiteral("{\"channel\":\"NotificationsChannel\"}");
    deliver(channel, json::object{{"id", "bad"}});  // unreadable: nothing changes
    EXPECT_EQ(held().size(), 3);
    deliver(channel, wire("x2", "nuevo"));
    deliver(channel, wire("x2", "nuevo"));  // delivered twice: listed once
    EXPECT_EQ(ids(held()), (QStringList{"x2", "n1", "n2", "n3"}));
    // Two unread from the start plus x2 make 3; the second delivery adds nothing to the count.
    EXPECT_EQ(container->read(unreadCountProvider), 3);

    // A refresh leaves one listener: a message afterwards is added once.
    container->invalidate(notificationsProvider);
    load();
    deliver(channel, wire("x3", "otro"));
    EXPECT_EQ(ids(held()).count(QStringLiteral("x3")), 1);
}

TEST_F(NotificationsTest, MarkReadAndMarkAllApplyOnlyWhatTheServerAccepted)
{
    load();
    auto& notifier = container->notifier(notificationsProvider);
    // n1 and n2 start unread, so marking n1 takes the count from 2 to 1.
    EXPECT_EQ(run(notifier.markRead(QStringLiteral("n1"))), QString());
    EXPECT_TRUE(held()[0].readAt);
    EXPECT_EQ(container->read(unreadCountProvider), 1);

    // A refusal leaves the entry unread and says so.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/notifications/n2/mark_read"), 422));
    EXPECT_EQ(run(notifier.markRead(QStringLiteral("n2"))),
              QStringLiteral("Exception: No se pudo marcar la notificación como leída"));
    EXPECT_FALSE(held()[1].readAt);

    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/notifications/mark_all_read"), 403));
    EXPECT_FALSE(run(notifier.markAllRead()).isEmpty());
    EXPECT_EQ(container->read(unreadCountProvider), 1);

    // n3 was read from the start. Its time is kept here to show that marking all leaves it alone.
    const auto readBefore = held()[2].readAt;
    // The forced 403 was used up by the call before, so the same request now reaches the server's
    // own handling.
    EXPECT_EQ(run(notifier.markAllRead()), QString());
    EXPECT_EQ(container->read(unreadCountProvider), 0);
    EXPECT_EQ(held()[2].readAt, readBefore);  // already read: its time stays
    // A default `json::value` is null: the request is expected to carry no content.
    EXPECT_EQ(demo.lastBody("PATCH", QStringLiteral("/notifications/mark_all_read")), json::value());

    // The server agrees.
    container->invalidate(notificationsProvider);
    // The list is fetched again after the invalidation, so this count comes from the server and
    // not from the locally changed entries.
    EXPECT_EQ(unreadIn(load()), 0);
}

class NotificationsScreenTest : public NotificationsTest {
protected:
    void SetUp() override
    {
        NotificationsTest::SetUp();
        scope = std::make_unique<state::ProviderScope>(container);
        scope->resize(480, 640);
        // The callback only records the location, so a test can check what would be opened without
        // a router.
        screen = new NotificationsScreen([this](const QString& location) { opened << location; });
        scope->setChild(screen);
        scope->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scope.get()));
    }
    // Takes the window down while the container, the client and the server of the base fixture
    // still exist.
    void TearDown() override { scope.reset(); }

    // Waits up to five seconds for the body to be something other than the loading view. An error
    // or empty view ends the wait too, so callers still check which view is shown.
    bool settled()
    {
        return QTest::qWaitFor([&] { return screen->frame()->currentBody() != static_cast<QWidget*>(screen->frame()->loadingView()); }, 5000);
    }

    std::unique_ptr<state::ProviderScope> scope;
    NotificationsScreen* screen = nullptr;
    QStringList opened;
};

TEST_F(NotificationsScreenTest, RowsOpenTheirCardAndMarkUnreadOnesRead)
{
    ASSERT_TRUE(settled());
    EXPECT_EQ(screen->frame()->currentBody(), screen->listView());
    EXPECT_EQ(screen->listModel()->rowCount(), 3);
    EXPECT_TRUE(screen->markAllButton()->isVisible());
    qm::test::saveShot(scope.get(), QStringLiteral("notifications"));

    // An unread row with a card: marked read and its card opened.
    screen->openRow(0);
    // The location is recorded before `openRow` returns, while the read mark needs the server's
    // answer and is waited for below.
    EXPECT_EQ(opened, QStringList{QStringLiteral("/cards/k2")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->listModel()->index(0).data(NotificationListModel::UnreadRole).toBool(); }, 5000));

    // A read row without a card: nothing is sent, nothing opens.
    screen->openRow(2);
    // A request that must not happen cannot be waited for, so a short pause gives an unwanted one
    // time to show up.
    QTest::qWait(50);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(demo.requestsTo("PATCH", QStringLiteral("/notifications/n3/mark_read")), 0);

    // A refused mark-read keeps the row unread and says so.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/notifications/n2/mark_read"), 422));
    screen->openRow(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SnackBar::currentText(screen).isEmpty(); }, 5000));
    // The same refusal carries an "Exception: " prefix when it comes from the notifier; the screen
    // shows it without.
    EXPECT_EQ(SnackBar::currentText(screen), QStringLiteral("No se pudo marcar la notificación como leída"));
    EXPECT_TRUE(screen->listModel()->index(1).data(NotificationListModel::UnreadRole).toBool());

    // "Mark all" goes once nothing is unread.
    screen->markAll();
    // n2 was the last unread row: n1 was marked above and n3 was read from the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->markAllButton()->isVisible(); }, 5000));
}

TEST_F(NotificationsScreenTest, AnEmptyListShowsTheEmptyStateWithoutMarkAll)
{
    // The first fetch has to finish before the empty answer is forced, or it could use up that
    // answer itself.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/notifications.json"), 200, 1, json::array{}));
    container->invalidate(notificationsProvider);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->frame()->currentBody() == screen->frame()->emptyView(); }, 5000));
    auto* empty = qobject_cast<EmptyState*>(screen->frame()->emptyView());
    // The cast gives null for a view of another type, so this has to hold before the title is
    // read.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QStringLiteral("No notifications"));
    EXPECT_FALSE(screen->markAllButton()->isVisible());
}

} // namespace
