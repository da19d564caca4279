/*
 * Builds the router from the session and ties it to deep links. A change of the watched session
 * value leads to a new router, whose phase is fixed when it is made. The intake's listener hears
 * of that new router and, with a user signed in, has the pending link opened on it.
 */
#include "app/router/app_router.h"

#include "app/router/app_routes.h"
#include "app/router/deep_link_intake.h"
#include "features/auth/auth_notifier.h"
#include "features/auth/session_unavailable.h"

#include <QPointer>

namespace qm {

SessionPhase sessionPhaseOf(const state::AsyncValue<std::optional<User>>& session)
{
    if (session.hasValue())
        return session.value() ? SessionPhase::signedIn : SessionPhase::signedOut;
    if (session.hasError()) {
        try {
            // The failure is thrown again to tell its type; whatever is not SessionUnavailable
            // counts as failed.
            session.rethrowError();
        } catch (const SessionUnavailable&) {
            return SessionPhase::unavailable;
        } catch (...) {
        }
        return SessionPhase::failed;
    }
    return SessionPhase::loading;
}

routing::Router* buildRouter(state::Ref& ref)
{
    const SessionPhase phase = sessionPhaseOf(ref.watch(authProvider));
    routing::Router* router = makeAppRouter(phase, *ref.container()).release();
    // Views hold it by a guarded pointer; it goes once the current task ends.
    ref.onDispose([router] { router->deleteLater(); });
    return router;
}

namespace {

const bool routerBuilderInstalled = (installRouterBuilder(&buildRouter), true);

} // namespace

DeepLinkIntake* startDeepLinkIntake(state::Container& container, DeepLinkSource* source)
{
    state::Container* c = &container;
    auto* intake = new DeepLinkIntake(container, source,
        DeepLinkIntake::Session{
            [c] { return sessionPhaseOf(c->read(authProvider)) == SessionPhase::signedIn; },
            [c] { return c->read(routerProvider); },
        },
        container.context());
    intake->start();
    // The new router of a session that got a user takes the pending link.
    QPointer<DeepLinkIntake> guard(intake);
    // The destroyed handler below shares ownership of this subscription, so it outlives the
    // function and is closed with the intake.
    auto subscription = std::make_shared<state::Subscription>(container.listen(routerProvider,
        [guard, c](const std::optional<routing::Router*>&, routing::Router* const&) {
            // Routers built while nobody is signed in arrive here too and must leave the pending
            // link stored.
            if (guard && sessionPhaseOf(c->read(authProvider)) == SessionPhase::signedIn)
                guard->consumePendingDeepLink();
        }));
    QObject::connect(intake, &QObject::destroyed, [subscription] { subscription->close(); });
    return intake;
}

} // namespace qm
