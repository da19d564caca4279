#pragma once

#include "framework/state/container.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace qm {

namespace routing {
class Router;
}

class DeepLinkSource;

// Turns links into navigation for one root container: the launching link
// once per process, then every link that arrives. A link that opens no page
// is ignored; with a user signed in the router goes there at once, otherwise
// the location waits as the pending deep link and is opened after sign-in.
// While a modal dialog or a sheet is open the location waits until it has
// closed (the latest link wins): the page under it does not change while
// the user answers it.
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

    // The location waiting for an open dialog or sheet to close.
    const std::optional<QString>& waitingLocation() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<void> handleInitialLink(QPointer<DeepLinkIntake> self, QPointer<DeepLinkSource> source);
    void open(const QString& location);
    void openWaitingLater();

    state::Container& container_;
    QPointer<DeepLinkSource> source_;
    Session session_;
    state::Subscription pendingWatch_;
    std::optional<QString> waiting_;
    QPointer<QWidget> blocker_;
};

} // namespace qm
