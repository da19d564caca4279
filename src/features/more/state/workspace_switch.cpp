/*
 * Picks the name and slug the menu shows from the workspace list, and carries out the switch as
 * one chain of awaited steps ending in a restart of the root container.
 */
#include "features/more/state/workspace_switch.h"

#include "core/root_container.h"
#include "core/forget_account.h"
#include "core/tenant_slug.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"

namespace qm {

QString menuInitial(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

std::optional<QString> wantedWorkspaceSlug(const WorkspacesState& state, const std::optional<QString>& activeSlug)
{
    if (activeSlug)
        return activeSlug;
    if (state.current)
        return state.current->slug;
    return std::nullopt;
}

std::optional<QString> currentWorkspaceName(const WorkspacesState& state, const std::optional<QString>& activeSlug)
{
    // A wanted slug that no listed workspace carries falls through to the current workspace's
    // name.
    if (const auto wanted = wantedWorkspaceSlug(state, activeSlug))
        for (const Workspace& w : state.workspaces)
            if (w.slug == *wanted)
                return w.name;
    if (state.current)
        return state.current->name;
    return std::nullopt;
}

// The slug is taken by value, so the coroutine owns it across its suspensions.
QCoro::Task<void> switchWorkspace(QString slug)
{
    co_await setActiveTenantSlug(slug);
    try {
        co_await WhatsappDiskCache::clear();
    } catch (...) {
        // A cache that cannot be cleared does not stop the switch.
    }
    co_await forgetAccountOnDevice();
    RootContainer::restart();
}

} // namespace qm
