/*
 * Checks how the router provider follows the session: first a table of session values and their
 * phases, then one launch link from start to sign-in. The second test holds the session check at a
 * gate, so it can look at the router before the check ends, after it ends signed out, and after a
 * user is set. The provider is read again at each stage, because a session change yields a new
 * router object and the first one is deleted.
 */
#include "app/router/deep_link_intake.h"
#include "app/router/deep_link_source.h"
#include "core/router/pending_deep_link_provider.h"
#include "app/router/app_router.h"
#include "features/auth/auth_notifier.h"
#include "features/auth/session_unavailable.h"

#include "support/settle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

using namespace qm;
using state::AsyncValue;

namespace {

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    // processEvents alone may leave deleteLater deletions waiting when they were posted outside an
    // event loop, so they are sent here; otherwise the pointer to the previous router could still
    // be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

test::Gate g_check;

// The gate comes in by pointer, so the coroutine waits on the test's own gate and not on a copy.
QCoro::Task<std::optional<User>> nobodyOnceOpen(test::Gate* gate)
{
    co_await *gate;
    co_return std::nullopt;
}

// The session check answers "signed out" when the test opens the gate; the
// test then signs in by setting the value, as a verified code does.
class SignedOutSession : public AuthNotifier {
public:
    QCoro::Task<std::optional<User>> build() override { return nobodyOnceOpen(&g_check); }
};

User ana()
{
    return User{"1", "Ana", "ana@demo.test", std::nullopt};
}

} // namespace

TEST(RouterProvider, SessionPhaseOfEveryValue)
{
    using Value = AsyncValue<std::optional<User>>;
    EXPECT_EQ(sessionPhaseOf(Value::loading()), SessionPhase::loading);
    EXPECT_EQ(sessionPhaseOf(Value::data(ana())), SessionPhase::signedIn);
    EXPECT_EQ(sessionPhaseOf(Value::data(std::nullopt)), SessionPhase::signedOut);
    // A reload keeps the user it had, so the phase does not fall back to loading.
    EXPECT_EQ(sessionPhaseOf(Value::data(ana()).asReloading()), SessionPhase::signedIn);
    EXPECT_EQ(sessionPhaseOf(Value::error(std::make_exception_ptr(SessionUnavailable("No se pudo")))),
              SessionPhase::unavailable);
    EXPECT_EQ(sessionPhaseOf(Value::error(std::make_exception_ptr(std::runtime_error("Código incorrecto")))),
              SessionPhase::failed);
}

TEST(RouterProvider, ANewRouterOnEverySessionChangeAndTheLaunchLinkAfterSignIn)
{
    // The mark belongs to no container, so it is cleared before this test's link is taken in.
    DeepLinkIntake::forgetInitialLinkHandled();
    state::Container container({state::overrideWith(authProvider, [] { return std::make_unique<SignedOutSession>(); })});
    DeepLinkSource source({"telmis://boards/12"});
    startDeepLinkIntake(container, &source);

    QPointer<routing::Router> loading = container.read(routerProvider);
    EXPECT_EQ(loading->location(), "/boards") << "no redirect while the session check runs";
    settle();
    g_check.open();
    settle();

    QPointer<routing::Router> signedOut = container.read(routerProvider);
    ASSERT_NE(signedOut.data(), loading.data());
    EXPECT_TRUE(loading.isNull()) << "the previous router goes";
    EXPECT_EQ(signedOut->location(), "/login");
    EXPECT_EQ(container.read(pendingDeepLinkProvider), QString("/boards/12"));

    container.notifier(authProvider).setValue(ana());
    settle();
    routing::Router* signedIn = container.read(routerProvider);
    EXPECT_EQ(signedIn->location(), "/boards/12") << "the pending link replaces /boards right after sign-in";
    EXPECT_EQ(container.read(pendingDeepLinkProvider), std::nullopt);

    // A link stored while signed in is followed at once.
    container.notifier(pendingDeepLinkProvider).set(QString("/cards/9"));
    settle();
    EXPECT_EQ(container.read(routerProvider)->location(), "/cards/9");
}
