// The connectivity plugin's network side on Qt Network (see ../network_watch.h).

#include "plugins/connectivity/network_watch.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>

namespace qm::plugins {

namespace {

class QtNetworkWatch final : public NetworkWatch {
public:
    // The platform's network backend is loaded now, the first time the
    // application asks (loading it talks to the system's services, which the
    // program's start does not wait for); from then on every change is sent.
    QtNetworkWatch()
    {
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadDefaultBackend();
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, [this] {
                if (onChange)
                    onChange();
            });
        }
    }

    QJsonArray kinds() const override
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

private:
    QObject context_;
};

} // namespace

} // namespace qm::plugins

extern "C" Q_DECL_EXPORT qm::plugins::NetworkWatch* quelmar_make_network_watch()
{
    return new qm::plugins::QtNetworkWatch;
}
