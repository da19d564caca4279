/*
 * Checks going back on a router with two shell branches: a nested page pops to its parent, while a
 * branch root stays put and the call returns false.
 */
#include "core/router/go_back.h"
#include "framework/routing/router.h"

#include <gtest/gtest.h>

using namespace qm::routing;

namespace {

RouteConfig config()
{
    RouteConfig c;
    c.initialLocation = "/boards";
    ShellRoute shell;
    shell.branches = {Branch{{Route{"/boards", nullptr, {Route{":id", nullptr, {}, {}}}, {}}, Route{"/cards/:id", nullptr, {}, {}}}, {}},
        Branch{{Route{"/more", nullptr, {}, {}}}, {}}};
    c.shell = std::move(shell);
    return c;
}

} // namespace

TEST(GoBack, PopsElseLeavesALoneCardPageForTheBoardList)
{
    Router r(config());
    r.go("/boards/4");
    EXPECT_TRUE(qm::goBack(r));
    EXPECT_EQ(r.location(), "/boards");
    EXPECT_FALSE(qm::goBack(r));
    EXPECT_EQ(r.location(), "/boards");

    // The card route is a sibling of the board list, so no parent page lies below it to pop to.
    r.go("/cards/9");
    EXPECT_TRUE(qm::goBack(r));
    EXPECT_EQ(r.location(), "/boards");

    r.go("/more");
    EXPECT_FALSE(qm::goBack(r));
    EXPECT_EQ(r.location(), "/more");
}
