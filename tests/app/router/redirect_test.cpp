/*
 * Checks where an address leads in each session phase, first as a bare rule and then in the app's
 * router. decide() matches an address in a small route tree and returns the rule's decision: a
 * target, if there is one, and whether the pending link is kept, stored or cleared. The router
 * tests work on a real container, where changes to the pending link arrive only once the event
 * loop runs, so they process events before reading it.
 */
#include "app/router/app_redirect.h"
#include "app/router/app_routes.h"
#include "core/router/pending_deep_link_provider.h"
#include "framework/state/container.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace qm;
using namespace qm::routing;
using Pending = RedirectDecision::Pending;

namespace {

// A tree with the locations the rules name, to get real matched locations.
RouteConfig tree()
{
    RouteConfig c;
    c.routes = {Route{"/login", nullptr, {}, {}}, Route{"/shared/whatsapp/:token", nullptr, {}, {}}};
    ShellRoute shell;
    // /boards/12 matches through the nested :id, while /cards/:id stands beside /boards in the
    // same branch. /nowhere matches no route, so its rows show the rules on an unmatched location.
    shell.branches = {Branch{{Route{"/boards", nullptr, {Route{":id", nullptr, {}, {}}}, {}},
                              Route{"/cards/:id", nullptr, {}, {}}},
                             {}}};
    c.shell = std::move(shell);
    return c;
}

RedirectDecision decide(const char* address, SessionPhase phase, const std::optional<QString>& pending)
{
    // The decision only tells what should happen to the pending link; nothing is written here. The
    // temporary tree lives until decideRedirect() has returned, so the matched state may refer to
    // it meanwhile.
    return decideRedirect(matchLocation(tree(), QString::fromUtf8(address)).state, phase, pending);
}

const char* stay = nullptr;

} // namespace

TEST(Redirect, RulesInOrder)
{
    using enum SessionPhase;
    // A null pending means that no link is waiting, and a null to means no redirect. stored is
    // compared only when action is store, so the other rows leave it empty.
    struct Row {
        const char* address;
        SessionPhase phase;
        const char* pending;
        const char* to;
        Pending action;
        const char* stored;
    };
    // A telmis address is translated even while signed out or loading, and an unknown kind or a
    // card without an id falls back to /boards. Signed out, plain /boards is not stored, as
    // sign-in leads there anyway, but /boards?column=3 is, or its query would be lost. A newly
    // requested address replaces an older pending link: /cards/9 over /cards/1 in the failed row.
    const Row rows[] = {
        // 1. telmis addresses, whatever the session
        {"telmis://boards/12?column=7", signedOut, nullptr, "/boards/12?column=7", Pending::keep, ""},
        {"telmis://boards", signedIn, nullptr, "/boards", Pending::keep, ""},
        {"telmis://cards/9", loading, nullptr, "/cards/9", Pending::keep, ""},
        {"telmis://weather/1", signedIn, nullptr, "/boards", Pending::keep, ""},
        {"telmis://cards", signedIn, nullptr, "/boards", Pending::keep, ""},
        // 2. loading: stay, except on /login
        {"/cards/9", loading, nullptr, stay, Pending::keep, ""},
        {"/nowhere", loading, nullptr, stay, Pending::keep, ""},
        {"/login", loading, nullptr, stay, Pending::keep, ""},
        // 3. server unavailable: no redirect at all
        {"/cards/9", unavailable, nullptr, stay, Pending::keep, ""},
        {"/boards", unavailable, "/cards/1", stay, Pending::keep, ""},
        {"/login", unavailable, nullptr, stay, Pending::keep, ""},
        // 4. signed out (or a refused code)
        {"/cards/9", signedOut, nullptr, "/login", Pending::store, "/cards/9"},
        {"/boards/12?column=7", signedOut, nullptr, "/login", Pending::store, "/boards/12?column=7"},
        {"/boards", signedOut, nullptr, "/login", Pending::keep, ""},
        {"/boards?column=3", signedOut, nullptr, "/login", Pending::store, "/boards?column=3"},
        {"/nowhere", signedOut, nullptr, "/login", Pending::store, "/nowhere"},
        {"/cards/9", failed, "/cards/1", "/login", Pending::store, "/cards/9"},
        {"/login", signedOut, nullptr, stay, Pending::keep, ""},
        {"/shared/whatsapp/tok123", signedOut, nullptr, stay, Pending::keep, ""},
        {"/shared/whatsapp/tok123", loading, nullptr, stay, Pending::keep, ""},
        // 5. signed in on /login
        {"/login", signedIn, nullptr, "/boards", Pending::keep, ""},
        {"/login", signedIn, "/cards/9", "/cards/9", Pending::clear, ""},
        {"/login?next=1", signedIn, nullptr, "/boards", Pending::keep, ""},
        // 6. otherwise stay
        {"/boards", signedIn, "/cards/9", stay, Pending::keep, ""},
        {"/cards/9", signedIn, nullptr, stay, Pending::keep, ""},
        {"/nowhere", signedIn, nullptr, stay, Pending::keep, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.address << " phase " << int(r.phase));
        // The null check matters: an optional made straight from a null pointer would hold an
        // empty string and count as a waiting link.
        const auto pending = r.pending ? std::optional<QString>(r.pending) : std::nullopt;
        const RedirectDecision d = decide(r.address, r.phase, pending);
        EXPECT_EQ(d.location, r.to ? std::optional<QString>(r.to) : std::nullopt);
        EXPECT_EQ(d.pending, r.action);
        if (r.action == Pending::store) {
            EXPECT_EQ(d.stored, QString::fromUtf8(r.stored));
        }
    }
}

TEST(AppRouter, SignedOutRequestIsKeptAndOpenedAfterSignIn)
{
    state::Container container;
    auto signedOut = makeAppRouter(SessionPhase::signedOut, container);
    EXPECT_EQ(signedOut->location(), "/login") << "the initial /boards goes to sign-in";
    QCoreApplication::processEvents();
    EXPECT_EQ(container.read(pendingDeepLinkProvider), std::nullopt) << "/boards is not kept";

    signedOut->go("/cards/9");
    EXPECT_EQ(signedOut->location(), "/login");
    EXPECT_EQ(container.read(pendingDeepLinkProvider), std::nullopt) << "written after the redirect, not in it";
    QCoreApplication::processEvents();
    EXPECT_EQ(container.read(pendingDeepLinkProvider), QString("/cards/9"));

    // A signed-in router starting on /login takes the pending link and clears it.
    auto signedIn = makeAppRouter(SessionPhase::signedIn, container);
    // Being signed in is not enough to take the link: the router starts on /boards and leaves
    // /cards/9 waiting. Going to /login hands it out, and the clearing again waits for the event
    // loop.
    EXPECT_EQ(signedIn->location(), "/boards");
    signedIn->go("/login");
    EXPECT_EQ(signedIn->location(), "/cards/9");
    QCoreApplication::processEvents();
    EXPECT_EQ(container.read(pendingDeepLinkProvider), std::nullopt);
}

TEST(AppRouter, ShellHasFiveBranchesAndTooManyRedirectsFail)
{
    const auto branches = shellBranches();
    ASSERT_EQ(branches.size(), 5u);
    const QStringList roots{"/boards", "/chats", "/email", "/notifications", "/more"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(branches[size_t(i)].initialLocation, roots[i]);

    state::Container container;
    RouteConfig config = appRouteConfig(SessionPhase::signedIn, container);
    EXPECT_EQ(config.initialLocation, "/boards");
    EXPECT_EQ(config.redirectLimit, 5);
    // Each redirect gives a new address, /r1, /r2 and so on, so no address repeats and the limit
    // of 5 has to end the chain. hops is captured by reference and must outlive the router.
    int hops = 0;
    config.redirect = [&hops](const RouterState&) -> std::optional<QString> { return QString("/r%1").arg(++hops); };
    Router router(std::move(config));
    EXPECT_TRUE(router.state().error.contains("too many redirects"));
}

TEST(AppRouter, OnlyARouterThatMayShowTheSignedInScreensHasTheShell)
{
    // A container of a test keeps no client, which counts as a kept session.
    struct Case {
        SessionPhase phase;
        bool shell;
        const char* settlesOn;
    };
    // In the unavailable row no redirect applies, so the location stays /boards although the
    // router has no shell. Signed out and failed both end on /login.
    const Case cases[] = {
        {SessionPhase::signedIn, true, "/boards"},
        {SessionPhase::loading, true, "/boards"},
        {SessionPhase::signedOut, false, "/login"},
        {SessionPhase::failed, false, "/login"},
        {SessionPhase::unavailable, false, "/boards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.phase));
        // A container for each row keeps a link left pending in one phase from reaching the next.
        state::Container container;
        auto router = makeAppRouter(c.phase, container);
        EXPECT_EQ(router->config().shell.has_value(), c.shell);
        EXPECT_EQ(router->location(), c.settlesOn);
        // The page of a shared WhatsApp line opens in every phase.
        router->go("/shared/whatsapp/abc");
        EXPECT_EQ(router->location(), "/shared/whatsapp/abc");
        EXPECT_FALSE(router->topEntry().isError());
        QCoreApplication::processEvents();
    }
}
