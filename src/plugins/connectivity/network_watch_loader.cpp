/*
 * Gets the watch from its companion library; a missing library or entry gives null, and the reason
 * is not reported.
 */
#include "plugins/connectivity/network_watch.h"

#include "plugins/common/companion_library.h"

namespace qm::plugins {

std::unique_ptr<NetworkWatch> loadNetworkWatch()
{
    using Make = NetworkWatch* (*)();
    const auto make = reinterpret_cast<Make>(
        companionEntry(QStringLiteral("connectivity_network"), QM_NETWORK_WATCH_ENTRY, nullptr));
    return make ? std::unique_ptr<NetworkWatch>(make()) : nullptr;
}

} // namespace qm::plugins
