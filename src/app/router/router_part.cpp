// The router in the root view: the pages are a RouterView on the container's
// router, given the new router on every rebuild (the router is made anew on
// every change of the session value) once the session is known; the deep-link intake starts with the
// root view and ends with it; a sign-in is logged with the link that waits.
#include "app/app_parts.h"
#include "app/app_start.h"
#include "app/router/deep_link_intake.h"
#include "core/router/pending_deep_link_provider.h"
#include "app/router/app_router.h"
#include "app/telmis_app.h"
#include "features/auth/auth_notifier.h"
#include "framework/log/log.h"
#include "framework/routing/router_view.h"

#include <QPointer>

namespace qm {

namespace {

void showRouter(TelmisApp& app)
{
    routing::Router* router = app.watch(routerProvider);
    // No page is built while the session is being checked or cannot be
    // reached (the session gate covers the window then): a page built then
    // would fetch without a session, and its provider would keep that 401
    // for the signed-in pages that follow.
    const SessionPhase phase = sessionPhaseOf(app.watch(authProvider));
    if (phase == SessionPhase::loading || phase == SessionPhase::unavailable)
        router = nullptr;
    auto* view = qobject_cast<routing::RouterView*>(app.pages());
    if (view && view->router() != router)
        view->setRouter(router);
}

void logSignIn(TelmisApp& app)
{
    state::Container* container = app.container();
    app.listen(authProvider, [container](const std::optional<state::AsyncValue<std::optional<User>>>& previous,
                                         const state::AsyncValue<std::optional<User>>& next) {
        const bool had = previous && previous->hasValue() && previous->value().has_value();
        if (!next.hasValue() || !next.value() || had)
            return;
        const std::optional<QString> pending = container->read(pendingDeepLinkProvider);
        log::debug(QStringLiteral("app"),
                   QStringLiteral("auth → logged in; pending=") + pending.value_or(QStringLiteral("null")));
        for (const auto& hook : AppParts::instance().onSignIn)
            hook(*container);
    });
}

void startIntake(TelmisApp& app)
{
    state::Container* container = app.container();
    if (!container)
        return;
    DeepLinkIntake* intake = startDeepLinkIntake(*container, linkSource());
    // Held by the container (which may go first) and ended with the root view.
    QObject::connect(&app, &QObject::destroyed, intake, [intake] { delete intake; });
}

const AppPartRegistration routerPart([](AppParts& parts) {
    parts.pages = [](TelmisApp&) -> QWidget* {
        auto* view = new routing::RouterView;
        view->setObjectName(QStringLiteral("routerView"));
        return view;
    };
    parts.onRebuild.push_back(&showRouter);
    parts.onRebuild.push_back(&logSignIn);
    parts.onInit.push_back(&startIntake);
});

} // namespace

} // namespace qm
