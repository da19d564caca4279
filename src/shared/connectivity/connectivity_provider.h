#pragma once

#include "framework/state/providers.h"

#include <QStringList>

#include <optional>

namespace qm {

// Whether the device has a network: unknown (none) until the first notice,
// then true when any active connection kind is other than "none".
class ConnectivityNotifier : public state::Notifier<std::optional<bool>> {
public:
    std::optional<bool> build() override { return std::nullopt; }

    // One notice of the platform: the list of active connection kinds
    // ("wifi", "ethernet", "mobile", "other", "none").
    void report(const QStringList& kinds);
};

inline const state::NotifierProvider<ConnectivityNotifier> connectivityProvider{QStringLiteral("connectivityProvider")};

} // namespace qm
