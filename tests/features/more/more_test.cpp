/*
 * Checks the "more" menu and the workspace switch in three steps: the rules for names, the screen
 * over fixed data, and the switch against a demo server. The screen tests put a fixed user and
 * workspace list into a container of their own and record the locations asked for instead of
 * navigating. The switch tests use the process's root container, which a successful switch
 * replaces. Both fixtures work on the active tenant slug, which outlives a test, so each clears it
 * in TearDown after its containers are gone.
 */
#include "core/api_providers.h"
#include "app/app_container.h"
#include "app/router/app_routes.h"
#include "core/tenant_slug.h"
#include "features/auth/auth_notifier.h"
#include "features/boards/state/boards_provider.h"
#include "features/more/screens/more_screen.h"
#include "features/more/state/workspace_switch.h"
#include "features/more/widgets/menu_row.h"
#include "framework/prefs/preferences.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/fixed_session.h"
#include "support/shots.h"
#include "support/temp_root.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::waitSettled;

namespace {

Workspace ws(const char* slug, const char* name, std::optional<QString> role = std::nullopt)
{
    return Workspace{QString::fromUtf8(slug), QString::fromUtf8(name), std::move(role)};
}

TEST(MoreMenuRules, InitialAndCurrentWorkspaceName)
{
    // Blanks around the name are skipped before the first letter is raised, which works for
    // accented letters too. A name of blanks alone gives "?".
    EXPECT_EQ(menuInitial(QStringLiteral("ana torres")), QStringLiteral("A"));
    EXPECT_EQ(menuInitial(QStringLiteral("  élan ")), QStringLiteral("É"));
    EXPECT_EQ(menuInitial(QStringLiteral("   ")), QStringLiteral("?"));

    WorkspacesState state;
    state.workspaces = {ws("acme", "Acme Ventas"), ws("globex", "Globex Soporte")};
    // The current workspace has the same slug as a listed one but a different name, so the result
    // tells which of the two it was taken from.
    state.current = ws("acme", "Acme (server)");
    struct Case {
        std::optional<QString> active;
        std::optional<QString> name;
    };
    // The active slug is looked up first, or the current workspace's slug when none is active.
    // With "gone" the list has no match, and the current workspace's own name is the fallback.
    const Case cases[] = {
        {QStringLiteral("globex"), QStringLiteral("Globex Soporte")},
        {std::nullopt, QStringLiteral("Acme Ventas")},             // the current one's slug, found in the list
        {QStringLiteral("gone"), QStringLiteral("Acme (server)")}, // no match: the current one's name
    };
    for (const auto& c : cases)
        EXPECT_EQ(currentWorkspaceName(state, c.active), c.name) << c.active.value_or("none").toStdString();
    // With neither a match nor a current workspace there is no name at all, which is different
    // from an empty one.
    state.current.reset();
    EXPECT_EQ(currentWorkspaceName(state, QStringLiteral("gone")), std::nullopt);
}

// Each test calls show() itself, since the user and the workspaces differ. The screen is then read
// through its own accessors, and clicks end up in "opened".
class MoreScreenTest : public ::testing::Test {
protected:
    void show(std::optional<User> user, WorkspacesState workspaces, bool onlyBuiltPages = false)
    {
        // The user is put in place before the container and the screen are built. The argument has
        // been moved from after this, so the wait below asks fixedSessionUser() again.
        qm::test::fixedSessionUser() = std::move(user);
        container = std::make_unique<state::Container>(std::vector<state::Override>{
            qm::test::fixedSession(),
            state::overrideWithValue(workspacesProvider, std::move(workspaces)),
        });
        scope = std::make_unique<state::ProviderScope>(container.get());
        scope->resize(420, 900);
        // Left empty, the function means that no filter is applied to the entries.
        std::function<bool(const QString&)> canOpen;
        if (onlyBuiltPages)
            canOpen = [this](const QString& location) {
                // An entry counts as available when its location matches a route of the signed-in
                // app. The container is used at the time of the call, so it must live as long as
                // the screen.
                return routing::matchLocation(appRouteConfig(SessionPhase::signedIn, *container), location).ok();
            };
        screen = new MoreScreen([this](const QString& location) { opened << location; }, canOpen);
        scope->setChild(screen);
        scope->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scope.get()));
        // The rows and the user's tile are both awaited, but the tile only when there is a user;
        // otherwise the wait could not end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->rows().isEmpty() && (!qm::test::fixedSessionUser() || screen->userTile()); }, 3000));
    }
    QStringList titles() const
    {
        QStringList out;
        for (MenuRow* r : screen->rows())
            out << r->title();
        return out;
    }
    void TearDown() override
    {
        // The screen goes before the container that it reads from.
        scope.reset();
        container.reset();
        waitSettled(setActiveTenantSlug(std::nullopt));
    }

    qm::test::TempAppRoot root;
    std::unique_ptr<state::Container> container;
    std::unique_ptr<state::ProviderScope> scope;
    MoreScreen* screen = nullptr;
    QStringList opened;
};

WorkspacesState twoWorkspaces()
{
    WorkspacesState state;
    // Only the first workspace carries a role, which its row in the sheet shows as the subtitle.
    state.workspaces = {ws("acme", "Acme Ventas", QStringLiteral("admin")), ws("globex", "Globex Soporte")};
    state.current = state.workspaces[0];
    return state;
}

TEST_F(MoreScreenTest, AnAdminSeesEveryEntryTheSwitchAndLogOut)
{
    show(User{"u1", "Ana Torres", "ana@demo.test", QStringLiteral("admin")}, twoWorkspaces());
    EXPECT_EQ(titles(), (QStringList{"WA Sessions", "WA Account", "Listas de difusión", "Users", "Vexa Projects",
                                     "Calendario de demos", "Admin Users", "Meta Ads", "Google Ads", "Profile",
                                     "Tokens de API", "Google Calendar", "Cambiar workspace", "Logout"}));
    EXPECT_EQ(screen->sectionTitles(), (QStringList{"WHATSAPP", "EQUIPO Y PROYECTOS", "PUBLICIDAD", "CUENTA"}));
    qm::test::saveShot(scope.get(), QStringLiteral("more"));
    EXPECT_EQ(screen->avatarLabel()->text(), QStringLiteral("A"));
    EXPECT_EQ(screen->row(QStringLiteral("Cambiar workspace"))->subtitle(), QStringLiteral("Acme Ventas"));
    // This row opens a sheet on the same screen instead of leading to a page, so it has no
    // chevron.
    EXPECT_FALSE(screen->row(QStringLiteral("Cambiar workspace"))->hasChevron());

    screen->row(QStringLiteral("Tokens de API"))->click();
    screen->row(QStringLiteral("WA Account"))->click();
    // The list is compared as a whole, so it checks the order of the clicks and that each one
    // opened a single location.
    EXPECT_EQ(opened, (QStringList{"/settings/api-tokens", "/whatsapp/account"}));
}

// With the app's route tree, entries whose page the app lacks are left out,
// and so is a section left empty.
TEST_F(MoreScreenTest, EntriesWithoutAPageAreLeftOut)
{
    show(User{"u1", "Ana Torres", "ana@demo.test", QStringLiteral("admin")}, twoWorkspaces(), true);
    // The titles and sections equal those of the unfiltered test, so each entry's location matches
    // a route. A route taken out of the tree would make its title disappear here.
    EXPECT_EQ(titles(), (QStringList{"WA Sessions", "WA Account", "Listas de difusión", "Users", "Vexa Projects",
                                     "Calendario de demos", "Admin Users", "Meta Ads", "Google Ads", "Profile",
                                     "Tokens de API", "Google Calendar", "Cambiar workspace", "Logout"}));
    EXPECT_EQ(screen->sectionTitles(), (QStringList{"WHATSAPP", "EQUIPO Y PROYECTOS", "PUBLICIDAD", "CUENTA"}));
}

TEST_F(MoreScreenTest, OtherRolesOneWorkspaceAndANamelessUser)
{
    WorkspacesState one;
    one.workspaces = {ws("acme", "Acme Ventas")};
    // The role is compared with its letter case, so "Admin" gives no admin entry. A single
    // workspace leaves nothing to switch to, and an empty name falls back to the address, hence
    // the initial "Z".
    show(User{"u9", "", "zoe@demo.test", QStringLiteral("Admin")}, one);
    EXPECT_EQ(screen->row(QStringLiteral("Admin Users")), nullptr);  // only exactly "admin"
    EXPECT_EQ(screen->row(QStringLiteral("Cambiar workspace")), nullptr);
    EXPECT_EQ(screen->avatarLabel()->text(), QStringLiteral("Z"));
    EXPECT_EQ(screen->userTile()->accessibleName(), QStringLiteral("zoe@demo.test"));
    static_cast<QAbstractButton*>(screen->userTile())->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("/profile")});
}

TEST_F(MoreScreenTest, TheSheetMarksTheActiveWorkspaceAndAChoiceSwitches)
{
    // The slug is set before the screen is built. The fixed state names acme as current, so the
    // subtitle "Globex Soporte" shows that the active slug takes precedence.
    ASSERT_NO_THROW(waitSettled(setActiveTenantSlug(QStringLiteral("globex"))));
    show(User{"u1", "Ana", "ana@demo.test", std::nullopt}, twoWorkspaces());
    EXPECT_EQ(screen->row(QStringLiteral("Cambiar workspace"))->subtitle(), QStringLiteral("Globex Soporte"));

    screen->row(QStringLiteral("Cambiar workspace"))->click();
    ASSERT_NE(screen->workspaceSheet(), nullptr);
    // The rows are searched inside the sheet and by object name, which keeps the screen's own menu
    // rows out.
    const auto rows = screen->workspaceSheet()->findChildren<MenuRow*>(QStringLiteral("workspaceRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Acme Ventas"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("admin"));
    EXPECT_FALSE(rows[0]->property("active").toBool());
    EXPECT_TRUE(rows[1]->property("active").toBool());
    EXPECT_EQ(rows[1]->icon(), ui::Icon::checkCircle);
    qm::test::saveShot(scope->window(), QStringLiteral("more-workspace-sheet"));

    // Dismissed: nothing changes.
    screen->workspaceSheet()->finish(true);
    // Closing the sheet without a choice must leave the slug alone.
    EXPECT_EQ(activeTenantSlug(), QStringLiteral("globex"));

    screen->showWorkspacePicker();
    // The sheet is asked for anew, because the one opened before has been finished.
    ASSERT_NE(screen->workspaceSheet(), nullptr);
    screen->workspaceSheet()->findChildren<MenuRow*>(QStringLiteral("workspaceRow"))[0]->click();
    // The switch runs on after the click, so the slug is awaited instead of being read at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return activeTenantSlug() == QStringLiteral("acme"); }, 3000));
    // The choice must also reach the stored preferences and not only the value in memory.
    EXPECT_EQ(Preferences::instance().getString(QString::fromLatin1(kActiveTenantSlugKey)), QStringLiteral("acme"));
}

// The switch against the demo server, through the process's root container.
class WorkspaceSwitchTest : public ::testing::Test {
protected:
    WorkspaceSwitchTest() : demo(server, QStringLiteral("ana@demo.test")) {}
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(demo.signedIn());
        ApiClient* client = demo.client();
        PersistentCookieJar* jar = demo.jar();
        // A function that builds the container is handed over, so a new one can be made when the
        // workspace changes. It captures the client and the cookie jar as pointers, so each
        // container built this way shares them.
        AppContainer::start([client, jar] {
            return std::make_unique<state::Container>(std::vector<state::Override>{
                state::overrideWithValue(apiClientProvider, client),
                state::overrideWithValue(cookieJarProvider, jar),
            });
        });
    }
    void TearDown() override
    {
        // The containers hold pointers to the client and jar of "demo", so they are shut down
        // before the fixture's fields are destroyed.
        AppContainer::shutdown();
        waitSettled(setActiveTenantSlug(std::nullopt));
    }
    QStringList boardNames()
    {
        // The container is looked up on each call, so after a switch this asks the new one. A
        // failed load gives an empty list, which matches none of the expected ones.
        const auto settled = waitSettled(AppContainer::current()->future(boards::boardsProvider));
        QStringList out;
        if (settled.index() == 1)
            for (const auto& b : std::get<1>(settled))
                out << b->name;
        return out;
    }

    qm::test::TempAppRoot root;
    // The demo app is constructed from the server, so the server must be declared first; it is
    // also destroyed after it.
    qm::test::DemoServer server;
    qm::test::DemoApp demo;
};

TEST_F(WorkspaceSwitchTest, SwitchingShowsTheOtherWorkspacesBoardsAndKeepsTheCookies)
{
    EXPECT_EQ(boardNames(), (QStringList{"Ventas", "Ingeniería"}));
    // The old container is kept for comparing addresses only; it must not be used once the switch
    // has replaced it.
    state::Container* before = AppContainer::current();
    ASSERT_EQ(waitSettled(switchWorkspace(QStringLiteral("globex"))).index(), 1u);
    EXPECT_NE(AppContainer::current(), before);
    EXPECT_EQ(activeTenantSlug(), QStringLiteral("globex"));
    EXPECT_EQ(boardNames(), QStringList{QStringLiteral("Soporte")});
    // The cookies lie in the shared jar and not in the container, so they are still there after
    // the exchange.
    EXPECT_FALSE(demo.jar()->cookiesForUrl(server.baseUrl()).isEmpty());
}

TEST_F(WorkspaceSwitchTest, ASlugThatCannotBeStoredKeepsTheOldWorkspace)
{
    // Storing a slug first creates the file that is removed below and gives the failed switch an
    // old value to keep.
    ASSERT_EQ(waitSettled(setActiveTenantSlug(QStringLiteral("acme"))).index(), 1u);
    // The store's file becomes a folder: the next write fails.
    const QString file = Preferences::instance().filePath();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    state::Container* before = AppContainer::current();

    const auto settled = waitSettled(switchWorkspace(QStringLiteral("globex")));
    // Alternative 2 of the settled result is the failure. Slug, container and boards are then all
    // unchanged, so a failed write leaves no half-done switch behind.
    ASSERT_EQ(settled.index(), 2u);
    EXPECT_EQ(activeTenantSlug(), QStringLiteral("acme"));
    EXPECT_EQ(AppContainer::current(), before);
    EXPECT_EQ(boardNames(), (QStringList{"Ventas", "Ingeniería"}));
    // The folder has to go, because TearDown writes to the same store when it clears the slug.
    QDir(file).removeRecursively();
}

} // namespace
