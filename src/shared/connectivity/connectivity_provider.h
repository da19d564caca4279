#pragma once

#include "framework/state/providers.h"
#include "shared/connectivity/connectivity_monitor.h"

namespace qm {

// The device's connectivity notices. Each container makes and starts its own
// monitor on the platform and ends it with itself; tests override it with a
// manual one.
extern const state::Provider<ConnectivityMonitor*> connectivityMonitorProvider;

// Whether the device has a network: loading until the first notice, then
// true (some network) or false (none), following every later notice.
class ConnectivityNotifier : public state::Notifier<state::AsyncValue<bool>> {
public:
    state::AsyncValue<bool> build() override;
};

extern const state::NotifierProvider<ConnectivityNotifier> connectivityProvider;

} // namespace qm
