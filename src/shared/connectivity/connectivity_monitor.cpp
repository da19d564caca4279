#include "shared/connectivity/connectivity_monitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QNetworkInterface>

namespace qm {

namespace {

// NetworkManager's object on the system bus. Its state is read there
// directly: Qt's network-information backends load as a set (every plugin
// of the folder, the glib one with gio and its libraries) whichever one is
// asked for, and the one that reads NetworkManager only uses the bus.
const QString networkManagerService = QStringLiteral("org.freedesktop.NetworkManager");
const QString networkManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString& networkManagerInterface = networkManagerService;
constexpr int networkManagerAnswerMs = 3000;

} // namespace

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
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        followNetworkManager(std::nullopt);
        return;
    }
    // Subscribed before asking, so that no change after the answer is missed.
    bus.connect(networkManagerService, networkManagerPath, networkManagerInterface, QStringLiteral("StateChanged"),
                this, SLOT(networkManagerStateChanged(uint)));
    QDBusMessage get = QDBusMessage::createMethodCall(networkManagerService, networkManagerPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << networkManagerInterface << QStringLiteral("State");
    // A NetworkManager that is not running is not started for this.
    get.setAutoStartService(false);
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(get, networkManagerAnswerMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        std::optional<uint> state;
        bool ok = false;
        if (!reply.isError())
            if (const uint value = reply.value().variant().toUInt(&ok); ok)
                state = value;
        followNetworkManager(state);
    });
}

ConnectivityMonitor::Reach ConnectivityMonitor::reachOf(uint networkManagerState)
{
    // NMState; asleep, connecting and unknown tell nothing.
    switch (networkManagerState) {
    case 20: // disconnected
    case 30: // disconnecting: no new connection gets through
        return Reach::disconnected;
    case 50: return Reach::local;
    case 60: return Reach::site;
    case 70: return Reach::online;
    default: return Reach::unknown;
    }
}

void ConnectivityMonitor::followNetworkManager(std::optional<uint> state)
{
    reach_ = state ? reachOf(*state) : Reach::unknown;
    if (reach_ != Reach::unknown) {
        followsPlatform_ = true;
    } else {
        // No NetworkManager that knows (none on the bus, or it is still
        // finding out): look at the interfaces ourselves.
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected())
            bus.disconnect(networkManagerService, networkManagerPath, networkManagerInterface,
                           QStringLiteral("StateChanged"), this, SLOT(networkManagerStateChanged(uint)));
        poll_.start();
    }
    QMetaObject::invokeMethod(this, &ConnectivityMonitor::check, Qt::QueuedConnection);
}

void ConnectivityMonitor::networkManagerStateChanged(uint state)
{
    const Reach reach = reachOf(state);
    if (!followsPlatform_ || reach == reach_)
        return;
    reach_ = reach;
    check();
}

void ConnectivityMonitor::check()
{
    if (followsPlatform_ && reach_ == Reach::disconnected) {
        report({QStringLiteral("none")});
        return;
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
