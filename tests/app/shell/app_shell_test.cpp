/*
 * Checks the app shell: which tabs show, which one is selected, and when the bar, the build tag
 * and the offline banner are visible. The first tests call the plain rules directly; the later
 * ones drive a real router and shell through a fixture. There the test changes the route, the
 * unread count or the network kinds, lets queued events run, and then reads the widgets. Branch
 * numbers and tab positions differ when there is no mailbox, so many checks look at both.
 */
#include "features/email/state/email_addresses_provider.h"
#include "features/notifications/state/unread_count_provider.h"
#include "framework/routing/router_view.h"
#include "framework/state/provider_scope.h"
#include "shared/connectivity/connectivity_provider.h"
#include "app/shell/app_shell.h"
#include "app/shell/navigation_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace qm;
using namespace qm::routing;

TEST(AppShellRules, VisibleBranchesAndSelection)
{
    // Branch 2 is the e-mail branch and drops out without a mailbox; the others keep their
    // numbers, which leaves a gap.
    EXPECT_EQ(visibleBranches(false), (QList<int>{0, 1, 3, 4}));
    EXPECT_EQ(visibleBranches(true), (QList<int>{0, 1, 2, 3, 4}));
    struct Row {
        bool email;
        int current;
        int tab;
    };
    // The tab is the position of the branch in the visible list: without e-mail the list is 0, 1,
    // 3, 4, so branch 3 is tab 2. Branch 2 is not in that list and falls back to tab 0.
    const Row rows[] = {
        {false, 0, 0}, {false, 1, 1}, {false, 2, 0}, {false, 3, 2}, {false, 4, 3},
        {true, 2, 2}, {true, 3, 3}, {true, 4, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.email << " " << r.current);
        EXPECT_EQ(selectedTab(visibleBranches(r.email), r.current), r.tab);
    }
}

TEST(AppShellRules, BarOnlyOnBranchRootsAndTagPlace)
{
    for (const char* path : {"/boards", "/chats", "/email", "/notifications", "/more"})
        EXPECT_TRUE(isBranchRootPath(path)) << path;
    // A path below a root does not count as a root, and neither does the empty path or a bare
    // slash.
    for (const char* path : {"/boards/12", "/cards/9", "/chats/a@b", "/settings/api-tokens", "/users", "", "/"})
        EXPECT_FALSE(isBranchRootPath(path)) << path;
    // The values fit the inset less 4 from 20 upwards (34 gives 30, 20 gives 16) and a fixed 2
    // below that; 19 and 20 pin the edge.
    EXPECT_EQ(buildTagBottom(34), 30);
    EXPECT_EQ(buildTagBottom(20), 16);
    EXPECT_EQ(buildTagBottom(19), 2);
    EXPECT_EQ(buildTagBottom(0), 2);
}

TEST(Connectivity, AnyKindButNoneMeansANetwork)
{
    // An empty list counts as no network, the same as a list that holds nothing but none.
    EXPECT_FALSE(hasNetwork({}));
    EXPECT_FALSE(hasNetwork({"none"}));
    EXPECT_FALSE(hasNetwork({"none", "none"}));
    EXPECT_TRUE(hasNetwork({"none", "wifi"}));
    EXPECT_TRUE(hasNetwork({"ethernet"}));
    EXPECT_TRUE(hasNetwork({"other"}));
}

TEST(Connectivity, ThePlatformMonitorSendsAFirstNotice)
{
    ConnectivityMonitor monitor;
    QStringList first;
    QObject::connect(&monitor, &ConnectivityMonitor::changed, [&first](const QStringList& k) { first = k; });
    monitor.start();
    EXPECT_FALSE(monitor.kinds().has_value()) << "the first notice comes on the next turn";
    // Runs the event loop until the notice arrives, since start does not send it itself.
    QTRY_VERIFY(!first.isEmpty());
    EXPECT_EQ(*monitor.kinds(), first);
}

namespace {

class CountNotifier : public state::Notifier<int> {
public:
    int build() override { return 0; }
    void set(int n) { setState(n); }
};
// The fixture's unread count watches this provider, so setting a number here reaches the badge the
// way a real change would.
const state::NotifierProvider<CountNotifier> testUnreadProvider{"testUnreadProvider"};

QWidget* page(const RouterState& s)
{
    auto* label = new QLabel(s.location);
    label->setObjectName(QStringLiteral("page"));
    return label;
}

// The order of the branches gives their numbers, 0 for /boards to 4 for /more, and must agree with
// visibleBranches. Boards alone has a child route, so /boards/12 is a deeper page that still
// belongs to branch 0.
RouteConfig shellConfig()
{
    RouteConfig c;
    c.initialLocation = "/boards";
    ShellRoute shell;
    shell.branches = {
        Branch{{Route{"/boards", page, {Route{":id", page, {}, {}}}, {}}}, {}},
        Branch{{Route{"/chats", page, {}, {}}}, {}},
        Branch{{Route{"/email", page, {}, {}}}, {}},
        Branch{{Route{"/notifications", page, {}, {}}}, {}},
        Branch{{Route{"/more", page, {}, {}}}, {}},
    };
    shell.builder = [](Router& router, QWidget* area) -> QWidget* { return new AppShell(&router, area); };
    c.shell = std::move(shell);
    return c;
}

// A real router, view and shell under a container whose mailbox list, unread
// count and connectivity notices the test decides.
struct ShellFixture {
    explicit ShellFixture(QList<EmailAddress> mailboxes)
        : container({
              state::overrideWithValue(connectivityMonitorProvider, &monitor),
              state::overrideWithValue(emailAddressesProvider, std::move(mailboxes)),
              state::overrideWith(unreadCountProvider, [](state::Ref& ref) { return ref.watch(testUnreadProvider); }),
          })
        , scope(&container)
        , router(shellConfig())
    {
        auto* view = new RouterView;
        scope.setChild(view);
        view->setRouter(&router);
        scope.resize(480, 640);
        scope.show();
        settle();
        shell = qobject_cast<AppShell*>(view->shellWidget());
    }
    // The router is declared after the scope and so is destroyed before it. Taking the view out
    // first keeps it from outliving, inside the scope, the router it was given.
    ~ShellFixture() { scope.setChild(nullptr); }

    // The second pass handles events that the first one posted.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void tap(const QString& label)
    {
        // This is the position in the bar, not the branch number. A missing label gives -1, and
        // the assertion then leaves tap but not the test that called it.
        const int tab = int(shell->bar()->labels().indexOf(label));
        ASSERT_GE(tab, 0) << label.toStdString();
        QTest::mouseClick(shell->bar(), Qt::LeftButton, {}, shell->bar()->tabRect(tab).center());
        settle();
    }

    // The container's override holds the address of this monitor, and the scope that of the
    // container. Keep this order, so that destruction runs from the user to what it uses.
    ConnectivityMonitor monitor{ConnectivityMonitor::Source::manual};
    state::Container container;
    state::ProviderScope scope;
    Router router;
    AppShell* shell = nullptr;
};

EmailAddress mailbox()
{
    EmailAddress a;
    a.id = "1";
    a.address = "ana@demo.test";
    return a;
}

} // namespace

TEST(AppShell, FourTabsWithoutAMailboxAndTabsGoToTheirBranch)
{
    ShellFixture f({});
    ASSERT_NE(f.shell, nullptr);
    EXPECT_EQ(f.shell->bar()->labels(), (QStringList{"Boards", "Chats", "Notifs", "Más"}));
    f.tap("Notifs");
    // The tap lands on tab 2, yet the router goes to branch 3, because the hidden e-mail branch
    // keeps its number.
    EXPECT_EQ(f.router.currentBranch(), 3);
    EXPECT_EQ(f.router.location(), "/notifications");
    EXPECT_EQ(f.shell->bar()->selected(), 2);
    f.tap("Más");
    EXPECT_EQ(f.router.currentBranch(), 4);

    // A link into the hidden e-mail branch: the first tab shows as selected.
    f.router.go("/email");
    f.settle();
    EXPECT_EQ(f.router.currentBranch(), 2);
    EXPECT_EQ(f.shell->bar()->selected(), 0);
}

TEST(AppShell, FiveTabsWithAMailbox)
{
    ShellFixture f({mailbox()});
    EXPECT_EQ(f.shell->bar()->labels(), (QStringList{"Boards", "Chats", "Correo", "Notifs", "Más"}));
    f.tap("Notifs");
    EXPECT_EQ(f.router.currentBranch(), 3);
    EXPECT_EQ(f.shell->bar()->selected(), 3);
}

TEST(AppShell, UnreadBadge)
{
    ShellFixture f({});
    // Position among the four tabs shown without a mailbox, not the branch number 3.
    const int notifs = 2;
    // A count of 0 gives an empty text, both at the start and after the count has come back from
    // 120.
    EXPECT_EQ(f.shell->bar()->badgeText(notifs), "");
    f.container.notifier(testUnreadProvider).set(120);
    f.settle();
    EXPECT_EQ(f.shell->bar()->badgeText(notifs), "120");
    f.container.notifier(testUnreadProvider).set(0);
    f.settle();
    EXPECT_EQ(f.shell->bar()->badgeText(notifs), "");
}

TEST(AppShell, BarAndTagOnlyOnBranchRoots)
{
    ShellFixture f({});
    EXPECT_TRUE(f.shell->bar()->isVisible());
    EXPECT_TRUE(f.shell->buildTag()->isVisible());
    EXPECT_EQ(f.shell->buildTag()->text(), "v1.0.2-win-3");
    EXPECT_TRUE(f.shell->buildTag()->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QWidget* bottom = f.shell->bar()->parentWidget();
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a parent 60 high
    // with the tag's last row at 57, the gap is 60 - 57 - 1 = 2. That matches buildTagBottom(0).
    EXPECT_EQ(bottom->height() - f.shell->buildTag()->geometry().bottom() - 1, 2);

    f.router.go("/boards/12");
    f.settle();
    EXPECT_FALSE(f.shell->bar()->isVisible());
    EXPECT_FALSE(f.shell->buildTag()->isVisible());

    // The query does not count as part of the path, so this is still the root of the boards
    // branch.
    f.router.go("/boards?column=3");
    f.settle();
    EXPECT_TRUE(f.shell->bar()->isVisible());
}

TEST(AppShell, OfflineBannerFollowsConnectivity)
{
    ShellFixture f({});
    EXPECT_FALSE(f.shell->banner()->isVisible()) << "no banner before the first notice";
    f.monitor.report({"none"});
    f.settle();
    EXPECT_TRUE(f.shell->banner()->isVisible());
    EXPECT_EQ(f.shell->banner()->text(), "No internet connection");

    f.router.go("/boards/12");  // deeper pages keep the banner
    f.settle();
    EXPECT_TRUE(f.shell->banner()->isVisible());

    // One real kind is enough to take the banner away, even beside a none.
    f.monitor.report({"none", "wifi"});
    f.settle();
    EXPECT_FALSE(f.shell->banner()->isVisible());
}

TEST(AppShell, TabsKeepEachBranchsPage)
{
    ShellFixture f({});
    f.router.go("/boards/12");
    f.settle();
    f.router.switchBranch(1);
    f.settle();
    EXPECT_EQ(f.router.location(), "/chats");
    f.tap("Boards");  // back to the page left open in the boards branch...
    EXPECT_EQ(f.router.location(), "/boards/12");
    f.router.go("/boards/12");
    f.settle();
    // Branch 0 is already current here, so switching to it goes to its root; coming from branch 1,
    // the same switch restored /boards/12.
    f.router.switchBranch(0);  // ...and the current branch's tab returns to its root
    f.settle();
    EXPECT_EQ(f.router.location(), "/boards");
}
