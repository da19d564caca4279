// Start-up against the demo workspace server: the splash, the first root
// container with its overrides, the root view, push initialisation and the
// restart of the whole view tree.
#include "core/api_interceptors.h"
#include "core/api_providers.h"
#include "app/app_container.h"
#include "app/app_parts.h"
#include "app/app_start.h"
#include "app/router/deep_link_source.h"
#include "app/session_gate.h"
#include "core/forget_account.h"
#include "app/splash_screens.h"
#include "app/telmis_app.h"
#include "features/auth/auth_screen.h"
#include "core/tenant_slug.h"
#include "framework/channels/method_channel.h"
#include "framework/log/log.h"
#include "framework/routing/router_view.h"
#include "framework/prefs/preferences.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QNetworkCookie>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>

using qm::AppContainer;
using qm::AppParts;
using qm::test::waitSettled;

namespace {

// Gives a task without a value the result true, so that a settled success can be told from a
// failure by its index.
QCoro::Task<bool> completed(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

QCoro::Task<> failingPush(qm::state::Container&)
{
    // The co_return below makes this function a coroutine, so the exception is kept in the task
    // and appears when it is awaited. Without it the throw would leave the call itself.
    throw std::runtime_error("boom");
    co_return;
}

// Starts the whole application inside a host window against a demo server of its own. Tests may
// change the shared AppParts before they call start; what SetUp found there is put back
// afterwards.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = AppParts::instance();
        host.setLayout(new QVBoxLayout);
        host.resize(640, 480);
        host.show();
    }
    void TearDown() override
    {
        // The application stops while the parts it was started with are still in place; the saved
        // ones return after that.
        qm::stopApplication();
        AppParts::instance() = saved;
    }

    // The task has already run to its first wait when it is returned, so a caller can look at the
    // splash before it awaits the rest.
    QCoro::Task<> start(QStringList arguments)
    {
        qm::StartOptions options;
        options.arguments = std::move(arguments);
        options.host = &host;
        return qm::startApplication(std::move(options));
    }
    QStringList serverArguments() const { return {QStringLiteral("--server"), server.baseUrl().toString()}; }
    // Null while a splash or a failure screen is the application's view, so asserting on it also
    // shows that start-up got as far as the root view.
    qm::AppRoot* rootView() const { return qobject_cast<qm::AppRoot*>(qm::applicationView()); }

    AppParts saved;
    qm::test::TempAppRoot root;
    qm::test::DemoServer server;
    QWidget host;
};

TEST_F(StartupTest, TheSplashComesFirstThenTheRootViewOverTheFirstContainer)
{
    ASSERT_TRUE(server.isRunning());
    // Set up before the start, so that no log line of the start-up is missed.
    qm::log::Capture capture;
    auto task = start(serverArguments());
    // Read before the task is awaited: the splash is already up, and no container exists yet.
    EXPECT_TRUE(qobject_cast<qm::SplashScreen*>(qm::applicationView()));
    EXPECT_EQ(AppContainer::current(), nullptr);
    waitSettled(completed(std::move(task)));

    ASSERT_TRUE(rootView());
    qm::state::Container* first = AppContainer::current();
    ASSERT_TRUE(first);
    ASSERT_TRUE(rootView()->app());
    EXPECT_EQ(rootView()->app()->container(), first);
    qm::ApiClient* api = first->read(qm::apiClientProvider);
    EXPECT_EQ(api->baseUrl(), server.baseUrl());
    EXPECT_TRUE(first->read(qm::cookieJarProvider)->isPersistent());
    // The interceptor has to know the first container, since that is where a 401 ends the session.
    EXPECT_EQ(api->interceptor<qm::AuthInterceptor>()->container(), first);
    // Push starts once the first frame is drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return capture.contains(QStringLiteral("[app] cold start — push init begins")); },
                                5000));
    // The session gate is the outermost view, around the router's pages.
    EXPECT_TRUE(qobject_cast<qm::SessionGate*>(rootView()->app()->outermost()));
    EXPECT_TRUE(qobject_cast<qm::routing::RouterView*>(rootView()->app()->pages()));
    EXPECT_TRUE(rootView()->app()->outermost()->isAncestorOf(rootView()->app()->pages()));

    // The client speaks to the server it was started with.
    auto answer = std::get<1>(waitSettled(api->get(QStringLiteral("/tenants.json"))));
    // Nobody is signed in, so the server refuses. The refusal comes back as an answer with a
    // status and not as an exception, which is why index 1 is read above.
    EXPECT_EQ(answer.status, 401);
}

// Notes, when the splash goes from the screen, the face the session gate
// shows under it.
class SplashWatch : public QObject {
public:
    explicit SplashWatch(QWidget* splash) { splash->installEventFilter(this); }
    // Stays empty if the root view, its app or the gate is missing when the splash hides, or if
    // the gate has no face yet; the comparison in the test then fails.
    std::optional<qm::SessionGate::Face> faceWhenHidden;
    bool hidden = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Takes the first hide alone, so a later one cannot overwrite the face that was noted.
        if (event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            auto* root = qobject_cast<qm::AppRoot*>(qm::applicationView());
            if (auto* gate = root && root->app() ? qobject_cast<qm::SessionGate*>(root->app()->outermost()) : nullptr)
                faceWhenHidden = gate->face();
        }
        // False lets the event go on to the splash, which must still hide as usual.
        return false;
    }
};

// The splash stays over the root view until the event loop has run what the
// root view queued (its theme, the session gate's first face): a frame drawn
// in between would show the root view half made, in the default palette.
TEST_F(StartupTest, TheSplashGoesOnlyOnceTheSessionGateHasChosenItsFace)
{
    ASSERT_TRUE(server.isRunning());
    auto task = start(serverArguments());
    auto* splash = qobject_cast<qm::SplashScreen*>(qm::applicationView());
    ASSERT_TRUE(splash);
    // Installed before the task is awaited, because the splash may already go while the wait runs
    // the event loop.
    SplashWatch watch(splash);
    waitSettled(completed(std::move(task)));
    ASSERT_TRUE(rootView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.hidden; }, 5000));
    // No session cookie kept: the sign-in form, at once.
    EXPECT_EQ(watch.faceWhenHidden, qm::SessionGate::Face::SignIn);
}

// Notes whether the first sign-in form has been painted.
class FormPaintWatch : public QObject {
public:
    // The form does not exist yet, so the filter sits on the whole application and knows the form
    // by its object name.
    FormPaintWatch() { qApp->installEventFilter(this); }
    ~FormPaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The flag is set as the paint event is delivered, just before the form handles it.
        if (event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("firstSignInForm"))
            painted = true;
        return false;
    }
};

// The deep-link plugin's side of the hand-over (Qt Network and a socket) is
// set up once the first face is on the screen, and asked for once.
TEST_F(StartupTest, LaterStartsLinksAreAskedForOnceTheFirstFaceIsPainted)
{
    ASSERT_TRUE(server.isRunning());
    FormPaintWatch watch;
    // One entry for each listen call, so a single comparison at the end checks both the number of
    // calls and their moment: a lone true means asked once, after the paint.
    std::vector<bool> paintedAtEachAsk;
    const QString channel = QString::fromLatin1(qm::DeepLinkSource::channelName);
    // The handler refers to locals of this test, so it has to be removed before they go out of
    // scope.
    qm::channels::ChannelRegistry::instance().setSyncHandler(
        channel, [&](const QString& method, const QVariant&) -> QVariant {
            if (method == QStringLiteral("listen"))
                paintedAtEachAsk.push_back(watch.painted);
            return {};
        });
    auto task = start(serverArguments());
    waitSettled(completed(std::move(task)));
    // Kept in a variable and asserted later: a failed assertion here would return at once and
    // leave the handler registered.
    const bool asked = QTest::qWaitFor([&] { return !paintedAtEachAsk.empty(); }, 5000);
    // The session check ends (signed out) and the router's page follows:
    // the second face asks nothing more.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            auto* gate = rootView() ? qobject_cast<qm::SessionGate*>(rootView()->app()->outermost()) : nullptr;
            return gate && gate->face() == qm::SessionGate::Face::Pages;
        },
        5000));
    // A few more rounds give a second ask, queued by the change of face, the chance to show up in
    // the list.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    qm::channels::ChannelRegistry::instance().removeHandler(channel);
    ASSERT_TRUE(asked);
    EXPECT_EQ(paintedAtEachAsk, std::vector<bool>{true});
}

// The form the gate showed while the check ran becomes the router's sign-in
// page once the check ends signed out: built once, what was typed stays.
TEST_F(StartupTest, TheFirstSignInFormBecomesTheRoutersSignInPage)
{
    ASSERT_TRUE(server.isRunning());
    server.pause(); // the check waits for the server
    auto task = start(serverArguments());
    waitSettled(completed(std::move(task)));
    ASSERT_TRUE(rootView());
    auto* gate = qobject_cast<qm::SessionGate*>(rootView()->app()->outermost());
    ASSERT_TRUE(gate);
    // With the server paused the check cannot end, so this form is the one shown while it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->face() == qm::SessionGate::Face::SignIn; }, 5000));
    // A QPointer turns null when the form is deleted, which is how the test tells a form that was
    // kept from one that was built again.
    QPointer<qm::AuthScreen> first = gate->findChild<qm::AuthScreen*>(QStringLiteral("firstSignInForm"));
    ASSERT_TRUE(first);
    auto* email = first->findChild<QLineEdit*>(QStringLiteral("emailField"));
    ASSERT_TRUE(email);
    // Typed before the check ends; a new form would come up with an empty field.
    email->setText(QStringLiteral("ana@demo.te"));

    server.resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->face() == qm::SessionGate::Face::Pages; }, 20000));
    // Lets work queued by the change of face finish before the form is looked for in the router's
    // view.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    auto* pages = qobject_cast<qm::routing::RouterView*>(rootView()->app()->pages());
    ASSERT_TRUE(pages);
    ASSERT_TRUE(first) << "the first form was built again for the router";
    EXPECT_EQ(pages->currentPage(), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(email->text(), QStringLiteral("ana@demo.te"));
    // Counts forms in the whole tree, so a second one that is merely hidden would be found too.
    EXPECT_EQ(rootView()->findChildren<qm::AuthScreen*>().size(), 1);
}

TEST_F(StartupTest, ARestartBuildsANewRootViewAndTheModulesPartsRunForEach)
{
    int inits = 0, disposals = 0, rebuilds = 0;
    // Hooks are added to those already in the lists, while pages and sessionGate below are
    // replaced. All of it is done before the start, so that the first root view is built with
    // them.
    AppParts::instance().onInit.push_back([&](qm::TelmisApp&) { ++inits; });
    AppParts::instance().onDispose.push_back([&](qm::TelmisApp&) { ++disposals; });
    AppParts::instance().onRebuild.push_back([&](qm::TelmisApp&) { ++rebuilds; });
    QWidget* innerPages = nullptr;
    // Remembers the latest pages widget. A restart calls this again and overwrites it, so the
    // comparison with the first app is made before the restart.
    AppParts::instance().pages = [&](qm::TelmisApp&) { return innerPages = new QLabel(QStringLiteral("pages")); };
    // Adding the content to the layout makes the gate its parent, so the gate is the outermost
    // view and the pages lie within it.
    AppParts::instance().sessionGate = [](qm::TelmisApp&, QWidget* content) {
        auto* gate = new QWidget;
        gate->setObjectName(QStringLiteral("gate"));
        (new QVBoxLayout(gate))->addWidget(content);
        return gate;
    };

    waitSettled(completed(start(serverArguments())));
    ASSERT_TRUE(rootView());
    qm::TelmisApp* firstApp = rootView()->app();
    EXPECT_EQ(firstApp->outermost()->objectName(), QStringLiteral("gate"));
    EXPECT_EQ(firstApp->pages(), innerPages);
    // The rebuild hook may run later through the event loop, so it is waited for, whereas the init
    // hook has run by the time start-up ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rebuilds >= 1; }, 5000));
    EXPECT_EQ(inits, 1);

    qm::state::Container* first = AppContainer::current();
    AppContainer::restart();
    ASSERT_NE(AppContainer::current(), first);
    // The restart swaps the app within the call. From here firstApp serves as an address to
    // compare and is not followed.
    EXPECT_NE(rootView()->app(), firstApp);
    EXPECT_EQ(rootView()->app()->container(), AppContainer::current());
    EXPECT_EQ(inits, 2);
    // The first app is disposed of later than the second is made, so the event loop has to run
    // before disposals reaches 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return disposals == 1 && rebuilds >= 2; }, 5000));
}

TEST_F(StartupTest, WithoutTheModulesPartsThePagesAreAnEmptyBox)
{
    // Default parts bring neither pages nor a gate, so the placeholder box is at once the pages
    // and the outermost view.
    AppParts::instance() = AppParts();
    waitSettled(completed(start(serverArguments())));
    ASSERT_TRUE(rootView());
    EXPECT_EQ(rootView()->app()->outermost(), rootView()->app()->pages());
    EXPECT_EQ(rootView()->app()->pages()->objectName(), QStringLiteral("emptyPages"));
}

TEST_F(StartupTest, APushFailureIsLoggedAndStartUpGoesOn)
{
    // Replaces the push step before the start; its exception must end in the log and not in the
    // start-up task.
    AppParts::instance().initPush = &failingPush;
    qm::log::Capture capture;
    waitSettled(completed(start(serverArguments())));
    EXPECT_TRUE(rootView());
    // The text of the exception, boom, is carried into the log line after the fixed prefix.
    EXPECT_TRUE(QTest::qWaitFor([&] { return capture.contains(QStringLiteral("[push] init skipped: boom")); }, 5000));
}

TEST_F(StartupTest, ARefusedServerAddressStopsOnAScreenThatSaysWhy)
{
    // Plain http to this host is refused before any container is made, so the application's view
    // is the failure screen and current stays null.
    waitSettled(completed(start({QStringLiteral("--server"), QStringLiteral("http://ws.example.test")})));
    auto* failure = qobject_cast<qm::StartupFailureScreen*>(qm::applicationView());
    ASSERT_TRUE(failure);
    auto* reason = failure->findChild<QLabel*>(QStringLiteral("reason"));
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->text().contains(QStringLiteral("only https is allowed"))) << reason->text().toStdString();
    EXPECT_EQ(AppContainer::current(), nullptr);
}

// ---- forgetting the account on the device ----

TEST(ForgetAccountOnDevice, RemovesTheLineChoiceAndLeavesTheSlugAndTheCookies)
{
    // Declared first, so it is in place before the preferences are written and is destroyed after
    // the jar that lies in its folder.
    qm::test::TempAppRoot root;
    qm::Preferences& store = qm::Preferences::instance();
    ASSERT_TRUE(store.setValue(QStringLiteral("wa_session_pick"), QStringLiteral("line-1")));
    waitSettled(completed(qm::setActiveTenantSlug(QStringLiteral("acme"))));
    QString failure;
    auto jar = qm::PersistentCookieJar::open(root.path() + QStringLiteral("/documents/.cookies"), &failure);
    ASSERT_TRUE(jar);
    const QUrl server(QStringLiteral("https://ws.example.test/"));
    jar->setCookiesFromUrl({QNetworkCookie("_session", "abc")}, server);

    waitSettled(completed(qm::forgetAccountOnDevice()));

    EXPECT_FALSE(store.contains(QStringLiteral("wa_session_pick")));
    // The slug is checked twice, in the stored preferences and through activeTenantSlug, since
    // forgetting the account must leave both alone.
    EXPECT_EQ(store.getString(QStringLiteral("active_tenant_slug")), QStringLiteral("acme"));
    EXPECT_EQ(qm::activeTenantSlug(), QStringLiteral("acme"));
    // Asked with the same address the cookie was set for; a size of 0 would mean that the jar had
    // been emptied.
    EXPECT_EQ(jar->cookiesForUrl(server).size(), 1);
    // There is no fixture here to clean up, so the slug is cleared by hand before the next test.
    waitSettled(completed(qm::setActiveTenantSlug(std::nullopt)));
}

TEST(ForgetAccountOnDevice, SwallowsAStoreThatCannotBeWritten)
{
    qm::test::TempAppRoot root;
    ASSERT_TRUE(qm::Preferences::instance().setValue(QStringLiteral("wa_session_pick"), QStringLiteral("line-1")));
    // The store's file replaced by a folder: no write can succeed.
    const QString file = qm::Preferences::instance().filePath();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    const auto settled = waitSettled(completed(qm::forgetAccountOnDevice()));
    // Index 1 is the value, so the task ended normally: the failed write did not come out as an
    // exception.
    EXPECT_EQ(settled.index(), 1u);
}

// ---- the splash and failure views ----

TEST(SplashViews, TheSplashShowsTheApplicationIcon)
{
    qm::SplashScreen splash;
    auto* icon = splash.findChild<QLabel*>(QStringLiteral("appIcon"));
    ASSERT_TRUE(icon);
    // A label without its picture would still be found by name, so the pixmap is checked
    // separately.
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->size(), QSize(96, 96));
    EXPECT_EQ(splash.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
}

// The session's splash holds its icon and ring only once it is the face on
// screen, and shows them in the frame that shows it.
TEST(SplashViews, TheSessionSplashMakesItsIconAndRingOnlyWhenItIsTheFace)
{
    qm::SessionSplash splash;
    splash.resize(400, 600);
    splash.show();
    EXPECT_FALSE(splash.findChild<QLabel*>(QStringLiteral("appIcon"))) << "nothing made before it is the face";
    // Called while the splash is already on screen. Qt keeps a child hidden when it is added to a
    // visible parent, so makeContents has to show the icon and the ring itself.
    splash.makeContents();
    auto* icon = splash.findChild<QLabel*>(QStringLiteral("appIcon"));
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->size(), QSize(64, 64));
    // Direct children alone are counted, so a widget nested inside the icon or the ring would not
    // change the number.
    const QList<QWidget*> children = splash.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.size(), 2) << "the icon and the ring";
    for (QWidget* child : children)
        EXPECT_TRUE(child->isVisible());
    // A second call must add nothing: the count stays 2, where a repeated build would give 4.
    splash.makeContents();
    EXPECT_EQ(splash.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 2) << "made once";
}

TEST(SplashViews, TheUnreachableScreenSaysWhatFailedAndRetries)
{
    struct Case {
        std::optional<QString> detail;
    };
    // Runs the screen without and with a technical detail, since the detail label is optional.
    for (const Case& c : {Case{std::nullopt}, Case{QStringLiteral("GET /users.json: connection refused")}}) {
        int retries = 0;
        qm::SessionUnreachable screen(QStringLiteral("El servidor no responde."), c.detail, [&] { ++retries; });
        QStringList texts;
        // Labels come back in the order of the widget tree, so comparing the lists checks their
        // order as well as their texts.
        for (auto* label : screen.findChildren<QLabel*>())
            texts << label->text();
        QStringList expected{QStringLiteral("No se pudo conectar"), QStringLiteral("El servidor no responde."),
                             QStringLiteral("Tu sesión sigue activa.")};
        // Without a detail exactly three labels are expected; an empty fourth one would make the
        // lists differ.
        if (c.detail)
            expected << *c.detail;
        EXPECT_EQ(texts, expected);
        ASSERT_EQ(screen.retryButton()->text(), QStringLiteral("Reintentar"));
        // A filled button with the app's own refresh icon, in the colour of its label.
        EXPECT_EQ(screen.retryButton()->property("qmButton").toString(), QStringLiteral("filled"));
        const QColor onPrimary = qm::theme::currentTheme().colors.onPrimary;
        // QIcon has no comparison of its own, so both icons are drawn at 18 pixels and compared as
        // images. A wrong colour would differ here as much as a wrong shape.
        EXPECT_EQ(screen.retryButton()->icon().pixmap(18).toImage(),
                  qm::ui::makeIcon(qm::ui::Icon::refresh, onPrimary).pixmap(18).toImage());
        // A real click goes through the button's signal to the callback, and the counter starts
        // again at 0 for each case.
        QTest::mouseClick(screen.retryButton(), Qt::LeftButton);
        EXPECT_EQ(retries, 1);
    }
}

} // namespace
