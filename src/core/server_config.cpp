/*
 * Holds one URL behind one mutex; the getter returns a copy made under the lock, so no reference
 * escapes it.
 */
#include "core/server_config.h"

#include <mutex>

namespace qm {

namespace {
std::mutex& baseMutex()
{
    static std::mutex m;
    return m;
}
QUrl& baseUrl()
{
    static QUrl url;
    return url;
}
} // namespace

QUrl serverBaseUrl()
{
    std::lock_guard lock(baseMutex());
    return baseUrl();
}

void setServerBaseUrl(const QUrl& url)
{
    std::lock_guard lock(baseMutex());
    baseUrl() = url;
}

} // namespace qm
