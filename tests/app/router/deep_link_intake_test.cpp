/*
 * Feeds deep links to the intake at launch, while the app runs and while a dialog is open, and
 * checks whether each opens in the router or waits in the pending deep link provider. A test
 * builds an App, starts its intake, brings links in and calls settle() where the effect is
 * scheduled. While signed out a link waits in the provider; signIn() brings a signed-in router and
 * has the intake consume it.
 */
#include "app/router/app_routes.h"
#include "app/router/deep_link_intake.h"
#include "app/router/deep_link_source.h"
#include "core/router/pending_deep_link_provider.h"
#include "framework/channels/method_channel.h"
#include "framework/log/log.h"
#include "framework/state/container.h"
#include "shared/widgets/bottom_sheet.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <functional>

using namespace qm;

namespace {

// Does not wait for timers still to come, so an outcome that takes time is polled with
// QTest::qWaitFor instead.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// One root container with the app's router for a session phase the test
// changes, as the root view rebuilds it on every session change.
struct App {
    explicit App(QStringList launch = {})
        : source(std::move(launch))
    {
        // The handled mark belongs to the process, not to an App, so without this reset a launch
        // link handled in one test would block those of later tests.
        DeepLinkIntake::forgetInitialLinkHandled();
        router = makeAppRouter(SessionPhase::signedOut, container);
        // The two callables read the members when called, so the intake sees the router that
        // signIn() puts in later. They capture this, so an App must stay where it was built.
        intake = std::make_unique<DeepLinkIntake>(container, &source,
            DeepLinkIntake::Session{[this] { return signedIn; }, [this] { return router.get(); }});
    }
    void signIn()
    {
        signedIn = true;
        router = makeAppRouter(SessionPhase::signedIn, container);
        intake->consumePendingDeepLink();
        settle();
    }
    std::optional<QString> pending() { return container.read(pendingDeepLinkProvider); }

    state::Container container;
    DeepLinkSource source;
    bool signedIn = false;
    std::unique_ptr<routing::Router> router;
    std::unique_ptr<DeepLinkIntake> intake;
};

} // namespace

TEST(DeepLinkIntake, ALaunchLinkWhileSignedOutOpensAfterSignIn)
{
    App app({"--verbose", "telmis://boards/12?column=7"});
    log::Capture lines;
    app.intake->start();
    settle();
    EXPECT_EQ(app.router->location(), "/login");
    EXPECT_EQ(app.pending(), QString("/boards/12?column=7"));

    app.signIn();
    EXPECT_EQ(app.router->location(), "/boards/12?column=7");
    EXPECT_EQ(app.pending(), std::nullopt);
    EXPECT_TRUE(lines.contains("[push] consumed pending deep link → /boards/12?column=7"));
}

TEST(DeepLinkIntake, TheLaunchLinkIsHandledOncePerProcess)
{
    App app({"telmis://cards/9"});
    app.intake->start();
    settle();
    EXPECT_EQ(app.pending(), QString("/cards/9"));
    // Emptied by hand while the source keeps its launch arguments, so a second handling would show
    // as /cards/9 pending again.
    app.container.notifier(pendingDeepLinkProvider).clear();

    // A restart: a new root container and intake in the same process.
    DeepLinkIntake again(app.container, &app.source, {[] { return false; }, [&app] { return app.router.get(); }});
    again.start();
    settle();
    EXPECT_EQ(app.pending(), std::nullopt);
}

TEST(DeepLinkIntake, TheServerOptionIsNoLaunchLink)
{
    struct Case {
        QStringList launch;
        std::optional<QString> pending;
    };
    // The server addresses have a path shaped like a card link, so reading the option's value as a
    // link would leave /cards/5 pending. In the first row that value is passed over and the next
    // argument gives /cards/9.
    const Case cases[] = {
        {{"--server", "https://ws.example.test/cards/5", "telmis://cards/9"}, QString("/cards/9")},
        {{"--server=https://ws.example.test/cards/5"}, std::nullopt},
        {{"--server", "https://ws.example.test/cards/5"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch.join(' ').toStdString());
        App app(c.launch);
        app.intake->start();
        settle();
        EXPECT_EQ(app.pending(), c.pending);
    }
}

TEST(DeepLinkIntake, ThePluginsLaunchLinkComesFirst)
{
    const channels::MethodChannel channel(QString::fromLatin1(DeepLinkSource::channelName));
    // The registry is shared by the whole process, so the handler must be removed before the test
    // ends, or later tests would get /cards/77 as their launch link.
    channels::ChannelRegistry::instance().setSyncHandler(channel.name(),
        [](const QString& method, const QVariant&) -> QVariant {
            if (method != "getInitialLink")
                throw channels::MethodNotImplemented();
            return QString("telmis://cards/77");
        });
    App app({"telmis://cards/1"});
    app.intake->start();
    settle();
    channels::ChannelRegistry::instance().removeHandler(channel.name());
    EXPECT_EQ(app.pending(), QString("/cards/77"));
}

TEST(DeepLinkIntake, ArrivingLinks)
{
    App app;
    app.intake->start();
    app.signIn();
    EXPECT_EQ(app.router->location(), "/boards");

    // No settle() comes before the check, because delivery has to change the location within the
    // call. The utm parameter is dropped on the way.
    app.source.deliver("https://app.example.com/cards/9?utm=mail");
    EXPECT_EQ(app.router->location(), "/cards/9") << "a link while signed in replaces the location at once";

    // Capturing starts after the good link, so the five lines counted below belong to the five bad
    // ones: a broken percent escape, a foreign scheme, an encoded slash with dots, an unknown kind
    // and plain text.
    log::Capture lines;
    for (const char* bad : {"telmis://cards/%zz", "javascript://cards/9", "telmis://cards/9%2F..", "telmis://users/3", "hello"})
        app.source.deliver(bad);
    settle();
    EXPECT_EQ(app.router->location(), "/cards/9");
    EXPECT_EQ(app.pending(), std::nullopt);
    EXPECT_EQ(lines.lines().size(), 5) << lines.lines().join("\n").toStdString();
}

TEST(DeepLinkIntake, ALinkWaitsForTheOpenDialogOrSheetToClose)
{
    App app;
    app.intake->start();
    app.signIn();
    QWidget window;
    window.resize(600, 400);
    window.show();
    // What the user may be answering when the link comes: a modal dialog or a sheet.
    const std::vector<std::pair<const char*, std::function<std::function<void()>()>>> blockers = {
        {"dialog", [&window] {
             auto* dialog = new QDialog(&window);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->setModal(true);
             dialog->show();
             return std::function<void()>([dialog] { dialog->reject(); });
         }},
        {"sheet", [&window] {
             auto* sheet = new ui::BottomSheet(&window, new QLabel("Enviar"));
             return std::function<void()>([sheet] { sheet->finish(); });
         }},
    };
    // The dialog round delivers cards 1 and 2 and must end on /cards/2, the sheet round 3 and 4
    // and must end on /cards/4. Fresh numbers keep the first result from passing for the second.
    int card = 1;
    for (const auto& [name, openBlocker] : blockers) {
        SCOPED_TRACE(name);
        const QString before = app.router->location();
        const std::function<void()> close = openBlocker();
        app.source.deliver(QStringLiteral("telmis://cards/%1").arg(card));
        app.source.deliver(QStringLiteral("telmis://cards/%1").arg(card + 1));   // the latest link wins
        settle();
        EXPECT_EQ(app.router->location(), before) << "the page under it stays";
        close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.router->location() == QStringLiteral("/cards/%1").arg(card + 1); }, 3000))
            << app.router->location().toStdString();
        card += 2;
    }
}

TEST(DeepLinkIntake, ANewerPendingLinkWinsOverAnOlderConsumption)
{
    App app;
    app.intake->start();
    app.source.deliver("telmis://cards/1");
    // signIn() would not do here: it settles at once, which would run the consumption before the
    // newer link is stored.
    app.signedIn = true;
    app.router = makeAppRouter(SessionPhase::signedIn, app.container);
    app.intake->consumePendingDeepLink();  // scheduled for /cards/1
    // Before it runs, a newer link is stored; it leads to its own consumption.
    app.container.notifier(pendingDeepLinkProvider).set(QString("/cards/2"));
    settle();
    EXPECT_EQ(app.router->location(), "/cards/2");
    EXPECT_EQ(app.pending(), std::nullopt);
}
