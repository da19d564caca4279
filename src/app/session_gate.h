#pragma once

#include "framework/state/consumer_widget.h"

class QStackedLayout;

namespace qm {

class SessionSplash;

// Whether the device keeps a cookie for the server of `container`'s client,
// so that the session check may find a user. A container without a client
// or jar (a test's) is taken to keep one.
bool keepsSessionCookie(state::Container& container);

// The outermost view of every page, with faces decided by the session value:
// the splash while it loads, "No se pudo conectar" for a SessionUnavailable,
// otherwise the pages (the router decides where to go). While the first
// check of the session runs and the device keeps no session cookie for the
// server, the sign-in form shows at once in place of the splash: without a
// cookie the check can only end signed out (the router's sign-in page, which
// shares the form's state, then takes its place) or unreachable.
// Connectivity coming back while the session holds an error checks it again.
class SessionGate : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit SessionGate(QWidget* child, QWidget* parent = nullptr);

    enum class Face { Splash, SignIn, Unreachable, Pages };
    Face face() const { return face_; }

    // The sign-in form a gate shows while the first check runs, for the
    // router's sign-in page to take over once the check has ended signed out:
    // the form is built once, and what was typed in it stays. The gate shows
    // its pages from then on. None when no gate shows one.
    static QWidget* takeFirstSignInForm();

protected:
    void rebuild() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* handOverSignInForm();

    QStackedLayout* stack_;
    SessionSplash* splash_;
    QWidget* unreachable_ = nullptr;
    QWidget* signIn_ = nullptr;
    // The session value has been known once: a later loading (a check again,
    // a code verification) shows the splash.
    bool known_ = false;
    // The first frame that shows the gate's first face has been drawn: only
    // then is connectivity followed (its platform backends load with it).
    void awaitFirstFrame();
    bool rebuilt_ = false;
    bool drawn_ = false;
    bool waitingForFrame_ = false;
    QWidget* child_;
    Face face_ = Face::Splash;
};

} // namespace qm
