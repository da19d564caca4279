// The root view against the demo workspace server: the router's pages for
// the session of the container, the launching link followed after the
// session check, the back shortcut, and the session's theme mode.
#include "app/app_container.h"
#include "app/app_start.h"
#include "core/cookie_jar.h"
#include "app/router/deep_link_intake.h"
#include "app/telmis_app.h"
#include "features/auth/auth_screen.h"
#include "features/boards/screens/board_detail_screen.h"
#include "framework/log/log.h"
#include "framework/paths/app_paths.h"
#include "framework/routing/router_view.h"
#include "shared/theme/theme.h"
#include "shared/theme/theme_mode_provider.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>
#include <QVBoxLayout>

using qm::AppContainer;
using qm::test::waitSettled;

namespace {

// Turns a task that yields nothing into one that yields true when it has finished, so start() has
// a value to pass through waitSettled. The task is taken by value, which keeps it alive in the
// coroutine's frame for as long as the wait lasts.
QCoro::Task<bool> completed(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

class RootViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static call: the mark belongs to the process and not to this fixture, so a launch link
        // followed in one test would otherwise still count as handled in the next.
        qm::DeepLinkIntake::forgetInitialLinkHandled();
        host.setLayout(new QVBoxLayout);
        host.resize(1100, 700);
        host.show();
    }
    // Runs before the fixture's members are destroyed, so the application stops while its host
    // widget and the demo server still exist.
    void TearDown() override { qm::stopApplication(); }

    // Leaves the session cookie of `email` where the application's jar is
    // found at start-up, as after an earlier sign-in.
    void keepSessionOf(const QString& email)
    {
        QNetworkCookie cookie = server.signIn(email);
        // A failed ASSERT leaves just this helper, and the calling test goes on without a session.
        ASSERT_FALSE(cookie.name().isEmpty());
        // The cookie is put into the jar by hand, with no request address from which a missing
        // domain or path could be taken, so both are filled in here.
        if (cookie.domain().isEmpty())
            cookie.setDomain(server.baseUrl().host());
        if (cookie.path().isEmpty())
            cookie.setPath(QStringLiteral("/"));
        QString failure;
        auto jar = qm::PersistentCookieJar::open(qm::paths::documents() + QStringLiteral("/.cookies"), &failure);
        ASSERT_TRUE(jar) << failure.toStdString();
        ASSERT_TRUE(jar->insertCookie(cookie));
    }
    // Returns when the start-up task has ended. The router may still be on its way to a page then,
    // which is why the tests poll location() afterwards.
    void start(QStringList more = {})
    {
        qm::StartOptions options;
        // Extra arguments follow the server's address, so a launch link stands last, as it would
        // on a command line.
        options.arguments = QStringList{QStringLiteral("--server"), server.baseUrl().toString()} + more;
        options.host = &host;
        waitSettled(completed(qm::startApplication(std::move(options))));
    }
    // Null while the application's view is not an AppRoot, so tests assert it before they go on to
    // the pages.
    qm::TelmisApp* app() const
    {
        auto* root = qobject_cast<qm::AppRoot*>(qm::applicationView());
        return root ? root->app() : nullptr;
    }
    qm::routing::RouterView* routerView() const
    {
        return app() ? qobject_cast<qm::routing::RouterView*>(app()->pages()) : nullptr;
    }
    // Gives an empty string while there is no view or router, so a polling condition can call it
    // at any moment of the start.
    QString location() const
    {
        auto* view = routerView();
        return view && view->router() ? view->router()->location() : QString();
    }
    QColor window() const { return QApplication::palette().color(QPalette::Window); }

    // Members are destroyed in reverse order: the host goes first, then the server, and the
    // temporary root last.
    qm::test::TempAppRoot root;
    qm::test::DemoServer server;
    QWidget host;
};

// The link's host becomes the first part of the route and its query is kept: boards, b1 and
// column=c2 end up as /boards/b1?column=c2.
TEST_F(RootViewTest, ASignedInStartOpensTheLaunchLinksBoardAndGoesBackToTheList)
{
    ASSERT_TRUE(server.isRunning());
    keepSessionOf(QStringLiteral("bruno@demo.test"));
    // Has to exist before start(), because the lines checked below are written while the
    // application starts.
    qm::log::Capture lines;
    start({QStringLiteral("telmis://boards/b1?column=c2")});
    ASSERT_TRUE(app());

    ASSERT_TRUE(QTest::qWaitFor([&] { return location() == QStringLiteral("/boards/b1?column=c2"); }, 10000))
        << location().toStdString();
    // Looks the page up anew at each call, since navigation replaces it; the result is null when
    // another kind of page is showing.
    auto screen = [&] { return qobject_cast<qm::BoardDetailScreen*>(routerView()->currentPage()); };
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->id(), QStringLiteral("b1"));
    // The route is reached before the board is loaded, and view() stays null until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen()->view() != nullptr; }, 10000)) << screen()->frameTitle().toStdString();
    EXPECT_TRUE(screen()->isVisible());
    // The page shows who is signed in, from the session of its container.
    auto* email = screen()->view()->findChild<QLabel*>(QStringLiteral("signedInEmail"));
    ASSERT_TRUE(email);
    EXPECT_EQ(email->text(), QStringLiteral("bruno@demo.test"));
    EXPECT_TRUE(lines.contains(QStringLiteral("[app] auth → logged in; pending=")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[push] consumed pending deep link → /boards/b1?column=c2")));

    // Meta with Enter, from anywhere in the window, returns to the board list.
    QTest::keyClick(screen()->view(), Qt::Key_Return, Qt::MetaModifier);
    // Checked without waiting: keyClick delivers the event directly, so the navigation must be
    // done when it returns.
    EXPECT_EQ(location(), QStringLiteral("/boards"));
}

TEST_F(RootViewTest, AKeyboardUserReachesTheBoardsHeaderAndLeavesWithEscapeOrAltLeft)
{
    ASSERT_TRUE(server.isRunning());
    keepSessionOf(QStringLiteral("bruno@demo.test"));
    start({QStringLiteral("telmis://boards/b1")});
    ASSERT_TRUE(app());
    host.resize(700, 900);
    host.show();
    auto screen = [&] { return qobject_cast<qm::BoardDetailScreen*>(routerView()->currentPage()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() && screen()->view(); }, 10000)) << location().toStdString();
    // QApplication::focusWidget() finds a widget in the active window alone, so the Tab loop below
    // depends on this.
    QApplication::setActiveWindow(&host);

    // Tab runs through the cards and on to the header's buttons.
    QWidget* start = screen()->view();
    start->setFocus();
    if (auto* list = screen()->view()->findChild<QAbstractItemView*>()) list->setFocus();
    QStringList names;
    // The loop ends on reaching "Board menu", so "Close" is found in the list only if it comes
    // earlier in the Tab order. The limit of 120 ends it when the focus circles without getting
    // there.
    for (int i = 0; i < 120 && !names.contains(QStringLiteral("Board menu")); ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &host, Qt::Key_Tab);
        // A widget without an accessible name is listed by its class, so a failure shows the whole
        // way the focus took.
        if (QWidget* f = QApplication::focusWidget())
            names << (f->accessibleName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->accessibleName());
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Close"))) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Board menu")));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(location(), QStringLiteral("/boards"));

    routerView()->router()->go(QStringLiteral("/boards/b1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() && screen()->view(); }, 10000));
    // Sent to the window itself and not to the focused widget, unlike Escape above.
    QTest::keyClick(&host, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(location(), QStringLiteral("/boards"));
}

// No session is kept before the start, so the same link that opens a board in the other tests must
// end at the login page.
TEST_F(RootViewTest, SignedOutTheLaunchLinkWaitsAndNoBoardIsShown)
{
    start({QStringLiteral("telmis://boards/b1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return location() == QStringLiteral("/login"); }, 10000))
        << location().toStdString();
    EXPECT_TRUE(qobject_cast<qm::AuthScreen*>(routerView()->currentPage()));
}

TEST_F(RootViewTest, TheSessionsThemeModeAppliesWithAFadeAndARestartFollowsTheDesktopAgain)
{
    start();
    ASSERT_TRUE(app());
    // The desktop of the offscreen platform is light.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window() == qm::theme::appTheme().colors.surface; }, 5000));

    AppContainer::current()->notifier(qm::themeModeProvider).set(qm::AppThemeMode::dark);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window() == qm::theme::appDarkTheme().colors.surface; }, 5000));
    EXPECT_TRUE(qm::theme::currentTheme().dark());
    auto* fade = host.findChild<QPropertyAnimation*>(QStringLiteral("crossFadeAnimation"));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->duration(), 200);

    // The mode set above lives in the container that ends here, so the new one is fetched with
    // current() and must hold the default again.
    AppContainer::restart();
    EXPECT_EQ(AppContainer::current()->read(qm::themeModeProvider), qm::AppThemeMode::system);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window() == qm::theme::appTheme().colors.surface; }, 5000));
}

} // namespace
