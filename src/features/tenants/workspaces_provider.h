#pragma once

#include "framework/state/providers.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// One workspace (tenant) the user belongs to, as "/tenants.json" lists it.
struct Workspace {
    QString slug;                // sent as "X-Tenant-Slug"; empty when missing or null
    QString name;                // empty when missing or null
    std::optional<QString> role; // the user's role in it

    // Missing or null texts read as empty; any other type fails the parse.
    static Workspace fromJson(const boost::json::object& json);
    friend bool operator==(const Workspace&, const Workspace&) = default;
};

struct WorkspacesState {
    QList<Workspace> workspaces;       // in the server's order
    std::optional<Workspace> current;  // the one the server treats as current

    bool hasChoice() const { return workspaces.size() > 1; }
    friend bool operator==(const WorkspacesState&, const WorkspacesState&) = default;
};

// The user's workspaces, fetched once per root container on first read.
// A status other than 200 is an empty list; a failed request or an answer of
// another shape is the provider's error.
QCoro::Task<WorkspacesState> fetchWorkspaces(state::Ref ref);

extern const state::FutureProvider<WorkspacesState> workspacesProvider;

} // namespace qm
