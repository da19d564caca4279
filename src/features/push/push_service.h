#pragma once

// Push registration for the whole process: it registers this device's token
// at the server after sign-in, unregisters it at log-out, and turns a tapped
// notice into a router location. It always acts on the current root
// container (the provider reader), so it outlives restarts. Until its
// initialisation has gone through it does nothing; on this desktop it never
// does (the platform has no push service), and every call is harmless.

#include "features/push/push_messaging.h"
#include "framework/state/providers.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

class PushService : public QObject {
    Q_OBJECT
public:
    // `currentContainer` gives the root container in force at each call.
    PushService(PushMessaging* messaging, std::function<state::Container*()> currentContainer,
                QObject* parent = nullptr);

    // Starts the initialisation once; every call waits for that one run.
    QCoro::Task<void> init();
    // After sign-in: permission, then the current token to the server; later
    // tokens follow (one listener, whatever the number of calls).
    QCoro::Task<void> registerDevice();
    // At log-out: the token leaves the server and the platform.
    QCoro::Task<void> unregisterDevice();

    bool ready() const { return ready_; }
    bool initialised() const { return initDone_; }
    bool hasRegisteredToken() const { return lastToken_.has_value(); }

    // A tapped notice: its "route", else its "card_url", is followed.
    void onMessageTap(const PushMessage& message);
    // Opens the location now when signed in, else keeps it as the pending link.
    void navigateToPath(const QString& path);

signals:
    void initFinished();

private:
    // The reason the initialisation stopped short, if it did.
    QCoro::Task<std::optional<QString>> doInit();
    QCoro::Task<void> runInit();
    QCoro::Task<void> sendToken(std::optional<QString> token);
    void sendRefreshed(const QString& token);

    PushMessaging* messaging_;
    std::function<state::Container*()> current_;
    bool initStarted_ = false;
    bool initDone_ = false;
    bool ready_ = false;
    bool listening_ = false;
    std::optional<QString> lastToken_;
};

// The push service of the process: every root container is given the one
// that start-up made.
extern const state::Provider<PushService*> pushServiceProvider;

// The tagged log of the start-up, push and deep-link paths: "[tag] line".
struct RemoteLog {
    static void log(const QString& tag, const QString& line);
};

} // namespace qm
