#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace qm::demo {

// One connection of the workspace to an ads platform.
struct AdsConnectionRec {
    QString id, label, ownerEmail;
    bool isOwner = false;
};

// What the demo keeps of one ads platform of a workspace: its connections
// and the active one, when each refresh scope was last fetched, and the test
// flags (no connection, rate limited, an index that answers another preset).
// The accounts, campaigns and their insights are generated from fixed seeds
// (endpoints/ads_endpoints.cpp), so copying this state stays cheap.
struct AdsPlatformState {
    bool seeded = false;
    std::vector<AdsConnectionRec> connections;
    QString activeId;
    std::map<QString, QDateTime> fetchedAt; // refresh scope -> last fetch
    bool connected = true;
    bool rateLimited = false;
    std::optional<QString> indexPreset;
};

struct AdsWorkspaceState {
    AdsPlatformState meta, google;
};

} // namespace qm::demo
