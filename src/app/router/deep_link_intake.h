#pragma once

#include "framework/state/container.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace qm {

namespace routing {
class Router;
}

class DeepLinkSource;

// Turns links into navigation for one root container: the launching link
// once per process, then every link that arrives. A link that opens no page
// is ignored; with a user signed in the router goes there at once, otherwise
// the location waits as the pending deep link and is opened after sign-in.
class DeepLinkIntake : public QObject {
    Q_OBJECT

public:
    struct Session {
        std::function<bool()> signedIn;
        std::function<routing::Router*()> router;
    };

    DeepLinkIntake(state::Container& container, DeepLinkSource* source, Session session, QObject* parent = nullptr);

    // Handles the launching link (the first intake of the process only) and
    // follows arriving links and pending links stored while signed in.
    void start();

    void handleDeepLink(const QString& link);
    // Opens the pending deep link right after the current task, if it is
    // still the same then; called when the session gets a user.
    void consumePendingDeepLink();

    // Lets the next intake handle a launching link again (tests).
    static void forgetInitialLinkHandled();

private:
    static QCoro::Task<void> handleInitialLink(QPointer<DeepLinkIntake> self, QPointer<DeepLinkSource> source);

    state::Container& container_;
    QPointer<DeepLinkSource> source_;
    Session session_;
    state::Subscription pendingWatch_;
};

} // namespace qm
