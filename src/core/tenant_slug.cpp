/*
 * Keeps the active slug in one process-wide static and mirrors it to the preferences store;
 * requests read memory, not the store.
 */
#include "core/tenant_slug.h"

#include "core/api_error.h"
#include "framework/prefs/preferences.h"

namespace qm {
namespace {

std::optional<QString>& slugValue()
{
    static std::optional<QString> slug;
    return slug;
}

} // namespace

std::optional<QString> activeTenantSlug()
{
    return slugValue();
}

QCoro::Task<> loadActiveTenantSlug()
{
    slugValue() = Preferences::instance().getString(QString::fromLatin1(kActiveTenantSlugKey));
    // Nothing is awaited; co_return is what makes the function a coroutine.
    co_return;
}

QCoro::Task<> setActiveTenantSlug(std::optional<QString> slug)
{
    // Must be copied before the assignment below, since a failed write restores it.
    const std::optional<QString> previous = slugValue();
    slugValue() = slug;
    Preferences& store = Preferences::instance();
    const QString key = QString::fromLatin1(kActiveTenantSlugKey);
    // No slug removes the key, so the next load finds none rather than an empty text.
    const bool written = slug ? store.setValue(key, *slug) : store.remove(key);
    if (!written) {
        // The stored slug is still the old one: so is the one requests carry.
        slugValue() = previous;
        throw AppException(QStringLiteral("No se pudo guardar el espacio de trabajo: %1").arg(store.lastError()));
    }
    co_return;
}

} // namespace qm
