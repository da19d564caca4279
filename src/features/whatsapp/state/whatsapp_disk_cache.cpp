#include "features/whatsapp/state/whatsapp_disk_cache.h"

#include "features/whatsapp/state/whatsapp_answers.h"
#include "framework/async/time_limit.h"
#include "framework/log/log.h"
#include "framework/paths/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QThreadPool>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <atomic>
#include <coroutine>
#include <map>
#include <memory>
#include <vector>

namespace qm {

const state::FutureProviderFamily<std::optional<QList<WhatsappChat>>, QString> cachedChatsProvider{
    QStringLiteral("cachedChatsProvider"), &readCachedChats};

namespace json = boost::json;

namespace {

constexpr std::size_t kChatRows = 300;
constexpr std::chrono::seconds kClearLimit{60};
const QString kTag = QStringLiteral("wa-cache");

// What was last written in this run, by file name.
QHash<QString, size_t>& lastWritten()
{
    static QHash<QString, size_t> map;
    return map;
}

// Writes waiting for the one running before them, by file name: only the
// newest content of a file is kept.
struct FileQueue {
    bool writing = false;
    std::optional<json::array> pending;
};
QHash<QString, FileQueue>& queues()
{
    static QHash<QString, FileQueue> map;
    return map;
}

// Bumped by clear(): a write queued before it never lands after it.
std::atomic<quint64> g_generation{0};

// One piece of work for the file worker. It lives in the awaiting
// coroutine's frame; the awaiter only points at it, so that it stays
// trivially destructible (GCC 12 may destroy a co_await temporary twice).
struct FileJob {
    std::function<bool()> work;
    bool result = false;
    std::coroutine_handle<> waiter;
};

// The jobs handed to the worker whose coroutine is not resumed yet, by a
// number of their own (user-interface thread only).
std::map<quint64, FileJob*>& waitingJobs()
{
    static std::map<quint64, FileJob*> jobs;
    return jobs;
}

void resumeJob(quint64 id)
{
    auto& jobs = waitingJobs();
    const auto it = jobs.find(id);
    if (it == jobs.end())
        return;
    FileJob* job = it->second;
    jobs.erase(it);
    job->waiter.resume();
}

QThreadPool& fileWorker();

// At exit the worker's last jobs finish and their coroutines run to their
// end (a write waiting behind another is written too), instead of staying
// suspended with their content: the resumption posted to the event loop
// would never be delivered once the application is going.
void finishFileWork()
{
    while (!waitingJobs().empty()) {
        fileWorker().waitForDone();
        std::vector<quint64> done;
        for (const auto& [id, job] : waitingJobs())
            done.push_back(id);
        for (const quint64 id : done)
            resumeJob(id);
    }
}

// One worker thread for every file operation of the cache, so that a clear
// and the writes around it happen in the order they were asked for.
QThreadPool& fileWorker()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        qAddPostRoutine(finishFileWork);
        return p;
    }();
    return *pool;
}

// Awaits the job run on the file worker; resumes on the user-interface thread.
struct OnFileWorker {
    FileJob* job;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        static quint64 lastId = 0;
        const quint64 id = ++lastId;
        job->waiter = handle;
        waitingJobs().emplace(id, job);
        FileJob* j = job;
        fileWorker().start([j, id] {
            try {
                j->result = j->work();
            } catch (...) {
                j->result = false;
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [id] { resumeJob(id); }, Qt::QueuedConnection);
        });
    }
    bool await_resume() const noexcept { return job->result; }
};

bool writeFile(const QString& folder, const QString& fileName, const QByteArray& bytes, quint64 generation)
{
    if (generation != g_generation.load())
        return false;
    if (!paths::ensureFolder(folder))
        return false;
    QSaveFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // QSaveFile flushes to disk before the rename that commits.
    return file.commit();
}

QCoro::Task<bool> removeFolder(QString path)
{
    FileJob job{[path] {
        paths::ensureFolder(path);
        return QDir(path).removeRecursively();
    }, false, {}};
    co_return co_await OnFileWorker{&job};
}

size_t threadRowHash(const json::object& row)
{
    return WhatsappDiskCache::combine({row.if_contains("messageId"), row.if_contains("status"), row.if_contains("mediaUrl")});
}

// Set by the first thread write of the process.
bool g_pruned = false;
constexpr qsizetype kThreadFilesKept = 40;

size_t chatRowHash(const json::object& row)
{
    return WhatsappDiskCache::combine({row.if_contains("jid"), row.if_contains("conversationTimestamp"),
                                       row.if_contains("unreadCount"), row.if_contains("lastMessage")});
}

} // namespace

QString WhatsappDiskCache::folder()
{
    return QDir(paths::support()).filePath(QStringLiteral("wa-cache"));
}

QString WhatsappDiskCache::name(const QString& key)
{
    return QString::fromLatin1(key.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString WhatsappDiskCache::chatsFileName(const QString& key)
{
    return QStringLiteral("chats-") + name(key) + QStringLiteral(".json");
}

QString WhatsappDiskCache::threadFileName(const QString& sessionId, const QString& jid)
{
    return QStringLiteral("thread-") + name(sessionId + QLatin1Char('|') + jid) + QStringLiteral(".json");
}

std::optional<json::array> WhatsappDiskCache::read(const QString& fileName)
{
    QFile file(QDir(folder()).filePath(fileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    boost::system::error_code ec;
    json::value parsed = json::parse(json::string_view(bytes.constData(), std::size_t(bytes.size())), ec);
    if (ec || !parsed.is_array())
        return std::nullopt;
    json::array out;
    for (json::value& item : parsed.get_array())
        if (item.is_object())
            out.push_back(std::move(item));
    return out;
}

std::optional<json::array> WhatsappDiskCache::readChats(const QString& key)
{
    return read(chatsFileName(key));
}

size_t WhatsappDiskCache::combine(std::initializer_list<const json::value*> values, size_t seed)
{
    size_t h = seed;
    for (const json::value* v : values) {
        const std::string text = v ? json::serialize(*v) : std::string("null");
        h = qHashMulti(h, QByteArrayView(text.data(), qsizetype(text.size())));
    }
    return h;
}

bool WhatsappDiskCache::changed(const QString& fileName, const json::array& rows, const RowHash& rowHash)
{
    size_t h = qHash(qsizetype(rows.size()));
    for (const json::value& row : rows)
        if (const auto* map = row.if_object())
            h = qHashMulti(h, rowHash(*map));
    auto& written = lastWritten();
    const auto it = written.constFind(fileName);
    if (it != written.cend() && *it == h)
        return false;
    written.insert(fileName, h);
    return true;
}

QCoro::Task<> WhatsappDiskCache::writeChats(QString key, json::array rows)
{
    if (rows.size() > kChatRows)
        rows.erase(rows.begin() + std::ptrdiff_t(kChatRows), rows.end());
    co_await writeIfChanged(chatsFileName(key), std::move(rows), &chatRowHash);
}

QCoro::Task<> WhatsappDiskCache::writeIfChanged(QString fileName, json::array rows, RowHash rowHash)
{
    if (changed(fileName, rows, rowHash))
        co_await write(std::move(fileName), std::move(rows));
}

QCoro::Task<> WhatsappDiskCache::write(QString fileName, json::array rows)
{
    FileQueue& queue = queues()[fileName];
    if (queue.writing) {
        // The running write takes this content when it is done.
        queue.pending = std::move(rows);
        co_return;
    }
    queue.writing = true;
    std::optional<json::array> next = std::move(rows);
    const QString dir = folder();
    while (next) {
        const std::string text = json::serialize(*next);
        next.reset();
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        const quint64 generation = g_generation.load();
        FileJob job{[dir, fileName, bytes, generation] { return writeFile(dir, fileName, bytes, generation); }, false, {}};
        const bool ok = co_await OnFileWorker{&job};
        if (!ok && generation == g_generation.load())
            log::debug(kTag, QStringLiteral("write failed for ") + fileName);
        FileQueue& after = queues()[fileName];
        next = std::move(after.pending);
        after.pending.reset();
    }
    queues().remove(fileName);
}

std::optional<json::array> WhatsappDiskCache::readThread(const QString& sessionId, const QString& jid)
{
    return read(threadFileName(sessionId, jid));
}

QCoro::Task<> WhatsappDiskCache::writeThread(QString sessionId, QString jid, json::array page)
{
    const QString fileName = threadFileName(sessionId, jid);
    if (!changed(fileName, page, &threadRowHash))
        co_return;
    co_await write(fileName, std::move(page));
    if (g_pruned)
        co_return;
    g_pruned = true;
    pruneThreads();
}

void WhatsappDiskCache::pruneThreads()
{
    QDir dir(folder());
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("thread-*")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    for (qsizetype i = kThreadFilesKept; i < files.size(); ++i)
        if (!QFile::remove(files[i].absoluteFilePath()))
            return;
}

QCoro::Task<> WhatsappDiskCache::clear()
{
    const QString path = folder();
    ++g_generation;
    for (FileQueue& q : queues())
        q.pending.reset();
    // A large cache may take a while to delete; the window stays responsive
    // because the deletion runs on the worker, and a disk that hangs does not
    // hold the log-out for ever.
    const std::optional<bool> removed = co_await async::withinTimeLimit(removeFolder(path), kClearLimit);
    if (removed.value_or(false))
        lastWritten().clear();
    else
        log::debug(kTag, QStringLiteral("clear failed for ") + path);
}

QCoro::Task<std::optional<QList<WhatsappChat>>> readCachedChats(state::Ref, QString key)
{
    const std::optional<json::array> rows = WhatsappDiskCache::readChats(key);
    if (!rows)
        co_return std::nullopt;
    try {
        co_return parseChatRows(*rows);
    } catch (...) {
        // A copy written by another version whose rows no longer parse.
        co_return std::nullopt;
    }
}

} // namespace qm
