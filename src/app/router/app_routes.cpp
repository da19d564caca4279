#include "app/router/app_routes.h"

#include "app/session_gate.h"

#include "core/features_library.h"
#include "core/root_container.h"
#include "core/router/pending_deep_link_provider.h"
#include "core/router/router_provider.h"
#include "features/auth/auth_screen.h"
#include "framework/routing/router_view.h"

#include <QTimer>

namespace qm {

using routing::Route;

namespace {

// What a page of the signed-in screens shows when their library cannot be
// loaded: the router's error page, with the reason and what to do.
QWidget* featuresMissingPage(const routing::RouterState& state, const QString& reason, routing::Router* router)
{
    routing::RouterState shown = state;
    shown.error = QStringLiteral("No se pudieron cargar las pantallas de la aplicación (%1). "
                                 "Vuelve a instalar Quelmar.").arg(reason);
    return routing::RouterView::defaultErrorPage(shown, router);
}

QWidget* sharedSessionPage(const routing::RouterState& state)
{
    QString error;
    if (const SignedInFeatures* features = signedInFeatures(&error))
        return features->sharedSessionPage(state);
    state::Container* c = RootContainer::current();
    return featuresMissingPage(state, error, c ? c->read(routerProvider) : nullptr);
}

} // namespace

std::vector<Route> topLevelRoutes()
{
    // Outside the shell: "/login" (its page fades over 300 ms) and
    // "/shared/whatsapp/:token", which opens without sign-in (its page comes
    // from the signed-in screens' library, loaded when it is first opened). A
    // verified code changes the session, which rebuilds the router; its
    // redirect then leaves "/login" for "/boards".
    std::vector<Route> routes;
    Route login;
    login.path = QStringLiteral("/login");
    login.builder = [](const routing::RouterState&) -> QWidget* {
        if (QWidget* shown = SessionGate::takeFirstSignInForm())
            return shown;
        return new AuthScreen;
    };
    login.transition = routing::Transition::fade(300);
    routes.push_back(std::move(login));
    Route shared;
    shared.path = QStringLiteral("/shared/whatsapp/:token");
    shared.builder = &sharedSessionPage;
    routes.push_back(std::move(shared));
    return routes;
}

namespace {

// Applies the redirect's write to the pending deep link after the current
// task, so the redirect itself never changes state while it is asked.
void applyLater(state::Container& container, RedirectDecision decision)
{
    if (decision.pending == RedirectDecision::Pending::keep)
        return;
    QTimer::singleShot(0, container.context(), [c = &container, decision] {
        auto& pending = c->notifier(pendingDeepLinkProvider);
        if (decision.pending == RedirectDecision::Pending::store)
            pending.set(decision.stored);
        else
            pending.clear();
    });
}

} // namespace

routing::RouteConfig appRouteConfig(SessionPhase phase, state::Container& container)
{
    routing::RouteConfig config;
    config.initialLocation = QStringLiteral("/boards");
    config.redirectLimit = 5;
    config.routes = topLevelRoutes();
    state::Container* c = &container;
    // The shell and its branches are the signed-in screens: a router that
    // may show them (signed in, or checking a session that the device keeps
    // a cookie for, so that the boards list's request runs beside the check)
    // loads their library first. Any other router sends every address but
    // "/login" and "/shared/..." to "/login" by its path, which needs none of
    // them.
    const bool mayShowSignedIn = phase == SessionPhase::signedIn
                                 || (phase == SessionPhase::loading && keepsSessionCookie(container));
    QString error;
    const SignedInFeatures* features = mayShowSignedIn ? signedInFeatures(&error) : nullptr;
    if (features) {
        routing::ShellRoute shell;
        shell.branches = features->shellBranches();
        shell.builder = features->shell;
        shell.branchFadeMs = 200;
        config.shell = std::move(shell);
    } else if (mayShowSignedIn) {
        // Every page of the shell is then this router's error page.
        config.errorBuilder = [c, error](const routing::RouterState& s) -> QWidget* {
            return featuresMissingPage(s, error, c->read(routerProvider));
        };
    }
    config.redirect = [phase, c](const routing::RouterState& s) -> std::optional<QString> {
        const RedirectDecision d = decideRedirect(s, phase, c->read(pendingDeepLinkProvider));
        applyLater(*c, d);
        return d.location;
    };
    return config;
}

std::unique_ptr<routing::Router> makeAppRouter(SessionPhase phase, state::Container& container)
{
    return std::make_unique<routing::Router>(appRouteConfig(phase, container));
}

} // namespace qm
