#pragma once

#include "framework/state/providers.h"

#include <optional>

namespace qm {

// The location to open right after sign-in: none at first and after every
// container restart.
class PendingDeepLinkNotifier : public state::Notifier<std::optional<QString>> {
public:
    std::optional<QString> build() override { return std::nullopt; }
    void set(std::optional<QString> location) { setState(std::move(location)); }
    void clear() { setState(std::nullopt); }
};

extern const state::NotifierProvider<PendingDeepLinkNotifier> pendingDeepLinkProvider;

} // namespace qm
