#include "plugins/connectivity/connectivity_plugin.h"

#include "plugins/common/plugin_channel.h"

#include <QJsonArray>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>

namespace {

// The kinds of network the device has now: "wifi", "ethernet", "mobile",
// "other", or "none" alone.
QJsonArray currentKinds()
{
    QJsonArray kinds;
    auto add = [&kinds](const char* kind) {
        if (!kinds.contains(QLatin1String(kind)))
            kinds.append(QLatin1String(kind));
    };
    if (QNetworkInformation* info = QNetworkInformation::instance();
        info && info->supports(QNetworkInformation::Feature::Reachability)) {
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
            add("none");
            return kinds;
        }
    }
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        const auto flags = ni.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack) || ni.addressEntries().isEmpty())
            continue;
        switch (ni.type()) {
        case QNetworkInterface::Wifi:
            add("wifi");
            break;
        case QNetworkInterface::Ethernet:
            add("ethernet");
            break;
        case QNetworkInterface::Phonet:
        case QNetworkInterface::Ieee802154:
        case QNetworkInterface::SixLoWPAN:
            add("mobile");
            break;
        default:
            add("other");
            break;
        }
    }
    if (kinds.isEmpty())
        add("none");
    return kinds;
}

class ConnectivityPlugin {
public:
    explicit ConnectivityPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kConnectivity, [this](const auto& call, const auto& result) {
            if (call.method == QLatin1String("check")) {
                watch();
                result.success(currentKinds());
            } else {
                result.notImplemented();
            }
        })
    {
    }

private:
    // The platform's network backend is loaded the first time the application
    // asks (loading it talks to the system's services, which the program's
    // start does not wait for); from then on every change is sent.
    void watch()
    {
        if (watching_)
            return;
        watching_ = true;
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadDefaultBackend();
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_,
                             [this] { channel_.sendEvent(qm::engine::channel::kConnectivityStatus, currentKinds()); });
        }
    }

    bool watching_ = false;
    qm::plugins::PluginChannel channel_;
    QObject context_;
};

} // namespace

void ConnectivityPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<ConnectivityPlugin>(registrar));
}
