/*
 * Exercises the stored copies of chat lists at two levels. The first tests call WhatsappDiskCache
 * directly: they write through its tasks or place raw bytes in its folder, then check what a read
 * returns and whether the file was touched. The later ones go through the providers of a container
 * on the demo server, where a stored copy is shown first and the server's answer then replaces it
 * on disk. Writes and clears are asynchronous, so a test settles them, or polls, before it looks
 * at the folder.
 */
#include "whatsapp_fixture.h"

#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/session_pick.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace json = boost::json;
using namespace qm;
using namespace qm::test;

namespace {

// The jid is derived from i, so rows with different numbers are different chats, and the timestamp
// falls as i grows, which puts a generated list in newest-first order: row 0 has 1000, row 3 has
// 997.
json::object row(int i, const char* name = "Cliente", qint64 unread = 0)
{
    return json::object{{"jid", QStringLiteral("57300%1@s.whatsapp.net").arg(i).toStdString()},
                        {"displayName", name},
                        {"conversationTimestamp", 1000 - i},
                        {"unreadCount", unread},
                        {"lastMessage", "hola"}};
}

json::array rows(int count)
{
    json::array out;
    for (int i = 0; i < count; ++i)
        out.push_back(row(i));
    return out;
}

QString pathOf(const QString& fileName)
{
    return QDir(WhatsappDiskCache::folder()).filePath(fileName);
}

// Goes around the cache's own writer, so a test can store bytes that writer would not produce. The
// QFile closes on return, so the content is on disk for the read that follows.
void writeRaw(const QString& fileName, const QByteArray& bytes)
{
    QDir().mkpath(WhatsappDiskCache::folder());
    QFile f(pathOf(fileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QDateTime modified(const QString& fileName)
{
    return QFileInfo(pathOf(fileName)).lastModified();
}

class DiskCacheTest : public ::testing::Test {
protected:
    // The cache is reached through static functions, so each test starts from a cleared folder
    // instead of relying on what an earlier one left. The temporary root is a member and thus
    // already exists when this runs.
    void SetUp() override { waitSettled(WhatsappDiskCache::clear()); }
    TempAppRoot root;
};

TEST_F(DiskCacheTest, NamesAreSafeFileNames)
{
    const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // The keys hold separators, path steps and a non-ASCII letter, none of which the pattern
    // admits, so they pass only if name() encodes them.
    for (const QString& key : {QStringLiteral("unified|__all__"), QStringLiteral("a/b+c/../.."), QStringLiteral("ñ?")}) {
        const QString n = WhatsappDiskCache::name(key);
        EXPECT_TRUE(safe.match(n).hasMatch()) << n.toStdString();
    }
    // The literal pins the actual file name, so a changed encoding shows up here. The thread name
    // is compared with name() of the line and chat joined by '|', which keeps a "../x" chat id out
    // of the path.
    EXPECT_EQ(WhatsappDiskCache::chatsFileName(QStringLiteral("s")), QStringLiteral("chats-cw.json"));
    EXPECT_EQ(WhatsappDiskCache::threadFileName(QStringLiteral("s"), QStringLiteral("../x")),
              QStringLiteral("thread-") + WhatsappDiskCache::name(QStringLiteral("s|../x")) + QStringLiteral(".json"));
}

TEST_F(DiskCacheTest, DamagedOrForeignFilesReadAsNoCopy)
{
    // Three kinds of damage: valid JSON that is not an array, an array cut off in the middle, and
    // an array with one element that is not an object. The first two void the whole file; the
    // third costs only that element, so 2 of 3 remain.
    writeRaw(QStringLiteral("chats-a.json"), R"({"jid":"x"})");
    writeRaw(QStringLiteral("chats-b.json"), R"([{"jid":"x"},)");
    writeRaw(QStringLiteral("chats-c.json"), R"([{"jid":"x"}, 5, {"jid":"y"}])");
    EXPECT_FALSE(WhatsappDiskCache::read(QStringLiteral("chats-a.json")));
    EXPECT_FALSE(WhatsappDiskCache::read(QStringLiteral("chats-b.json")));
    EXPECT_FALSE(WhatsappDiskCache::read(QStringLiteral("missing.json")));
    const auto mixed = WhatsappDiskCache::read(QStringLiteral("chats-c.json"));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->size(), 2u);
}

TEST_F(DiskCacheTest, WritesOnlyWhatChangedAndKeepsTheFirst300Rows)
{
    const QString file = WhatsappDiskCache::chatsFileName(QStringLiteral("k"));
    waitSettled(WhatsappDiskCache::writeChats(QStringLiteral("k"), rows(350)));
    ASSERT_EQ(WhatsappDiskCache::readChats(QStringLiteral("k"))->size(), 300u);
    const QDateTime first = modified(file);
    // Lets the clock move on, so that a needless second write would show as a different
    // modification time.
    QTest::qWait(20);

    json::array beyond = rows(350);
    // Row 320 lies beyond the 300 rows kept, so the stored part is the same and nothing is
    // written.
    beyond[320] = row(999);
    waitSettled(WhatsappDiskCache::writeChats(QStringLiteral("k"), beyond));
    json::array renamed = rows(350);
    // A new display name alone does not count as a change either; the file must still carry its
    // first modification time. The unread count below does count, and forces a write.
    renamed[3] = row(3, "Otro nombre");
    waitSettled(WhatsappDiskCache::writeChats(QStringLiteral("k"), renamed));
    EXPECT_EQ(modified(file), first);

    json::array unread = rows(350);
    unread[3] = row(3, "Cliente", 4);
    waitSettled(WhatsappDiskCache::writeChats(QStringLiteral("k"), unread));
    EXPECT_EQ(WhatsappDiskCache::readChats(QStringLiteral("k"))->at(3).as_object().at("unreadCount").as_int64(), 4);
}

TEST_F(DiskCacheTest, ConcurrentWritesLeaveTheNewestContentAndClearDropsTheFolder)
{
    // The five tasks are all started before one is awaited, so they overlap. The last one started
    // carries 50 rows, and its content must be what remains whatever order they finish in.
    std::vector<QCoro::Task<>> writes;
    for (int n = 1; n <= 5; ++n)
        writes.push_back(WhatsappDiskCache::writeChats(QStringLiteral("k"), rows(n * 10)));
    for (auto& w : writes)
        waitSettled(std::move(w));
    EXPECT_EQ(WhatsappDiskCache::readChats(QStringLiteral("k"))->size(), 50u);
    // Nothing but the one file: no temporary file left behind.
    EXPECT_EQ(QDir(WhatsappDiskCache::folder()).entryList(QDir::Files),
              QStringList{WhatsappDiskCache::chatsFileName(QStringLiteral("k"))});

    // A write started before a clear never lands after it.
    QCoro::Task<> late = WhatsappDiskCache::writeChats(QStringLiteral("late"), rows(3));
    waitSettled(WhatsappDiskCache::clear());
    // Settled after the clear, so the checks below see the folder once both have finished; a write
    // that landed late would have made it again.
    waitSettled(std::move(late));
    EXPECT_FALSE(WhatsappDiskCache::readChats(QStringLiteral("late")));
    EXPECT_FALSE(QDir(WhatsappDiskCache::folder()).exists());
    // After the clear the same list is written again.
    waitSettled(WhatsappDiskCache::writeChats(QStringLiteral("k"), rows(50)));
    EXPECT_EQ(WhatsappDiskCache::readChats(QStringLiteral("k"))->size(), 50u);
}

TEST_F(DiskCacheTest, AFolderThatCannotBeMadeReadsNothingAndWritesNothing)
{
    // Puts a plain file where the folder belongs. The parent has to exist for that, and a
    // directory of the same name has to go first.
    QDir().mkpath(QFileInfo(WhatsappDiskCache::folder()).path());
    QDir(WhatsappDiskCache::folder()).removeRecursively();
    QFile blocker(WhatsappDiskCache::folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    waitSettled(WhatsappDiskCache::writeChats(QStringLiteral("k"), rows(3)));
    EXPECT_FALSE(WhatsappDiskCache::readChats(QStringLiteral("k")));
    QFile::remove(WhatsappDiskCache::folder());
}

class ChatCacheTest : public WhatsappFixture {};

TEST_F(ChatCacheTest, TheCopyShowsBeforeTheAnswerAndTheAnswerReplacesIt)
{
    waitSettled(WhatsappDiskCache::clear());
    waitSettled(WhatsappDiskCache::writeChats(QStringLiteral("acme-ventas"), rows(2)));
    container().notifier(selectedSessionIdProvider).set(QStringLiteral("acme-ventas"));

    // With the server paused, the live list cannot arrive first, so the value read here can only
    // be the disk copy. The ASSERT waits until after the resume, so leaving the test early does
    // not leave the server paused.
    server.pause();
    keepWatched(chatsProvider);
    const auto copy = valueOf(cachedChatsProvider(QStringLiteral("acme-ventas")));
    EXPECT_TRUE(container().read(chatsProvider).isLoading());
    server.resume();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), 2);
    const auto live = valueOf(chatsProvider);
    EXPECT_GT(live.size(), 50);

    // The answer went to disk: the next start shows it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The write follows the answer on its own time, hence the polling. Comparing sizes
            // works as long as the live list stays within the 300 rows a copy keeps.
            const auto on = WhatsappDiskCache::readChats(QStringLiteral("acme-ventas"));
            return on && on->size() == std::size_t(live.size());
        },
        5000));
    // The new container has no state from the old one, so the next value has to come from disk.
    // Its first name differs from the "Cliente" seeded above, which shows the seed was replaced.
    restartContainer();
    const auto next = valueOf(cachedChatsProvider(QStringLiteral("acme-ventas")));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->first().displayName, QStringLiteral("Laura Gómez"));

    // The merged inbox keeps its own copy.
    waitSettled(container().notifier(sessionPickProvider).set(SessionPick::all()));
    valueOf(unifiedChatsProvider);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return WhatsappDiskCache::readChats(unifiedCacheKey(SessionPick::all())).has_value(); }, 5000));
}

TEST_F(ChatCacheTest, ACopyWithARowThatNoLongerParsesIsIgnored)
{
    // Both elements are objects, so the file itself reads well; it is the numeric jid that fails
    // to parse as a chat. The provider then gives up the whole copy and does not show the one good
    // row.
    writeRaw(WhatsappDiskCache::chatsFileName(QStringLiteral("acme-ventas")), R"([{"jid":"a@s.whatsapp.net"},{"jid":5}])");
    EXPECT_EQ(valueOf(cachedChatsProvider(QStringLiteral("acme-ventas"))), std::nullopt);
}

} // namespace
