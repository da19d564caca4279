#include "shared/connectivity/connectivity_monitor.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace qm {

bool hasNetwork(const QStringList& kinds)
{
    for (const QString& kind : kinds)
        if (kind != u"none")
            return true;
    return false;
}

ConnectivityMonitor::ConnectivityMonitor(Source source, QObject* parent)
    : QObject(parent)
    , source_(source)
{
    poll_.setInterval(pollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &ConnectivityMonitor::check);
}

void ConnectivityMonitor::start()
{
    if (started_ || source_ == Source::manual)
        return;
    started_ = true;
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    QNetworkInformation* info = QNetworkInformation::instance();
    if (info && info->supports(QNetworkInformation::Feature::Reachability)
        && info->reachability() != QNetworkInformation::Reachability::Unknown) {
        followsPlatform_ = true;
        connect(info, &QNetworkInformation::reachabilityChanged, this, &ConnectivityMonitor::check);
    } else {
        // No backend that knows (none installed, or its service is not
        // running): look at the interfaces ourselves.
        poll_.start();
    }
    QMetaObject::invokeMethod(this, &ConnectivityMonitor::check, Qt::QueuedConnection);
}

void ConnectivityMonitor::check()
{
    if (followsPlatform_) {
        const auto reachability = QNetworkInformation::instance()->reachability();
        if (reachability == QNetworkInformation::Reachability::Disconnected) {
            report({QStringLiteral("none")});
            return;
        }
    }
    report(interfaceKinds());
}

void ConnectivityMonitor::report(const QStringList& kinds)
{
    if (kinds_ == kinds)
        return;
    kinds_ = kinds;
    emit changed(kinds);
}

QStringList ConnectivityMonitor::interfaceKinds()
{
    QStringList kinds;
    auto add = [&kinds](const char* kind) {
        const QString k = QString::fromLatin1(kind);
        if (!kinds.contains(k))
            kinds << k;
    };
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        const auto flags = ni.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack) || ni.addressEntries().isEmpty())
            continue;
        switch (ni.type()) {
        case QNetworkInterface::Wifi: add("wifi"); break;
        case QNetworkInterface::Ethernet: add("ethernet"); break;
        case QNetworkInterface::Phonet:
        case QNetworkInterface::Ieee802154:
        case QNetworkInterface::SixLoWPAN: add("mobile"); break;
        default: add("other"); break;
        }
    }
    if (kinds.isEmpty())
        add("none");
    return kinds;
}

} // namespace qm
