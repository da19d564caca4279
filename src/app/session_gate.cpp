#include "app/session_gate.h"

#include "app/app_parts.h"
#include "app/app_start.h"
#include "app/next_frame.h"
#include "app/splash_screens.h"
#include "core/api_providers.h"
#include "core/cookie_jar.h"
#include "features/auth/auth_notifier.h"
#include "features/auth/auth_screen.h"
#include "features/auth/session_unavailable.h"
#include "shared/connectivity/connectivity_provider.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

#include <utility>

namespace qm {

namespace {

std::optional<SessionUnavailable> unavailable(const state::AsyncValue<std::optional<User>>& session)
{
    if (!session.hasError() || session.isLoading())
        return std::nullopt;
    try {
        std::rethrow_exception(session.error());
    } catch (const SessionUnavailable& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// The gate whose first sign-in form the router's sign-in page may take over.
QPointer<SessionGate>& gateOfferingItsForm()
{
    static QPointer<SessionGate> gate;
    return gate;
}

// The gate is the outermost view of the root view, and every 401 answer of
// the HTTP client ends the session of the current container.
const AppPartRegistration sessionGatePart([](AppParts& parts) {
    installSessionEnder();
    parts.sessionGate = [](TelmisApp&, QWidget* content) -> QWidget* { return new SessionGate(content); };
});

} // namespace

bool keepsSessionCookie(state::Container& container)
{
    try {
        const ApiClient* api = container.read(apiClientProvider);
        const PersistentCookieJar* jar = container.read(cookieJarProvider);
        return !api || !jar || !jar->cookiesForUrl(api->baseUrl()).isEmpty();
    } catch (...) {
        return true;
    }
}

SessionGate::SessionGate(QWidget* child, QWidget* parent)
    : ConsumerWidget(parent), splash_(new SessionSplash(this)), child_(child)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(splash_);
    if (child_)
        stack_->addWidget(child_);
    stack_->setCurrentWidget(splash_);
}

QWidget* SessionGate::takeFirstSignInForm()
{
    SessionGate* gate = std::exchange(gateOfferingItsForm(), nullptr);
    return gate ? gate->handOverSignInForm() : nullptr;
}

QWidget* SessionGate::handOverSignInForm()
{
    if (!signIn_ || face_ != Face::SignIn || !child_)
        return nullptr;
    QWidget* form = std::exchange(signIn_, nullptr);
    stack_->removeWidget(form);
    form->setObjectName(QString());
    // The pages, which get the form now, show at once: no frame shows the
    // splash in between.
    face_ = Face::Pages;
    stack_->setCurrentWidget(child_);
    return form;
}

void SessionGate::showEvent(QShowEvent* event)
{
    ConsumerWidget::showEvent(event);
    awaitFirstFrame();
}

void SessionGate::awaitFirstFrame()
{
    // A frame drawn before the first rebuild shows what the gate replaces
    // (the start's splash), not one of its faces.
    if (!rebuilt_ || !isVisible() || waitingForFrame_ || drawn_)
        return;
    waitingForFrame_ = true;
    afterNextFrame(this, [gate = QPointer<SessionGate>(this)] {
        if (!gate)
            return;
        gate->drawn_ = true;
        listenForLaterStarts();
        gate->scheduleRebuild();
    });
}

void SessionGate::rebuild()
{
    // The face is set below, before any frame can be drawn.
    rebuilt_ = true;
    awaitFirstFrame();
    const auto session = watch(authProvider);
    state::Container* c = container();
    using Online = state::AsyncValue<bool>;
    if (drawn_)
        listen(connectivityProvider, [c](const std::optional<Online>& previous, const Online& next) {
        const auto online = [](const Online& v) { return v.hasValue() && v.value(); };
        if (!online(next) || (previous && online(*previous)))
            return;
        const auto now = c->read(authProvider);
        if (now.hasError() && !now.isLoading())
            c->invalidate(authProvider);
    });

    if (session.isLoading()) {
        if (!known_ && (signIn_ || !keepsSessionCookie(*c))) {
            face_ = Face::SignIn;
            if (!signIn_) {
                signIn_ = new AuthScreen({}, this);
                signIn_->setObjectName(QStringLiteral("firstSignInForm"));
                stack_->addWidget(signIn_);
                gateOfferingItsForm() = this;
            }
            stack_->setCurrentWidget(signIn_);
            return;
        }
        face_ = Face::Splash;
        splash_->makeContents();
        stack_->setCurrentWidget(splash_);
        return;
    }
    if (!known_) {
        // The start is over once this face is on the screen (and what the
        // turn after it drops, a replaced sign-in form, is gone).
        afterNextFrame(this, [] { QTimer::singleShot(0, [] { releaseStartMemory(); }); });
    }
    known_ = true;
    if (gateOfferingItsForm() == this)
        gateOfferingItsForm() = nullptr;
    if (signIn_) {
        // Out of the tree at once: only the router's sign-in page is found.
        // Deleted rather than moved out first, which would restyle the
        // whole form on its way out.
        delete std::exchange(signIn_, nullptr);
    }
    if (const auto failure = unavailable(session)) {
        face_ = Face::Unreachable;
        // Made afresh for each failure: it shows that failure's texts.
        auto* next = new SessionUnreachable(failure->message(), failure->detail(),
                                            [c] { c->invalidate(authProvider); }, this);
        stack_->addWidget(next);
        stack_->setCurrentWidget(next);
        if (unreachable_) {
            stack_->removeWidget(unreachable_);
            unreachable_->deleteLater();
        }
        unreachable_ = next;
        return;
    }
    face_ = Face::Pages;
    if (child_)
        stack_->setCurrentWidget(child_);
}

} // namespace qm
