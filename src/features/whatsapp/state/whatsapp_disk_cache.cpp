#include "features/whatsapp/state/whatsapp_disk_cache.h"

#include "framework/async/time_limit.h"
#include "framework/log/log.h"
#include "framework/paths/app_paths.h"

#include <QDir>

namespace qm {

namespace {
// A large cache may take a while to delete; the window stays responsive
// because the deletion runs on a worker thread.
constexpr std::chrono::seconds kClearLimit{60};
} // namespace

QString WhatsappDiskCache::folder()
{
    return QDir(paths::support()).filePath(QStringLiteral("wa-cache"));
}

QCoro::Task<> WhatsappDiskCache::clear()
{
    const QString path = folder();
    try {
        paths::ensureFolder(path);
        auto removing = async::onWorkerWithin<bool>([path] { return QDir(path).removeRecursively(); }, kClearLimit);
        const std::optional<bool> removed = co_await removing;
        if (!removed.value_or(false))
            log::debug(QStringLiteral("wa-cache"), QStringLiteral("clear failed for ") + path);
    } catch (...) {
        log::debug(QStringLiteral("wa-cache"), QStringLiteral("clear failed for ") + path);
    }
}

} // namespace qm
