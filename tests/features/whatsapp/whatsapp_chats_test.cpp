// Chat-list data against the demo server: one line, the merged inbox, paging,
// searches, counts, live refresh, push settings and profile pictures.
#include "whatsapp_fixture.h"

#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/session_pick.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "features/whatsapp/state/whatsapp_push.h"

#include <boost/json/value.hpp>

#include <QUrlQuery>

using namespace qm;
using namespace qm::test;

namespace {

// Both the single line's list and the pages of the merged inbox are fetched from this path, so one
// count covers them.
const QString kChats = QStringLiteral("/whatsapp/chats.json");
const QString kVentas = QStringLiteral("acme-ventas");
const QString kSoporte = QStringLiteral("acme-soporte");

class WhatsappChatsTest : public WhatsappFixture {
protected:
    void selectLine(const QString& id) { container().notifier(selectedSessionIdProvider).set(id); }
    // Returns once the pick's task has ended. Its result is dropped, so a failed pick shows only
    // in the expectations that follow.
    void pick(const SessionPick& p) { waitSettled(container().notifier(sessionPickProvider).set(p)); }
    int chatFetches() const { return requests("GET", kChats); }
    // Waits until the realtime client's subscriptions are confirmed.
    void waitForSubscription(log::Capture& log)
    {
        // One confirmation anywhere in the log is enough, even with several lines subscribed. The
        // capture must exist before the provider is first read, or a quick confirmation is missed
        // and the wait runs its full 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("confirm_subscription")); }, 10000));
    }
    UnifiedInbox inbox()
    {
        // Reads the present state without waiting. With no value yet the result is an empty inbox,
        // so rows.first() needs a load beforehand.
        const auto v = container().read(unifiedChatsProvider);
        return v.hasValue() ? v.value() : UnifiedInbox{};
    }
    bool inboxSettled()
    {
        const auto v = container().read(unifiedChatsProvider);
        return v.hasValue() && !v.isLoading() && !v.value().loadingMore;
    }
};

TEST_F(WhatsappChatsTest, NoLineGivesEmptyListsWithoutRequests)
{
    EXPECT_TRUE(valueOf(chatsProvider).isEmpty());
    EXPECT_TRUE(valueOf(archivedChatsProvider).isEmpty());
    EXPECT_TRUE(valueOf(chatSearchProvider(QStringLiteral("Laura"))).isEmpty());
    // With no line the count is a known 0, not the nullopt that stands for an unknown count.
    EXPECT_EQ(valueOf(archivedCountProvider), std::optional<qint64>(0));
    EXPECT_EQ(valueOf(unifiedChatsProvider), UnifiedInbox{});
    EXPECT_EQ(chatFetches(), 0);
}

TEST_F(WhatsappChatsTest, OneLineListsItsChatsAndRefusalsGiveEmptyLists)
{
    selectLine(kVentas);
    const auto rows = valueOf(chatsProvider);
    // A single line's list is not cut at the 50 rows that make a page of the merged inbox.
    ASSERT_GT(rows.size(), 50);
    EXPECT_EQ(rows.first().displayName, QStringLiteral("Laura Gómez"));
    EXPECT_EQ(rows.first().unreadCount, 3);
    for (const auto& r : rows)
        EXPECT_EQ(r.sessionId, kVentas);
    const auto archived = valueOf(archivedChatsProvider);
    EXPECT_FALSE(archived.isEmpty());
    EXPECT_EQ(valueOf(archivedCountProvider), std::optional<qint64>(archived.size()));

    // Refusals (403, 404) become an empty list, while the 500 below must remain an error. Each
    // forced answer needs an invalidate after it, otherwise the provider keeps the value it
    // already holds.
    for (int status : {403, 404}) {
        ASSERT_TRUE(server.forceAnswer("GET", kChats, status));
        container().invalidate(chatsProvider);
        EXPECT_TRUE(valueOf(chatsProvider).isEmpty()) << status;
    }
    ASSERT_TRUE(server.forceAnswer("GET", kChats, 500));
    container().invalidate(chatsProvider);
    // In the result of waitSettled, index 1 is the value and index 2 the failure.
    EXPECT_TRUE(waitSettled(container().future(chatsProvider)).index() == 2);
    // The count comes as the text "7", not as a number. It must read as unknown (nullopt), neither
    // converted to 7 nor shown as 0.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats/archived-count.json"), 200, 1,
                                   boost::json::object{{"count", "7"}}));
    container().invalidate(archivedCountProvider);
    EXPECT_EQ(valueOf(archivedCountProvider), std::nullopt);
}

TEST_F(WhatsappChatsTest, SearchesFallBackAndAreReleasedWhenUnwatched)
{
    selectLine(kVentas);
    {
        // The listener keeps the search alive inside these braces. When it goes out of scope, the
        // short wait below runs the event loop so that the container can drop the provider.
        auto watch = container().listen(chatSearchProvider(QStringLiteral("Laura")), [](const auto&, const auto&) {});
        const auto found = valueOf(chatSearchProvider(QStringLiteral("Laura")));
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found.first().displayName, QStringLiteral("Laura Gómez"));
    }
    QTest::qWait(50);
    EXPECT_FALSE(container().contains(chatSearchProvider(QStringLiteral("Laura"))));

    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats/search-rows.json"), 404));
    const auto fallback = valueOf(chatSearchProvider(QStringLiteral("Camila")));
    EXPECT_FALSE(fallback.isEmpty());
    // Exactly one request also shows that the earlier search for Laura did not use this fallback
    // path.
    EXPECT_EQ(requests("GET", QStringLiteral("/whatsapp/chats/search.json")), 1);

    pick(SessionPick::some({kVentas, kSoporte}));
    const auto unified = valueOf(unifiedChatSearchProvider(QStringLiteral("Laura")));
    QSet<QString> lines;
    for (const auto& r : unified)
        lines.insert(r.sessionId.value_or(QString()));
    // Comparing whole sets demands a hit from both picked lines and none from another.
    EXPECT_EQ(lines, (QSet<QString>{kVentas, kSoporte}));
}

TEST_F(WhatsappChatsTest, ANoticeBurstOnTheLineCausesOneRefetchAfterTheQuiet)
{
    selectLine(kVentas);
    keepWatched(chatsProvider);
    log::Capture log;
    valueOf(chatsProvider);
    waitForSubscription(log);
    // Counted after the first load and the confirmation, so the checks below measure only what the
    // notices cause.
    const int before = chatFetches();
    for (int i = 0; i < 100; ++i)
        notice(kVentas);
    notice(kSoporte);
    notice(kVentas, "status_update");
    // The second batch comes half a delay after the first, before a refetch is due. Both batches
    // together must end in a single fetch.
    QTest::qWait(int(kWaDelay.count()) / 2);
    for (int i = 0; i < 3; ++i)
        notice(kVentas, "chat_state");
    EXPECT_EQ(chatFetches(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chatFetches() == before + 1; }, 5000));
    // Three more delays would expose a second fetch, for example if each batch had started a timer
    // of its own.
    QTest::qWait(int(kWaDelay.count()) * 3);
    EXPECT_EQ(chatFetches(), before + 1);
    // Foreign or malformed identifiers concern nobody.
    emit cable()->messageReceived(ActionCableMessage{QStringLiteral("not json"), {{"action", "chat_update"}}});
    // This identifier is well formed and carries the watched line's id, so the channel name alone
    // has to rule it out.
    emit cable()->messageReceived(ActionCableMessage{
        actionCableIdentifier(QStringLiteral("NotificationsChannel"), {{"session_id", "acme-ventas"}}),
        {{"action", "chat_update"}}});
    QTest::qWait(int(kWaDelay.count()) * 3);
    EXPECT_EQ(chatFetches(), before + 1);
}

TEST_F(WhatsappChatsTest, ACustomerMessageReachesTheListThroughTheChannel)
{
    selectLine(kVentas);
    keepWatched(chatsProvider);
    log::Capture log;
    valueOf(chatsProvider);
    waitForSubscription(log);
    DemoClient customer(server.baseUrl());
    ASSERT_TRUE(customer.signIn(server, QStringLiteral("ana@demo.test")));
    const QString jid = QStringLiteral("573009990000@s.whatsapp.net");
    // Nothing after this post invalidates or refetches the list here, so the new row has to arrive
    // without the test's help.
    const DemoReply r = customer.post(QStringLiteral("/__test__/whatsapp/incoming"),
                                      boost::json::object{{"session_id", "acme-ventas"},
                                                          {"jid", jid.toStdString()},
                                                          {"text", "Hola, ¿siguen abiertos?"},
                                                          {"name", "Nuevo cliente"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Read anew on each try, because the list may have no value or an older first row
            // until the refetch ends. The chat with the newest message is expected on top.
            const auto v = container().read(chatsProvider);
            return v.hasValue() && !v.value().isEmpty() && v.value().first().jid == jid;
        },
        10000));
    EXPECT_EQ(container().read(chatsProvider).value().first().lastMessage, QStringLiteral("Hola, ¿siguen abiertos?"));
}

TEST_F(WhatsappChatsTest, MergedInboxPagesBackAndIsThrottled)
{
    valueOf(sessionsProvider);
    pick(SessionPick::all());
    keepWatched(unifiedChatsProvider);
    log::Capture log;
    UnifiedInbox first = valueOf(unifiedChatsProvider);
    ASSERT_EQ(first.rows.size(), 50);
    EXPECT_TRUE(first.hasMore);
    waitForSubscription(log);
    // Both merged lines are listened to; the official line is not.
    QSet<QString> lines;
    for (const auto& r : first.rows)
        lines.insert(r.sessionId.value_or(QString()));
    EXPECT_TRUE(lines.contains(kVentas) && lines.contains(kSoporte));

    const int before = chatFetches();
    auto& n = container().notifier(unifiedChatsProvider);
    QTest::qWait(0);
    waitSettled(n.loadMore());
    // A page costs one request for all the merged lines together, not one per line.
    EXPECT_EQ(requests("GET", kChats), before + 1);
    EXPECT_EQ(inbox().rows.size(), 100);
    EXPECT_TRUE(inbox().hasMore);
    while (inbox().hasMore)
        waitSettled(n.loadMore());
    // A chat repeated across two pages would put its key into the set once but into the rows
    // twice, and the sizes would differ.
    QSet<QString> keys;
    for (const auto& r : inbox().rows)
        keys.insert(r.rowKey());
    EXPECT_EQ(keys.size(), inbox().rows.size());

    // Throttle: notices every 50 ms for about 4 periods give about 4 refreshes,
    // the first one period after the first notice.
    const int start = chatFetches();
    // The lower bound of 2 tells a throttle from a wait for quiet: with a delay longer than the 50
    // ms between notices, the latter would fetch just once, after the loop. The upper bound of 5
    // leaves room for timer drift around the expected 4.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 4 * kWaDelay.count()) {
        notice(kVentas);
        notice(QStringLiteral("acme-oficial"));
        QTest::qWait(50);
    }
    // Lets a refresh still pending from the last notices finish, so that it is counted here and
    // not in the quiet check below.
    QTest::qWait(int(kWaDelay.count()) * 2);
    const int refreshes = chatFetches() - start;
    EXPECT_GE(refreshes, 2);
    EXPECT_LE(refreshes, 5);
    // Notices of the official line alone refresh nothing.
    const int quiet = chatFetches();
    for (int i = 0; i < 5; ++i)
        notice(QStringLiteral("acme-oficial"));
    QTest::qWait(int(kWaDelay.count()) * 3);
    EXPECT_EQ(chatFetches(), quiet);
}

TEST_F(WhatsappChatsTest, HeadRefreshMovesAChangedChatUpAndClearUnreadIsSilentWhenNothingChanges)
{
    valueOf(sessionsProvider);
    pick(SessionPick::some({kVentas, kSoporte}));
    keepWatched(unifiedChatsProvider);
    const UnifiedInbox first = valueOf(unifiedChatsProvider);
    ASSERT_FALSE(first.rows.isEmpty());
    // The bottom row of the first page is used so that its move to the top is plain to see.
    const WhatsappChat last = first.rows.last();
    DemoClient customer(server.baseUrl());
    ASSERT_TRUE(customer.signIn(server, QStringLiteral("ana@demo.test")));
    ASSERT_EQ(customer.post(QStringLiteral("/__test__/whatsapp/incoming"),
                            boost::json::object{{"session_id", last.sessionId->toStdString()},
                                                {"jid", last.jid.toStdString()},
                                                {"text", "otra vez"}})
                  .status,
              200);
    auto& n = container().notifier(unifiedChatsProvider);
    waitSettled(n.refreshHead());
    const UnifiedInbox after = inbox();
    EXPECT_EQ(after.rows.first().rowKey(), last.rowKey());
    EXPECT_EQ(after.rows.first().unreadCount, last.unreadCount + 1);
    // The same number of rows means the moved chat has left its old place and was not added a
    // second time.
    EXPECT_EQ(after.rows.size(), first.rows.size());

    int changes = 0;
    // Starts counting after the head refresh. The first clearUnread publishes one change; the
    // second finds the count already 0 and must publish none. Both counts are read without
    // waiting, so the change has to happen within the call.
    auto counting = container().listen(unifiedChatsProvider, [&](const auto&, const auto&) { ++changes; });
    n.clearUnread(*last.sessionId, last.jid);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(inbox().rows.first().unreadCount, 0);
    n.clearUnread(*last.sessionId, last.jid);
    EXPECT_EQ(changes, 1);
}

TEST_F(WhatsappChatsTest, ALatePageOfAnotherPickIsDropped)
{
    valueOf(sessionsProvider);
    pick(SessionPick::all());
    keepWatched(unifiedChatsProvider);
    valueOf(unifiedChatsProvider);
    auto& n = container().notifier(unifiedChatsProvider);
    // A QCoro task starts at once, so the page is already being fetched when the pick changes.
    // Awaiting it only afterwards makes its answer belong to the old pick.
    QCoro::Task<void> paging = n.loadMore();
    pick(SessionPick::some({kSoporte, kVentas}));
    waitSettled(std::move(paging));
    const UnifiedInbox fresh = valueOf(unifiedChatsProvider);
    // Had the late page been appended, there would be 100 rows. The loading flag raised for it
    // must not stay on the new inbox either.
    EXPECT_EQ(fresh.rows.size(), 50);
    EXPECT_FALSE(fresh.loadingMore);
    EXPECT_EQ(n.pick(), SessionPick::some({kSoporte, kVentas}));
}

TEST_F(WhatsappChatsTest, ArchivedInboxNeitherListensNorCaches)
{
    valueOf(sessionsProvider);
    pick(SessionPick::all());
    const UnifiedInbox archived = valueOf(unifiedArchivedChatsProvider);
    EXPECT_FALSE(archived.rows.isEmpty());
    EXPECT_FALSE(container().notifier(unifiedArchivedChatsProvider).refreshPending());
    // Holds only while this test reads no live list, since those subscribe to their lines.
    EXPECT_TRUE(cable()->subscriptions().isEmpty());
}

TEST_F(WhatsappChatsTest, PushTogglesShowAtOnceAndRefusalsRestore)
{
    keepWatched(whatsappPushProvider);
    WhatsappPushState start = valueOf(whatsappPushProvider);
    EXPECT_TRUE(start.isSubscribed(QStringLiteral("wa1")));
    EXPECT_FALSE(start.isSubscribed(QStringLiteral("wa4")));
    auto& push = container().notifier(whatsappPushProvider);

    // Not awaited yet: the next line must already see wa4 as subscribed while the request is under
    // way.
    QCoro::Task<void> subscribing = push.toggleSubscribe(QStringLiteral("wa4"));
    EXPECT_TRUE(container().read(whatsappPushProvider).value().isSubscribed(QStringLiteral("wa4")));
    EXPECT_EQ(failureText(waitSettled(std::move(subscribing))), QString());
    EXPECT_EQ(failureText(waitSettled(push.toggleMute(QStringLiteral("wa4"), QStringLiteral("1@s.whatsapp.net")))),
              QString());
    // Drops the local state, so the mute below is read back from the server and not from the
    // toggle's own early change.
    container().invalidate(whatsappPushProvider);
    EXPECT_TRUE(valueOf(whatsappPushProvider).isMuted(QStringLiteral("wa4"), QStringLiteral("1@s.whatsapp.net")));

    // A refusal restores the state from before the toggle and is reported.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/whatsapp/sessions/wa4/push_subscription"), 403, 1,
                                   boost::json::object{{"error", "No permitido"}}));
    // wa4 is subscribed by now, so the toggle sends a DELETE. The failure text carries the message
    // from the "error" field of the answer.
    EXPECT_EQ(failureText(waitSettled(push.toggleSubscribe(QStringLiteral("wa4")))), QStringLiteral("Exception: No permitido"));
    EXPECT_TRUE(container().read(whatsappPushProvider).value().isSubscribed(QStringLiteral("wa4")));

    // A server error reads the settings again.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/wa2/push_subscription"), 500));
    EXPECT_NE(failureText(waitSettled(push.toggleSubscribe(QStringLiteral("wa2")))), QString());
    // valueOf waits for the settings to be read again. The forced 500 replaced the POST's normal
    // answer, so the server still has wa2 as not subscribed.
    EXPECT_FALSE(valueOf(whatsappPushProvider).isSubscribed(QStringLiteral("wa2")));

    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/push_subscriptions.json"), 403));
    container().invalidate(whatsappPushProvider);
    // A refused read gives the empty state instead of an error.
    EXPECT_EQ(valueOf(whatsappPushProvider), WhatsappPushState{});
}

TEST_F(WhatsappChatsTest, ProfilePicturesInBothShapesAndNone)
{
    const auto plain = valueOf(profilePictureProvider({QStringLiteral("5730011234567@s.whatsapp.net"), kVentas}));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->endsWith(QStringLiteral("/whatsapp/profile-pictures/0.png")));
    const auto nested = valueOf(profilePictureProvider({QStringLiteral("12036300555@g.us"), kVentas}));
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->endsWith(QStringLiteral("/whatsapp/profile-pictures/1.png")));
    // A contact without a picture gives nullopt, and so does the server error below: unlike the
    // chat list, a picture never surfaces a 500 as a failure here.
    EXPECT_EQ(valueOf(profilePictureProvider({QStringLiteral("5730015550000@s.whatsapp.net"), kVentas})), std::nullopt);
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats/profile-picture"), 500));
    // A jid not asked for before, so the provider has no earlier answer to return and really meets
    // the forced 500.
    EXPECT_EQ(valueOf(profilePictureProvider({QStringLiteral("x@s.whatsapp.net"), kVentas})), std::nullopt);
}

} // namespace

// Each seeded line can be tried: the first chats of every line have messages.
TEST_F(WhatsappChatsTest, TheFirstChatsOfEveryLineHaveAHistory)
{
    for (const char* line : {"acme-ventas", "acme-soporte", "acme-oficial"}) {
        SCOPED_TRACE(line);
        QUrlQuery chatsQuery{{QStringLiteral("session_id"), QString::fromLatin1(line)}};
        // Asks the server through the client directly, so no provider can turn a refusal into an
        // empty list.
        const auto chats = waitSettled(app.client()->get(kChats, chatsQuery));
        ASSERT_EQ(chats.index(), 1u);
        const boost::json::value& list = std::get<1>(chats).json;
        // Asserted before the loop because operator[] on a Boost.JSON array does not check its
        // range.
        ASSERT_TRUE(list.is_array() && list.as_array().size() >= 3);
        for (std::size_t i = 0; i < 3; ++i) {
            // Refers into the answer held by chats, which has to outlive the loop over its rows.
            const boost::json::string& jid = list.as_array()[i].as_object().at("jid").as_string();
            QUrlQuery q{{QStringLiteral("session_id"), QString::fromLatin1(line)},
                        {QStringLiteral("chat_id"), QString::fromUtf8(jid.data(), int(jid.size()))}};
            const auto messages = waitSettled(app.client()->get(QStringLiteral("/whatsapp/chats/messages.json"), q));
            ASSERT_EQ(messages.index(), 1u);
            const boost::json::value& page = std::get<1>(messages).json;
            EXPECT_FALSE(page.at("data").as_array().empty()) << jid.c_str();
        }
    }
}
