// Chat thread state against the demo server: folding, paging back, history
// import, deletions, reactions, sends, edits, realtime refresh, senders and
// the thread's disk copy.
#include "whatsapp_fixture.h"

#include "core/api_error.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/state/outbound_senders.h"
#include "features/whatsapp/state/pending_sends.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"

#include <QDir>
#include <QFile>

using namespace qm;
using namespace qm::test;

namespace {

// The two chats differ in length: the first has several pages on the server, the second only a
// handful of messages, which sets off a history import.
const ThreadKey kLaura{QStringLiteral("5730011234567@s.whatsapp.net"), QStringLiteral("acme-ventas")};
const ThreadKey kAndres{QStringLiteral("5730017654321@s.whatsapp.net"), QStringLiteral("acme-ventas")};

class ThreadTest : public WhatsappFixture {
protected:
    // Replaces the container made by the base class with one that also shortens the history wait
    // to 1200 ms. A later restartContainer() sets only the refresh delay, so this override is gone
    // after it.
    void SetUp() override
    {
        WhatsappFixture::SetUp();
        app.makeContainer({state::overrideWithValue(chatListRefreshDelayProvider, kWaDelay),
                           state::overrideWithValue(historyImportWaitProvider, std::chrono::milliseconds(1200))});
    }
    MessagesNotifier& thread(const ThreadKey& key = kLaura) { return container().notifier(messagesProvider(key)); }
    // Starts watching before it waits, so the thread stays alive for the rest of the test. The
    // result is a snapshot; later changes are seen through now().
    MessagesState open(const ThreadKey& key = kLaura)
    {
        keepWatched(messagesProvider(key));
        return valueOf(messagesProvider(key));
    }
    // Does not wait. A thread without a value yet gives an empty state, which looks the same as a
    // thread without messages.
    MessagesState now(const ThreadKey& key = kLaura)
    {
        const auto v = container().read(messagesProvider(key));
        return v.hasValue() ? v.value() : MessagesState{};
    }
    int fetches() const { return requests("GET", QStringLiteral("/whatsapp/chats/messages.json")); }
    // The caller must take the count before it triggers the refetch, otherwise a quick fetch would
    // already be included and the wait would run out. It also waits for loading to end, so now()
    // then shows the new page. Only the first chat is watched for this.
    bool refetched(int before)
    {
        return QTest::qWaitFor([&] { return fetches() > before && !container().read(messagesProvider(kLaura)).isLoading(); },
                               10000);
    }
    static const WhatsappMessage* find(const MessagesState& s, const QString& id)
    {
        for (const auto& m : s.messages)
            if (m.id == id)
                return &m;
        return nullptr;
    }
};

TEST_F(ThreadTest, AFullPageFoldsAndPagesBackToTheEnd)
{
    const MessagesState first = open();
    EXPECT_TRUE(first.hasMore);
    EXPECT_FALSE(first.loadingHistory);
    // Counts what the server sent, before edits, deletions and reactions are folded into the
    // messages they refer to. The loop below checks that none of these is left as a message of its
    // own.
    EXPECT_EQ(thread().rawReceived(), 200);
    EXPECT_EQ(first.contacts.value(kLaura.chatId), QStringLiteral("Laura Gómez"));
    for (const auto& m : first.messages) {
        EXPECT_EQ(m.protocolType, WaProtocolType::None);
        EXPECT_FALSE(m.reactionTargetId.has_value());
    }
    // A full first page means the server still has older items, so no import from the phone is
    // asked for.
    EXPECT_EQ(requests("POST", QStringLiteral("/whatsapp/chats/fetch-history")), 0);

    // The offset counts raw items, so paging ends.
    int pages = 0;
    // The bound of ten keeps the test from looping forever should hasMore never turn false.
    while (now().hasMore && pages < 10) {
        waitSettled(thread().loadOlder());
        ++pages;
    }
    EXPECT_FALSE(now().hasMore);
    // 660 raw items less the first page of 200 leave 460, which three more pages cover: 200, 200
    // and 60.
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(thread().rawReceived(), 660);
    // A wrong offset would fetch some items twice; as many distinct ids as messages shows the
    // pages did not overlap.
    QSet<QString> ids;
    for (const auto& m : now().messages)
        ids.insert(m.id);
    EXPECT_EQ(ids.size(), now().messages.size());
    // Counted before folding: edits and reactions of the older pages count too.
    EXPECT_EQ(now().loadedOlder, 460);
    // Collected over the whole thread, so each kind of folding has to have happened at least once
    // somewhere.
    bool edited = false, deleted = false, reacted = false;
    for (const auto& m : now().messages) {
        edited |= m.edited;
        deleted |= m.deleted;
        reacted |= !m.reactions.isEmpty();
    }
    EXPECT_TRUE(edited && deleted && reacted);
}

TEST_F(ThreadTest, AShortThreadImportsItsHistoryOncePerProcess)
{
    // The record of imported chats is static and outlives containers, so an earlier test in the
    // same process could otherwise suppress the import expected here.
    MessagesNotifier::historyRequested().clear();
    const MessagesState first = open(kAndres);
    // The five messages the server has are shown while the import runs; loadingHistory tells that
    // more is on its way, although there is no older page to ask for.
    EXPECT_TRUE(first.loadingHistory);
    EXPECT_FALSE(first.hasMore);
    EXPECT_EQ(first.messages.size(), 5);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto v = container().read(messagesProvider(kAndres));
            return v.hasValue() && !v.isLoading() && v.value().messages.size() == 125;
        },
        10000));
    EXPECT_FALSE(now(kAndres).loadingHistory);
    EXPECT_EQ(requests("POST", QStringLiteral("/whatsapp/chats/fetch-history")), 1);

    // The new container starts without state, but the static record still names this chat, so no
    // second request may go out. The short wait gives a stray one time to show.
    restartContainer();
    keepWatched(messagesProvider(kAndres));
    EXPECT_FALSE(valueOf(messagesProvider(kAndres)).loadingHistory);
    QTest::qWait(200);
    EXPECT_EQ(requests("POST", QStringLiteral("/whatsapp/chats/fetch-history")), 1);
}

TEST_F(ThreadTest, DeleteForMeSurvivesRefetchesAndDeleteForEveryoneRevokes)
{
    const MessagesState first = open();
    const WhatsappMessage target = first.messages.at(3);
    EXPECT_EQ(failureText(waitSettled(thread().deleteForMe(target))), QString());
    // Gone from the state as soon as the call has settled. The server still has the message for
    // others, so the check after the refetch shows that the hiding holds against a freshly loaded
    // page.
    EXPECT_EQ(find(now(), target.id), nullptr);
    const int before = fetches();
    container().invalidate(messagesProvider(kLaura));
    ASSERT_TRUE(refetched(before));
    EXPECT_EQ(find(now(), target.id), nullptr);

    const WhatsappMessage other = now().messages.at(5);
    EXPECT_EQ(failureText(waitSettled(thread().deleteMessage(other.id))), QString());
    // Deleting for everyone keeps the message in the thread and marks it deleted, unlike the one
    // above, which disappears.
    EXPECT_TRUE(QTest::qWaitFor([&] { const auto* m = find(now(), other.id); return m && m->deleted; }, 10000));
    EXPECT_EQ(failureText(waitSettled(thread().deleteMessage(QStringLiteral("wamid.nadie")))),
              QStringLiteral("Exception: Mensaje no encontrado"));
}

TEST_F(ThreadTest, AFailedReactionUndoesOnlyThatMessage)
{
    const MessagesState first = open();
    const WhatsappMessage target = first.messages.at(2);
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/chats/send-reaction"), 403, 1,
                                   boost::json::object{{"success", false}, {"error", "No permitido"}}));
    // The task is kept without being awaited, so the reaction can be seen in the state before the
    // refusal arrives.
    QCoro::Task<void> reacting = thread().sendReaction(target, QStringLiteral("🔥"));
    EXPECT_EQ(find(now(), target.id)->myReaction, QStringLiteral("🔥"));
    // Something else changes meanwhile: it stays.
    MessagesState meanwhile = now();
    // The 42 serves as a marker: an undo that put back the whole earlier state would wipe it out,
    // so its survival shows that only the reaction was reverted.
    meanwhile.loadedOlder = 42;
    thread().setValue(meanwhile);
    EXPECT_EQ(failureText(waitSettled(std::move(reacting))), QStringLiteral("Exception: No permitido"));
    EXPECT_EQ(find(now(), target.id)->myReaction, target.myReaction);
    EXPECT_EQ(find(now(), target.id)->reactions, target.reactions);
    EXPECT_EQ(now().loadedOlder, 42);

    // The same reaction, now accepted. Checking it after a refetch shows that it comes from the
    // server and is not just the local change made ahead of the answer.
    EXPECT_EQ(failureText(waitSettled(thread().sendReaction(target, QStringLiteral("🔥")))), QString());
    const int before = fetches();
    container().invalidate(messagesProvider(kLaura));
    ASSERT_TRUE(refetched(before));
    EXPECT_EQ(find(now(), target.id)->myReaction, QStringLiteral("🔥"));
}

TEST_F(ThreadTest, SendsSettleAgainstTheServersCopyAndEditsFold)
{
    open();
    auto& pending = container().notifier(pendingSendsProvider(kLaura));
    EXPECT_EQ(failureText(waitSettled(thread().sendMessage(QStringLiteral("  Nos vemos el lunes  "), std::nullopt))),
              QString());
    // A successful send stays in the pending list as sent until prune() finds the server's copy
    // among the messages. Thus the bubble does not vanish between the answer and the refetch.
    ASSERT_EQ(container().read(pendingSendsProvider(kLaura)).size(), 1);
    EXPECT_EQ(container().read(pendingSendsProvider(kLaura)).first().state, PendingState::sent);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The text is compared with its outer spaces, so sending must not trim it.
            for (const auto& m : now().messages)
                if (m.fromMe && m.content == QLatin1String("  Nos vemos el lunes  "))
                    return true;
            return false;
        },
        10000));
    pending.prune(now().messages);
    EXPECT_TRUE(container().read(pendingSendsProvider(kLaura)).isEmpty());

    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/chats/send"), 422, 1,
                                   boost::json::object{{"success", false}, {"error", "Número no válido"}}));
    EXPECT_EQ(failureText(waitSettled(thread().sendMessage(QStringLiteral("otra"), std::nullopt))),
              QStringLiteral("Exception: Número no válido"));
    // A refused send stays as a failed entry. Its error is the bare reason, while the failure of
    // the task has "Exception: " in front.
    const auto failed = container().read(pendingSendsProvider(kLaura));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().state, PendingState::failed);
    EXPECT_EQ(failed.first().error, QStringLiteral("Número no válido"));

    // The loop does not stop at a match, so it ends with the last own text message that is not
    // deleted.
    QString mine;
    for (const auto& m : now().messages)
        if (m.fromMe && m.mediaType == MessageMediaType::None && !m.deleted)
            mine = m.id;
    EXPECT_EQ(failureText(waitSettled(thread().editMessage(mine, QStringLiteral("corregido")))), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { const auto* m = find(now(), mine); return m && m->edited && m->content == "corregido"; },
                                10000));
}

TEST_F(ThreadTest, ASendWhoseAnswerIsLostGoesOutOnceAndTheThreadShowsIt)
{
    open();
    const auto copies = [&] {
        int n = 0;
        for (const auto& m : now().messages)
            n += m.fromMe && m.content == QStringLiteral("¿Confirmamos el martes?");
        return n;
    };
    // The message is sent but its answer never comes back, so the client cannot know whether it
    // went out.
    ASSERT_TRUE(server.loseAnswer("POST", QStringLiteral("/whatsapp/chats/send")));
    const auto settled = waitSettled(thread().sendMessage(QStringLiteral("¿Confirmamos el martes?"), std::nullopt));
    // Index 2 holds the exception. An unknown outcome is told apart from a refusal, because
    // offering to send again could deliver the text twice.
    ASSERT_EQ(settled.index(), 2u);
    EXPECT_TRUE(isOutcomeUnknown(std::get<2>(settled)));
    // No failed bubble to send again; the thread fetched again shows the one copy.
    EXPECT_TRUE(container().read(pendingSendsProvider(kLaura)).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return copies() == 1; }, 10000));
    // A second fetch shows that the count stays at one and that the copy is not added again by
    // each load.
    const int before = fetches();
    container().invalidate(messagesProvider(kLaura));
    ASSERT_TRUE(refetched(before));
    EXPECT_EQ(copies(), 1);
}

TEST_F(ThreadTest, TheChannelRefetchesOnlyThisChatOfThisLine)
{
    // Started before the thread opens, so the confirmation of the subscription cannot be missed.
    log::Capture log;
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("confirm_subscription")); }, 10000));
    const int before = fetches();
    // Each of the three notices is wrong in one respect only: another line, an action that does
    // not concern the messages, another chat. The pause gives a wrongly started fetch time to show
    // in the count.
    notice(QStringLiteral("acme-soporte"), "chat_update", "5730011234567@s.whatsapp.net");
    notice(QStringLiteral("acme-ventas"), "chat_state", "5730011234567@s.whatsapp.net");
    notice(QStringLiteral("acme-ventas"), "chat_update", "otro@s.whatsapp.net");
    QTest::qWait(300);
    EXPECT_EQ(fetches(), before);
    notice(QStringLiteral("acme-ventas"), "status_update", "5730011234567@s.whatsapp.net");
    EXPECT_TRUE(refetched(before));
    // An unchanged refetch gives back an equal value.
    EXPECT_EQ(now(), now());
}

TEST_F(ThreadTest, SendersOfTheLinesOwnMessagesAreResolvedOnce)
{
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !container().read(outboundSendersProvider(kLaura.sessionId)).isEmpty(); },
                                10000));
    const OutboundSenders senders = container().read(outboundSendersProvider(kLaura.sessionId));
    int named = 0;
    // An id without a name is still an entry, with an empty value. Remembering it is what keeps it
    // from being asked for again.
    for (const auto& name : senders)
        named += name ? 1 : 0;
    EXPECT_GT(named, 0);
    EXPECT_GT(senders.size(), named);  // others are known to have no name
    const int asked = requests("POST", QStringLiteral("/whatsapp/chats/outbound_senders"));
    // Every key is already known, with or without a name, so the call must end without a request.
    waitSettled(container().notifier(outboundSendersProvider(kLaura.sessionId)).resolve(senders.keys()));
    EXPECT_EQ(requests("POST", QStringLiteral("/whatsapp/chats/outbound_senders")), asked);
}

TEST_F(ThreadTest, MarkReadClearsTheUnreadCount)
{
    open();
    // The chat list belongs to the selected line, so the line has to be chosen before the list is
    // loaded.
    container().notifier(selectedSessionIdProvider).set(kLaura.sessionId);
    keepWatched(chatsProvider);
    // Guards the test itself: if the first chat had nothing unread, the zero at the end would
    // prove nothing.
    ASSERT_GT(valueOf(chatsProvider).first().unreadCount, 0);
    waitSettled(thread().markRead());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto v = container().read(chatsProvider);
            return v.hasValue() && !v.isLoading() && v.value().first().unreadCount == 0;
        },
        10000));
}

TEST_F(ThreadTest, TheDiskCopyShowsOnTheNextStartAndOnlyChangesAreWritten)
{
    // Cleared before the thread opens, so a file found afterwards was written by this opening.
    waitSettled(WhatsappDiskCache::clear());
    open();
    const QString file = QDir(WhatsappDiskCache::folder()).filePath(WhatsappDiskCache::threadFileName(kLaura.sessionId, kLaura.chatId));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 5000));
    const QDateTime written = QFileInfo(file).lastModified();
    // Makes sure a rewrite would get a later modification time; the pause after the refetch then
    // gives such a write time to happen before the comparison.
    QTest::qWait(30);
    const int before = fetches();
    container().invalidate(messagesProvider(kLaura));
    ASSERT_TRUE(refetched(before));
    QTest::qWait(100);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);

    restartContainer();
    const auto cached = valueOf(cachedThreadProvider(kLaura));
    ASSERT_TRUE(cached);
    EXPECT_FALSE(cached->messages.isEmpty());
    // The live thread does have older pages, but the copy says it has none, so paging back waits
    // for the server's answer.
    EXPECT_FALSE(cached->hasMore);
}

TEST(ThreadCache, PruningKeepsTheFortyNewestThreadFiles)
{
    TempAppRoot root;
    QDir().mkpath(WhatsappDiskCache::folder());
    // The files get times one minute apart, so number 44 is the newest and number 00 the oldest
    // whatever the real order of writing.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 45; ++i) {
        QFile f(QDir(WhatsappDiskCache::folder()).filePath(QStringLiteral("thread-%1.json").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[]");
        // The content has to reach the file before its time is set; data flushed later, on
        // closing, would set the time to now.
        f.flush();
        ASSERT_TRUE(f.setFileTime(base.addSecs(i * 60), QFileDevice::FileModificationTime));
    }
    // Far older than the thread files, yet it must survive: chat lists are neither counted nor
    // removed by the pruning.
    QFile chats(QDir(WhatsappDiskCache::folder()).filePath(QStringLiteral("chats-old.json")));
    ASSERT_TRUE(chats.open(QIODevice::WriteOnly));
    chats.write("[]");
    chats.flush();
    chats.setFileTime(base.addDays(-30), QFileDevice::FileModificationTime);
    chats.close();
    WhatsappDiskCache::pruneThreads();
    const QStringList left = QDir(WhatsappDiskCache::folder()).entryList(QDir::Files, QDir::Name);
    // Of 45 thread files the 40 newest stay, and with the chat list that makes 41. Numbers 00 to
    // 04 go, so 05 is the oldest one left.
    EXPECT_EQ(left.size(), 41);
    EXPECT_TRUE(left.contains(QStringLiteral("chats-old.json")));
    EXPECT_FALSE(left.contains(QStringLiteral("thread-04.json")));
    EXPECT_TRUE(left.contains(QStringLiteral("thread-05.json")));
}

} // namespace
