// The merged inbox of 5 lines x 2,000 chats: merging a head page and an older
// page into it, and reading a 300-row chat-list file from the disk cache.
#include "core/models/whatsapp_records.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "features/whatsapp/state/whatsapp_answers.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"
#include "framework/paths/app_paths.h"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

namespace json = boost::json;

json::object rawRow(int line, int i)
{
    return json::object{{"jid", QStringLiteral("57300%1%2@s.whatsapp.net").arg(line).arg(i, 7, 10, QLatin1Char('0')).toStdString()},
                        {"displayName", QStringLiteral("Cliente %1").arg(i).toStdString()},
                        {"isGroup", i % 17 == 0},
                        {"conversationTimestamp", 1'700'000'000 - i * 5 - line},
                        {"unreadCount", i % 4},
                        {"lastMessage", "¿Tienen disponibilidad mañana?"},
                        {"sessionId", QStringLiteral("line-%1").arg(line).toStdString()},
                        {"sessionLabel", QStringLiteral("Línea %1").arg(line).toStdString()}};
}

// Rows go in one whole line after another, so the lines still have to be interleaved to be in time
// order.
QList<qm::WhatsappChat> inbox(int lines, int perLine)
{
    json::array raw;
    for (int l = 0; l < lines; ++l)
        for (int i = 0; i < perLine; ++i)
            raw.push_back(rawRow(l, i));
    return qm::mergeUnifiedHead({}, qm::parseChatRows(raw));
}

void BM_MergeHeadInto10000Rows(benchmark::State& state)
{
    const QList<qm::WhatsappChat> rows = inbox(5, 2000);
    // These 50 chats are already in the inbox, whose timestamps span only 9,999 seconds, so adding
    // 100,000 makes each newer than any row there: the merge meets known chats that have moved up.
    QList<qm::WhatsappChat> head = rows.mid(1000, 50);
    for (auto& c : head)
        c.conversationTimestamp += 100'000;
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::mergeUnifiedHead(rows, head));
}
BENCHMARK(BM_MergeHeadInto10000Rows)->Unit(benchmark::kMillisecond);

void BM_MergeOlderPageInto10000Rows(benchmark::State& state)
{
    const QList<qm::WhatsappChat> rows = inbox(5, 2000);
    json::array raw;
    // Chat numbers from 2000 up are new to the inbox and older than all of it: its oldest row is
    // at 1,699,990,001, the first one here at 1,699,990,000.
    for (int i = 2000; i < 2050; ++i)
        raw.push_back(rawRow(i % 5, i));
    const QList<qm::WhatsappChat> page = qm::parseChatRows(raw);
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::mergeUnifiedPage(rows, page));
}
BENCHMARK(BM_MergeOlderPageInto10000Rows)->Unit(benchmark::kMillisecond);

void BM_ParseAndSortFirstPageOf10000(benchmark::State& state)
{
    json::array raw;
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i < 2000; ++i)
            raw.push_back(rawRow(l, i));
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::mergeUnifiedHead({}, qm::parseChatRows(raw)));
}
BENCHMARK(BM_ParseAndSortFirstPageOf10000)->Unit(benchmark::kMillisecond);

// What the chat list shows before the network answers: the 300-row copy read
// from disk and parsed into rows.
void BM_ReadCachedChatList(benchmark::State& state)
{
    QTemporaryDir root;
    // Has to come before folder() is asked for, so that the file lands in the temporary directory.
    qm::paths::setOverrideRoot(root.path());
    json::array raw;
    for (int i = 0; i < 300; ++i)
        raw.push_back(rawRow(i % 5, i));
    // QFile::open does not create missing directories.
    QDir().mkpath(qm::WhatsappDiskCache::folder());
    QFile file(QDir(qm::WhatsappDiskCache::folder()).filePath(qm::WhatsappDiskCache::chatsFileName(QStringLiteral("k"))));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(json::serialize(raw)));
    file.close();
    for (auto _ : state) {
        const auto rows = qm::WhatsappDiskCache::readChats(QStringLiteral("k"));
        benchmark::DoNotOptimize(qm::parseChatRows(*rows));
    }
    // Cleared while the directory still exists, since root deletes it on return.
    qm::paths::setOverrideRoot({});
}
BENCHMARK(BM_ReadCachedChatList)->Unit(benchmark::kMicrosecond);

} // namespace
