/*
 * Answers "check" with the kinds of network the device has and sends them again on every reported
 * change. The watch that knows them is loaded by the first check, so no events go out before it;
 * when loading fails, each check answers "other" and no events follow.
 */
#include "plugins/connectivity/connectivity_plugin.h"

#include "plugins/common/plugin_channel.h"
#include "plugins/connectivity/network_watch.h"

#include <QJsonArray>

namespace {

using qm::plugins::NetworkWatch;

class ConnectivityPlugin {
public:
    explicit ConnectivityPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kConnectivity, [this](const auto& call, const auto& result) {
            if (call.method == QLatin1String("check")) {
                // Without its network library the device's network cannot be told.
                const NetworkWatch* w = watch();
                result.success(w ? w->kinds() : QJsonArray{QStringLiteral("other")});
            } else {
                result.notImplemented();
            }
        })
    {
    }

private:
    // Made the first time the application asks; from then on every change is sent.
    const NetworkWatch* watch()
    {
        // tried_ remembers a failure too: the library is looked for once, not at every check.
        if (!watch_ && !tried_) {
            tried_ = true;
            watch_ = qm::plugins::loadNetworkWatch();
            if (watch_)
                watch_->onChange = [this] {
                    channel_.sendEvent(qm::engine::channel::kConnectivityStatus, watch_->kinds());
                };
        }
        return watch_.get();
    }

    bool tried_ = false;
    std::unique_ptr<NetworkWatch> watch_;
    // Declared last, so destroyed first: its callback is gone before watch_, which the handler
    // uses.
    qm::plugins::PluginChannel channel_;
};

} // namespace

void ConnectivityPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<ConnectivityPlugin>(registrar));
}
