/*
 * Drives a Router through go, push, switchBranch and pop and reads back its stacks, with no view
 * attached. There are two levels: a root stack, in which the shell is one entry, and a stack for
 * each branch inside the shell. Page ids tell whether an entry was kept or made anew. Some tests
 * add a redirect function and record which locations it is asked about.
 */
#include "framework/routing/router.h"

#include "leaf.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace qm::routing;
using qm::routing::test::leaf;

namespace {

RouteConfig shellConfig()
{
    RouteConfig c;
    c.initialLocation = "/boards";
    c.routes = {leaf("/login")};
    ShellRoute shell;
    shell.branches = {
        Branch{{leaf("/boards", {leaf(":id", {leaf("members")})}), leaf("/cards/:id")}, {}},
        Branch{{leaf("/chats", {leaf(":jid")})}, {}},
        Branch{{leaf("/email", {leaf("compose")})}, {}},
        Branch{{}, "/more"},  // a branch whose root page has no route
    };
    c.shell = std::move(shell);
    return c;
}

// Writes a stack as text, bottom first. The shell's pages are in its branches, so its own entry is
// shown as a fixed mark instead of a location.
QStringList locations(const std::vector<PageEntry>& pages)
{
    QStringList out;
    for (const PageEntry& p : pages)
        out << (p.shell ? QStringLiteral("<shell>") : p.state.matchedLocation);
    return out;
}

} // namespace

TEST(Router, GoBuildsTheStackOfTheMatchedRouteAndItsParents)
{
    Router r(shellConfig());
    EXPECT_TRUE(r.shellShown());
    EXPECT_EQ(locations(r.branch(0).pages), QStringList{"/boards"});
    const quint64 listId = r.branch(0).pages[0].id;

    r.go("/boards/12/members");
    EXPECT_EQ(locations(r.branch(0).pages), (QStringList{"/boards", "/boards/12", "/boards/12/members"}));
    EXPECT_EQ(r.branch(0).pages[0].id, listId) << "the page already there is kept";
    EXPECT_EQ(r.location(), "/boards/12/members");
    EXPECT_EQ(r.state().pathParam("id"), "12");
    EXPECT_TRUE(r.canPop());

    EXPECT_TRUE(r.pop());
    EXPECT_EQ(r.location(), "/boards/12");
    EXPECT_TRUE(r.pop());
    EXPECT_FALSE(r.canPop());
    // The last page of the stack cannot be popped: pop reports false and changes nothing.
    EXPECT_FALSE(r.pop());
    EXPECT_EQ(r.location(), "/boards");
    EXPECT_EQ(r.branch(0).pages[0].id, listId);
}

TEST(Router, BranchesKeepTheirStacksAndAreBuiltWhenFirstShown)
{
    Router r(shellConfig());
    EXPECT_TRUE(r.branch(0).built);
    EXPECT_FALSE(r.branch(1).built);
    EXPECT_FALSE(r.branch(2).built);

    r.go("/boards/12");
    r.switchBranch(1);
    EXPECT_TRUE(r.branch(1).built);
    EXPECT_FALSE(r.branch(2).built);
    EXPECT_EQ(r.currentBranch(), 1);
    EXPECT_EQ(r.location(), "/chats");
    r.go("/chats/a%40b");
    EXPECT_EQ(r.state().pathParam("jid"), "a@b");

    r.switchBranch(0);
    EXPECT_EQ(r.location(), "/boards/12") << "another branch shows the page it showed last";
    r.switchBranch(1);
    EXPECT_EQ(r.location(), "/chats/a%40b");

    // The same call as above, but branch 1 is already current, so it drops /chats/a%40b instead of
    // restoring it.
    r.switchBranch(1);
    EXPECT_EQ(r.location(), "/chats") << "the current branch goes back to its root page";
    EXPECT_EQ(locations(r.branch(1).pages), QStringList{"/chats"});
    EXPECT_EQ(locations(r.branch(0).pages), (QStringList{"/boards", "/boards/12"}));
}

TEST(Router, PushPutsOnePageOverTheCurrentOneWithItsExtra)
{
    Router r(shellConfig());
    r.switchBranch(2);
    // /cards/:id is declared under branch 0, yet push stays on the current branch; go takes the
    // branch from the match.
    r.push("/cards/9", QVariant::fromValue(QStringLiteral("from notifications")));
    EXPECT_EQ(r.currentBranch(), 2) << "the page goes on the branch the user is in";
    EXPECT_EQ(locations(r.branch(2).pages), (QStringList{"/email", "/cards/9"}));
    EXPECT_EQ(r.state().extra.toString(), "from notifications");
    EXPECT_EQ(r.state().pathParam("id"), "9");

    // /login lies outside the shell, so it covers the shell on the root stack rather than joining
    // branch 2. The first pop uncovers the shell, the second removes /cards/9.
    r.push("/login");
    EXPECT_EQ(locations(r.rootStack()), (QStringList{"<shell>", "/login"}));
    EXPECT_FALSE(r.shellShown());
    EXPECT_TRUE(r.pop());
    EXPECT_TRUE(r.pop());
    EXPECT_EQ(r.location(), "/email");
    EXPECT_FALSE(r.pop());
}

TEST(Router, GoingOutsideTheShellDropsItsStacks)
{
    Router r(shellConfig());
    r.go("/boards/1");
    // Unlike push, go replaces the root stack, so the shell entry and the pages of its branches
    // are lost. Going to /chats afterwards builds branch 1 but not branch 0.
    r.go("/login");
    EXPECT_EQ(locations(r.rootStack()), QStringList{"/login"});
    EXPECT_FALSE(r.branch(0).built);
    r.go("/chats");
    EXPECT_TRUE(r.shellShown());
    EXPECT_FALSE(r.branch(0).built);
    EXPECT_EQ(r.currentBranch(), 1);
}

TEST(Router, AnUnknownLocationShowsTheErrorPage)
{
    Router r(shellConfig());
    QSignalSpy changed(&r, &Router::changed);
    r.go("/nowhere");
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(r.rootStack().size(), 1u);
    EXPECT_TRUE(r.topEntry().isError());
    EXPECT_EQ(r.state().error, "no route for location: /nowhere");

    r.go("/boards");
    r.push("/boards/%zz");
    EXPECT_TRUE(r.topEntry().isError());
    EXPECT_TRUE(r.pop());
    EXPECT_EQ(r.location(), "/boards");
}

TEST(Router, ABranchRootWithoutARouteShowsTheErrorInsideTheShell)
{
    Router r(shellConfig());
    r.go("/boards/12");
    const quint64 boardId = r.branch(0).pages.back().id;
    // The location comes from the branch's own "/more", which no route matches. The error goes
    // into the branch and not the root stack, so the shell remains.
    r.switchBranch(3);
    EXPECT_TRUE(r.shellShown()) << "the tabs stay";
    EXPECT_EQ(r.currentBranch(), 3);
    EXPECT_TRUE(r.topEntry().isError());
    EXPECT_EQ(r.location(), "/more");
    EXPECT_EQ(r.state().error, "no route for location: /more");

    r.switchBranch(0);
    EXPECT_EQ(r.location(), "/boards/12");
    EXPECT_EQ(r.branch(0).pages.back().id, boardId) << "the other branches keep their pages";
}

TEST(Router, RedirectsAreAppliedInOrderUpToTheLimit)
{
    struct Row {
        int hops;         // the redirect sends /hop/0 -> /hop/1 -> ... -> /hop/<hops>
        bool reachesEnd;
    };
    for (const Row row : {Row{1, true}, Row{5, true}, Row{6, false}}) {
        SCOPED_TRACE(row.hops);
        RouteConfig c;
        c.initialLocation = "/hop/0";
        c.routes = {leaf("/hop/:n")};
        QStringList seen;
        c.redirect = [&seen, hops = row.hops](const RouterState& s) -> std::optional<QString> {
            seen << s.location;
            const int n = s.pathParam("n").toInt();
            if (n < hops)
                return QStringLiteral("/hop/%1").arg(n + 1);
            return std::nullopt;
        };
        // Construction already applies the redirect to the initial location, so no go is needed.
        // With 5 hops it is asked about /hop/0 to /hop/5, six calls, and the last returns nothing;
        // with 6 hops the sixth call asks for /hop/6 and is refused.
        Router r(c);
        if (row.reachesEnd) {
            EXPECT_EQ(r.location(), QStringLiteral("/hop/%1").arg(row.hops));
            EXPECT_EQ(seen.size(), row.hops + 1);
            EXPECT_EQ(seen.first(), "/hop/0");
        } else {
            EXPECT_TRUE(r.topEntry().isError());
            EXPECT_TRUE(r.state().error.startsWith("too many redirects")) << r.state().error.toStdString();
            EXPECT_EQ(seen.size(), 6) << "five redirects, then the sixth is refused";
        }
    }
}

TEST(Router, ARedirectLoopIsAnError)
{
    RouteConfig c;
    c.initialLocation = "/a";
    c.routes = {leaf("/a"), leaf("/b")};
    c.redirect = [](const RouterState& s) -> std::optional<QString> {
        // /a leads to /b and /b back to /a, so a location repeats before the limit is reached and
        // gets its own error.
        return s.matchedLocation == "/a" ? QStringLiteral("/b") : QStringLiteral("/a");
    };
    Router r(c);
    EXPECT_TRUE(r.state().error.startsWith("redirect loop detected")) << r.state().error.toStdString();
}

TEST(Router, TheRedirectSeesUnmatchedAddressesAndTheMatchedLocation)
{
    RouteConfig c = shellConfig();
    std::vector<std::pair<QString, QString>> seen;  // location, matched location
    c.redirect = [&seen](const RouterState& s) -> std::optional<QString> {
        seen.emplace_back(s.location, s.matchedLocation);
        // The address below has /12 as its path, so mid(1) gives 12 and the target is /boards/12.
        // The query is not copied, which is why the final location has none.
        if (s.uri.scheme() == "telmis")
            return QStringLiteral("/boards/") + s.uri.path().mid(1);
        return std::nullopt;
    };
    Router r(c);
    // Building the router already asked about /boards; clearing leaves just the calls made by go.
    seen.clear();
    r.go("telmis://boards/12?column=3", QVariant(5));
    EXPECT_EQ(r.location(), "/boards/12");
    EXPECT_EQ(r.state().extra.toInt(), 5);
    // Asked once for the address as given and once for the target, since a target may itself be
    // redirected.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, QString());
    EXPECT_EQ(seen[1], (std::pair<QString, QString>{"/boards/12", "/boards/12"}));
}

TEST(Router, APageKeptUnderADeeperOneKeepsItsQuery)
{
    Router r(shellConfig());
    r.go("/boards/12?column=7");
    const quint64 boardId = r.topEntry().id;
    r.go("/boards/12/members");
    // The new location has no query, but the entry for its parent /boards/12 is reused with the
    // query it had. The last go names that path as its own target with another query, so there the
    // entry is replaced.
    EXPECT_EQ(r.branch(0).pages[1].id, boardId);
    r.pop();
    EXPECT_EQ(r.location(), "/boards/12?column=7");
    r.go("/boards/12?column=8");
    EXPECT_NE(r.topEntry().id, boardId) << "another query builds the page anew";
}
