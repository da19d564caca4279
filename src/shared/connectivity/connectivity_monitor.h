#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace qm {

// Whether a connectivity notice means some network: true when any kind in
// the list is other than "none"; false for an empty list or only "none".
bool hasNetwork(const QStringList& kinds);

// Tells which kinds of network the device has ("wifi", "ethernet", "mobile",
// "other", or "none" alone) and sends a notice each time that changes. It
// follows NetworkManager's state on the system bus where NetworkManager runs
// and knows it; elsewhere it looks at the network interfaces every
// `pollInterval`. The first notice comes once start() has found which of the
// two it follows: on the next turn of the event loop without a system bus,
// else when the bus has answered.
class ConnectivityMonitor : public QObject {
    Q_OBJECT

public:
    enum class Source { platform, manual };
    static constexpr int pollIntervalMs = 5000;

    // `platform` watches the device; `manual` only passes on report() (tests,
    // and hosts whose program feeds the notices itself).
    explicit ConnectivityMonitor(Source source = Source::platform, QObject* parent = nullptr);

    void start();
    // The kinds of the last notice; none before the first.
    const std::optional<QStringList>& kinds() const { return kinds_; }
    // Sends a notice with these kinds (a repeat of the last one is dropped).
    void report(const QStringList& kinds);
    // Whether NetworkManager's state backs this monitor (else the interfaces
    // are polled).
    bool followsPlatform() const { return followsPlatform_; }

    // The kinds of network the device has now, from its interfaces.
    static QStringList interfaceKinds();

signals:
    void changed(const QStringList& kinds);

private Q_SLOTS:
    void networkManagerStateChanged(uint state);

private:
    // How far NetworkManager's state says the device reaches.
    enum class Reach { unknown, disconnected, local, site, online };
    static Reach reachOf(uint networkManagerState);

    void followNetworkManager(std::optional<uint> state);
    void check();

    Source source_;
    bool started_ = false;
    bool followsPlatform_ = false;
    Reach reach_ = Reach::unknown;
    QTimer poll_;
    std::optional<QStringList> kinds_;
};

} // namespace qm
