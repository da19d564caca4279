#pragma once

// What the connectivity plugin asks of the network. The answers come from Qt
// Network (the interfaces, the platform's reachability backend) in a library
// of its own (network/), which the plugin loads on the application's first
// "check": the program starts without Qt Network.

#include <QJsonArray>

#include <functional>
#include <memory>

namespace qm::plugins {

class NetworkWatch {
public:
    virtual ~NetworkWatch() = default;

    // The kinds of network the device has now: "wifi", "ethernet", "mobile",
    // "other", or "none" alone.
    virtual QJsonArray kinds() const = 0;

    // Called on every change the platform reports.
    std::function<void()> onChange;
};

// The watch of the network library beside the plugin's own library; none
// when that library cannot be loaded.
std::unique_ptr<NetworkWatch> loadNetworkWatch();

} // namespace qm::plugins

// The network library's one entry: a new watch, owned by the caller.
#define QM_NETWORK_WATCH_ENTRY "quelmar_make_network_watch"
