/*
 * Turns the monitor's notices into an AsyncValue<bool>: one provider creates and starts the
 * monitor, and the notifier reads it, subscribes to its changes and starts from the last notice it
 * holds.
 */
#include "shared/connectivity/connectivity_provider.h"

namespace qm {

const state::Provider<ConnectivityMonitor*> connectivityMonitorProvider{
    QStringLiteral("connectivityMonitorProvider"), [](state::Ref& ref) {
        auto* monitor = new ConnectivityMonitor(ConnectivityMonitor::Source::platform);
        // deleteLater leaves the deletion to the event loop, so a disposal reached from one of the
        // monitor's own signals does not destroy it mid-emit.
        ref.onDispose([monitor] { monitor->deleteLater(); });
        monitor->start();
        return monitor;
    }};
const state::NotifierProvider<ConnectivityNotifier> connectivityProvider{
    QStringLiteral("connectivityProvider")};

state::AsyncValue<bool> ConnectivityNotifier::build()
{
    ConnectivityMonitor* monitor = ref().read(connectivityMonitorProvider);
    // The connection ends with this build: on dispose and before a rebuild.
    auto* context = new QObject;
    ref().onDispose([context] { delete context; });
    QObject::connect(monitor, &ConnectivityMonitor::changed, context, [this](const QStringList& kinds) {
        setState(state::AsyncValue<bool>::data(hasNetwork(kinds)));
    });
    // The monitor drops repeats, so a build that comes after a notice must take it from here;
    // {"none"} gives data(false).
    const auto& kinds = monitor->kinds();
    return kinds ? state::AsyncValue<bool>::data(hasNetwork(*kinds)) : state::AsyncValue<bool>::loading();
}

} // namespace qm
