/*
 * Starts a private dbus-daemon in place of the system bus, puts a fake NetworkManager on it and
 * checks what ConnectivityMonitor reports for its states. The daemon's address goes into the
 * environment before anything opens the system bus, because Qt keeps that connection once it is
 * made. The fake talks over a connection of its own and is attached before the monitor starts.
 * Without a daemon the tests are skipped.
 */
#include "shared/connectivity/connectivity_monitor.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace qm;

namespace {

const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");

// NetworkManager as the monitor sees it on the system bus: its State
// property and its StateChanged signal.
class FakeNetworkManager : public QDBusVirtualObject {
public:
    explicit FakeNetworkManager(const QDBusConnection& bus) : bus_(bus) {}

    bool attach(uint state)
    {
        state_ = state;
        // The object is registered before the service name, since a client may ask for the state
        // as soon as the name appears.
        return bus_.registerVirtualObject(nmPath, this) && bus_.registerService(nmService);
    }
    void detach()
    {
        bus_.unregisterService(nmService);
        bus_.unregisterObject(nmPath);
    }
    void setState(uint state)
    {
        // Stored before the signal goes out, so a client that reads the property on the signal
        // gets the same value.
        state_ = state;
        QDBusMessage signal = QDBusMessage::createSignal(nmPath, nmService, QStringLiteral("StateChanged"));
        signal << state;
        bus_.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Get carries the interface and then the property name, so the name is argument 1. value()
        // gives an empty variant when it is missing, and the call is then declined.
        if (message.member() != u"Get" || message.arguments().value(1).toString() != u"State")
            return false;
        // The properties interface returns its value wrapped in a D-Bus variant; a bare number
        // would have the wrong signature.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(state_))));
        return true;
    }

private:
    QDBusConnection bus_;
    uint state_ = 0;
};

bool mapsNetworkInformationPlugin()
{
    // Linux lists the files mapped into the process here, so a loaded plugin shows by its folder
    // name.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/networkinformation/");
}

// A message bus of the test's own stands for the system bus, before anything
// in this binary has connected to one.
class ConnectivityOnTheSystemBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        daemon_ = new QProcess;
        // The daemon prints its address on standard output, and the wait below ends when that
        // output arrives.
        daemon_->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_->waitForReadyRead(10000))
            return;
        const QByteArray address = daemon_->readLine().trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        bus_ = new QDBusConnection(QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("networkManager")));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QDBusConnection object does not close a named connection, so it is closed
        // by name first, while the daemon still runs.
        if (bus_)
            QDBusConnection::disconnectFromBus(bus_->name());
        delete bus_;
        bus_ = nullptr;
        if (daemon_) {
            daemon_->kill();
            daemon_->waitForFinished();
        }
        delete daemon_;
        daemon_ = nullptr;
    }
    void SetUp() override
    {
        if (!bus_ || !bus_->isConnected())
            GTEST_SKIP() << "no dbus-daemon to stand for the system bus";
    }

    static inline QProcess* daemon_ = nullptr;
    static inline QDBusConnection* bus_ = nullptr;
};

} // namespace

TEST_F(ConnectivityOnTheSystemBus, FollowsNetworkManagerOnlyWhenItKnowsTheState)
{
    const QStringList interfaces = ConnectivityMonitor::interfaceKinds();
    const QStringList none{QStringLiteral("none")};
    struct Case {
        const char* name;
        std::optional<uint> state; // none: no NetworkManager on the bus
        bool follows;
        QStringList first;
    };
    // 70 and 60 are followed and report the interfaces, 20 and 30 are followed and report none.
    // For 40 and 10, as with no NetworkManager, the interfaces decide.
    const Case cases[] = {
        {"no NetworkManager", std::nullopt, false, interfaces},
        {"connected", 70u, true, interfaces},
        {"connected to the site", 60u, true, interfaces},
        {"disconnected", 20u, true, none},
        {"disconnecting", 30u, true, none},
        {"connecting", 40u, false, interfaces},
        {"asleep", 10u, false, interfaces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeNetworkManager nm(*bus_);
        if (c.state) {
            ASSERT_TRUE(nm.attach(*c.state));
        }
        ConnectivityMonitor monitor;
        QSignalSpy notices(&monitor, &ConnectivityMonitor::changed);
        monitor.start();
        // wait() counts only signals that arrive while it runs, so the first notice has to come
        // from the event loop after start() has returned.
        ASSERT_TRUE(notices.wait(5000));
        EXPECT_EQ(monitor.followsPlatform(), c.follows);
        EXPECT_EQ(*monitor.kinds(), c.first);
        if (c.state)
            nm.detach();
    }
    EXPECT_FALSE(mapsNetworkInformationPlugin()) << "Qt's backends bring gio and its libraries";
}

TEST_F(ConnectivityOnTheSystemBus, SendsANoticeOnEveryChangeOfReach)
{
    const QStringList interfaces = ConnectivityMonitor::interfaceKinds();
    // With no interface the list would read the same as "none", and the changes below could not be
    // told apart.
    if (!hasNetwork(interfaces))
        GTEST_SKIP() << "this machine has no network interface to tell from none";
    FakeNetworkManager nm(*bus_);
    ASSERT_TRUE(nm.attach(70));
    ConnectivityMonitor monitor;
    QStringList notices;
    // Joining the kinds makes each notice one entry, so the list shows the number of notices and
    // their order.
    QObject::connect(&monitor, &ConnectivityMonitor::changed, [&notices](const QStringList& k) { notices << k.join('+'); });
    monitor.start();
    // The first notice must be in before the state changes, or the expected sequence would not be
    // certain.
    QTRY_COMPARE(notices.size(), 1);
    const QString some = interfaces.join('+');
    nm.setState(20);
    QTRY_COMPARE(notices, (QStringList{some, QStringLiteral("none")}));
    nm.setState(40); // connecting: the interfaces tell
    QTRY_COMPARE(notices, (QStringList{some, QStringLiteral("none"), some}));
    // A monitor started at 40 does not follow NetworkManager, but one that already follows it goes
    // on doing so when the state passes through 40.
    EXPECT_TRUE(monitor.followsPlatform());
    nm.detach();
}
