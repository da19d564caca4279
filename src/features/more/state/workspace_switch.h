#pragma once

// The workspace switch of the "Más" menu and the texts the menu derives from
// the user and the workspace list.

#include "features/tenants/workspaces_provider.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

// The first character of the trimmed text in upper case; "?" when it is empty.
QString menuInitial(const QString& text);

// The slug the menu counts as active: the chosen one on this device, else
// the server's current workspace's (none without either).
std::optional<QString> wantedWorkspaceSlug(const WorkspacesState& state, const std::optional<QString>& activeSlug);

// The active workspace's name: the listed workspace whose slug is the wanted
// one, else the current workspace's name, else none.
std::optional<QString> currentWorkspaceName(const WorkspacesState& state, const std::optional<QString>& activeSlug);

// Switches to the workspace `slug`, in this order: the slug is made active
// and stored; the WhatsApp disk cache is cleared (its failures ignored); the
// device forgets the account's choices; the root container restarts, so every
// provider is built again under the new workspace. A slug that cannot be
// stored stops the switch before anything else happens: the previous slug
// stays active (the screens keep sending it) and the failure is raised.
QCoro::Task<void> switchWorkspace(QString slug);

} // namespace qm
