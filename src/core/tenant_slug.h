#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

inline constexpr const char* kActiveTenantSlugKey = "active_tenant_slug";

// The slug of the chosen workspace for the whole process (it outlives
// container restarts); none until loaded or set.
std::optional<QString> activeTenantSlug();

// Reads "active_tenant_slug" from the preferences store into the active slug
// (none when the key is absent or not a text).
QCoro::Task<> loadActiveTenantSlug();

// Sets the active slug at once, before anything is awaited, so the next
// request already carries it; then stores it, or removes the key for none.
// A store that cannot be written puts the previous slug back (memory and
// store agree again) and raises AppException.
QCoro::Task<> setActiveTenantSlug(std::optional<QString> slug);

} // namespace qm
