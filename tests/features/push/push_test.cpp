/*
 * Exercises device registration for push notices, taps on notices and the fallbacks when the
 * platform refuses a step. Calls from the service end at a test plugin on the process-wide channel
 * registry, platform events come back on a second channel through `deliver`, and the demo server
 * records the token requests. The service is given a function instead of a container, so the
 * fixture can put another container in place while the service lives on. What the plugin shall
 * answer is set before the call that asks for it, and a test that needs a fresh start calls
 * `makeService` again. Log lines are captured to check the stated reasons and to keep tokens out
 * of them.
 */
#include "core/api_providers.h"
#include "core/router/pending_deep_link_provider.h"
#include "core/router/router_provider.h"
#include "features/auth/auth_notifier.h"
#include "features/auth/session_services.h"
#include "features/push/push_messaging.h"
#include "features/push/push_service.h"
#include "framework/channels/method_channel.h"
#include "framework/channels/platform_exception.h"
#include "framework/log/log.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/fixed_session.h"
#include "support/settle.h"
#include "support/thrown_exceptions.h"

#include <QTest>

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using qm::test::waitSettled;

namespace {

// A push plugin of the test's own on the plugin channel: it has a push
// service, hands out `token`, and records every call. The method `refused`
// it answers with a refusal (or, with `refusedAsMissing`, as a method it does
// not have), as a result rather than a throw, as the program's plugins do.
struct TestPushPlugin {
    // The handler captures `this` and the registry outlives the test, so the destructor must take
    // the handler out before the object is gone.
    TestPushPlugin()
    {
        channels::ChannelRegistry::instance().setResultHandler(
            QString::fromLatin1(kPushChannel), [this](QString method, QVariant) { return answered(answer(method)); });
    }
    ~TestPushPlugin() { channels::ChannelRegistry::instance().removeHandler(QString::fromLatin1(kPushChannel)); }

    // Wraps a finished result in a task, the form the registry's handler returns. The parameter is
    // taken by value, so the coroutine keeps its own copy and needs nothing from the plugin
    // object.
    static QCoro::Task<channels::MethodResult> answered(channels::MethodResult result) { co_return result; }
    // Notes the call before deciding the answer, so refused calls appear in `calls` too. The
    // missing-method case is tested before the plain refusal, because both match the same method
    // name.
    channels::MethodResult answer(const QString& method)
    {
        calls << method;
        if (method == refused && refusedAsMissing)
            return channels::MissingPluginException(QString::fromLatin1(kPushChannel), method);
        if (method == refused)
            return channels::PlatformException(QStringLiteral("unavailable"), QStringLiteral("refused (%1)").arg(method));
        if (method == QLatin1String("requestPermission"))
            return QVariant(permission);
        if (method == QLatin1String("getToken"))
            return QVariant(token);
        // An empty map stands for "no notice launched the application" and is answered with a null
        // value.
        if (method == QLatin1String("getInitialMessage"))
            return initial.isEmpty() ? QVariant() : QVariant(initial);
        // Every other method, such as `initializeApp` or `deleteToken`, succeeds with no result.
        return QVariant();
    }

    // What the platform tells on its own, on the application's events channel.
    static void deliver(const char* method, const QVariant& args)
    {
        // Waits until the event's handler has finished, so a changed route can be read at once; a
        // token post may still be under way and is polled for. Being static, it works without a
        // plugin object, which the fixture for the missing push service depends on.
        waitSettled(channels::ChannelRegistry::instance().invoke(QString::fromLatin1(kPushEventsChannel),
                                                                 QString::fromLatin1(method), args));
    }

    QStringList calls;
    // Names the one method to refuse; left empty, the plugin answers normally.
    QString refused;
    bool refusedAsMissing = false;
    bool permission = true;
    // The tokens in these tests share the start "tok-", which the log check searches for.
    QString token = QStringLiteral("tok-secret-0001");
    QVariantMap initial;
};

class PushTest : public ::testing::Test {
protected:
    PushTest() : server({QStringLiteral("--test-controls")}), demo(server, QStringLiteral("ana@demo.test")) {}
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(demo.signedIn());
        // Set again for each test because the session user is shared state and one test clears it.
        // It has to be in place before `makeService` waits for the sign-in to settle.
        qm::test::fixedSessionUser() = User{"u1", "Ana Torres", "ana@demo.test", QStringLiteral("admin")};
        makeService();
    }
    // Gives a service that has not been initialised, over a new container. The old service goes
    // first because it points to the messaging object replaced next. The plugin, the server and
    // its recorded requests stay, so counts run on across calls.
    void makeService()
    {
        service.reset();
        messaging = std::make_unique<ChannelPushMessaging>();
        container = &demo.makeContainer({qm::test::fixedSession()});
        // The service reads the container in force at each call, as at start-up.
        service = std::make_unique<PushService>(messaging.get(), [this] { return container; });
        // Lets the sign-in settle first, so a tap is judged against a known session and not a
        // loading one.
        waitSettled(container->future(authProvider));
    }
    void TearDown() override
    {
        // The service holds a plain pointer to the messaging object, so it has to be destroyed
        // before it.
        service.reset();
        messaging.reset();
    }
    // Counts the posts since the test began, not since the last `makeService`.
    int posts() const { return demo.requestsTo("POST", QStringLiteral("/device_tokens.json")); }

    // Declared first, so the plugin's handler is in place before the service is made and goes only
    // after the service.
    std::unique_ptr<TestPushPlugin> plugin = std::make_unique<TestPushPlugin>();
    qm::test::DemoServer server;
    qm::test::DemoApp demo;
    std::unique_ptr<ChannelPushMessaging> messaging;
    std::unique_ptr<PushService> service;
    state::Container* container = nullptr;
};

TEST_F(PushTest, RegistrationPostsTheTokenOnceAndARefreshedTokenAgain)
{
    // Starts before the first call, so all the lines of the registration are searched for tokens
    // below.
    log::Capture lines;
    waitSettled(service->registerDevice());
    waitSettled(service->registerDevice());  // a second sign-in: same token, one listener
    EXPECT_TRUE(service->ready());
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(demo.lastBody("POST", QStringLiteral("/device_tokens.json")),
              json::value(json::object{{"token", "tok-secret-0001"}, {"platform", "android"}}));
    EXPECT_TRUE(service->hasRegisteredToken());
    EXPECT_EQ(plugin->calls.count(QStringLiteral("initializeApp")), 1);  // initialised once

    TestPushPlugin::deliver("onTokenRefresh", QStringLiteral("tok-secret-0002"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts() == 2; }, 5000));
    // The wait above ends as soon as the second post is seen. The pause leaves time for a third,
    // which a doubled listener would send.
    QTest::qWait(100);
    EXPECT_EQ(posts(), 2);  // one listener: posted once
    TestPushPlugin::deliver("onTokenRefresh", QStringLiteral("tok-secret-0002"));
    QTest::qWait(100);
    EXPECT_EQ(posts(), 2);  // the same token again: nothing

    // No part of a token reaches the log.
    EXPECT_TRUE(lines.contains(QStringLiteral("[push] device token registered")));
    // Looks for the shared start instead of whole tokens, so a token cut short after its first
    // characters is caught as well.
    for (const QString& line : lines.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("tok-"))) << line.toStdString();
}

TEST_F(PushTest, ARefusedTokenStaysUnregisteredAndIsSentAgain)
{
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/device_tokens.json"), 422));
    waitSettled(service->registerDevice());
    EXPECT_EQ(posts(), 1);
    EXPECT_FALSE(service->hasRegisteredToken());
    // Carries the very token that was refused. A token is remembered only once the server has
    // accepted it, so here the same value is posted again, unlike in the test above.
    TestPushPlugin::deliver("onTokenRefresh", QStringLiteral("tok-secret-0001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->hasRegisteredToken(); }, 5000));
    EXPECT_EQ(posts(), 2);
}

TEST_F(PushTest, ADeniedPermissionRegistersNothing)
{
    // Permission is asked for during registration, so changing it after the fixture has built the
    // service is early enough.
    plugin->permission = false;
    waitSettled(service->registerDevice());
    EXPECT_EQ(posts(), 0);
}

TEST_F(PushTest, ATapOpensTheCardThroughTheRouterOrWaitsForSignIn)
{
    // Taps are followed after `init` alone; no token has to be registered first.
    waitSettled(service->init());
    routing::Router* router = container->read(routerProvider);
    ASSERT_NE(router, nullptr);
    // A full address on the server; the router is expected to receive only its path, "/cards/k2".
    const QString cardUrl = server.baseUrl().toString() + QStringLiteral("/cards/k2");
    TestPushPlugin::deliver("onMessageOpenedApp", QVariantMap{{QStringLiteral("card_url"), cardUrl}});
    EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/cards/k2"));
    // "route" goes before "card_url".
    TestPushPlugin::deliver("onMessageOpenedApp", QVariantMap{{QStringLiteral("route"), QStringLiteral("/boards/b1")},
                                                             {QStringLiteral("card_url"), cardUrl}});
    EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/boards/b1"));

    // Signed out: kept as the pending link, opened after sign-in.
    qm::test::fixedSessionUser().reset();
    // The provider keeps its last user until it is invalidated. Waiting for it to settle makes the
    // next tap meet a signed-out session.
    container->invalidate(authProvider);
    waitSettled(container->future(authProvider));
    TestPushPlugin::deliver("onMessageOpenedApp", QVariantMap{{QStringLiteral("card_url"), cardUrl}});
    EXPECT_EQ(container->read(pendingDeepLinkProvider), QStringLiteral("/cards/k2"));
}

TEST_F(PushTest, TheLaunchingNoticeIsFollowedOnceInitialised)
{
    // The launching notice is asked for during `init`, so it has to be in the plugin before that
    // call.
    plugin->initial = QVariantMap{{QStringLiteral("route"), QStringLiteral("/cards/k101")}};
    makeService();
    log::Capture lines;
    waitSettled(service->init());
    EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/cards/k101"));
    EXPECT_TRUE(lines.contains(QStringLiteral("[push] init done; initialMessage={\"route\":\"/cards/k101\"}")));
}

TEST_F(PushTest, LogOutUnregistersTheDevice)
{
    waitSettled(service->registerDevice());
    ASSERT_TRUE(service->hasRegisteredToken());
    // The log-out's step, as the session services run it.
    auto* push = service.get();
    // The service reads the fixture's `container` member at each call, so this assignment moves it
    // to the new container as well. The override hands that container the service already
    // registered above; the fixture still owns it.
    container = &demo.makeContainer({state::overrideWithValue(pushServiceProvider, push)});
    const SessionServices services = container->read(sessionServicesProvider);
    waitSettled(services.unregisterPush());
    EXPECT_EQ(demo.lastBody("DELETE", QStringLiteral("/device_tokens.json")),
              json::value(json::object{{"token", "tok-secret-0001"}}));
    // Both sides are undone: the server is told to drop the token and the platform is told to
    // delete it.
    EXPECT_TRUE(plugin->calls.contains(QStringLiteral("deleteToken")));
    EXPECT_FALSE(service->hasRegisteredToken());
}

// A step the platform refuses ends where it did before: a refused start
// leaves the service inert, a refusal after it (the launching notice, the
// permission, the token) leaves it ready and registers nothing; each says
// why once, and nothing is thrown on the way.
TEST_F(PushTest, ARefusalAtEachStepKeepsItsFallback)
{
    const QString missing = QStringLiteral("MissingPluginException(No implementation found for method initializeApp "
                                           "on channel quelmar/firebase_core)");
    // One row for each step that can be refused. A refused launching notice is the mixed case: the
    // line says "init skipped", yet the service is ready and the token is posted, so `ready` is
    // true and `posts` is 1.
    const struct {
        const char* method;
        bool asMissing;
        bool ready;
        int posts;
        QString line;
    } cases[] = {
        {"initializeApp", false, false, 0, "[push] init skipped: PlatformException(unavailable, refused (initializeApp))"},
        {"initializeApp", true, false, 0, "[push] init skipped: " + missing},
        {"setForegroundNotificationPresentationOptions", false, false, 0,
         "[push] init skipped: PlatformException(unavailable, refused "
         "(setForegroundNotificationPresentationOptions))"},
        {"getInitialMessage", false, true, 1,
         "[push] init skipped: PlatformException(unavailable, refused (getInitialMessage))"},
        {"requestPermission", false, true, 0,
         "[push] register failed: PlatformException(unavailable, refused (requestPermission))"},
        {"getToken", false, true, 0, "[push] register failed: PlatformException(unavailable, refused (getToken))"},
    };
    // The server's count runs on over the cases, so each case is compared with the total before
    // it. After the `getInitialMessage` case the total is 1, and the next case expects 1 - 1 = 0
    // new posts.
    int postsSoFar = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.asMissing ? " (missing)" : ""));
        // Both settings are written in each round, so nothing is carried over from the case
        // before.
        plugin->refused = QString::fromLatin1(c.method);
        plugin->refusedAsMissing = c.asMissing;
        makeService();
        // A new capture for each case keeps the earlier cases' lines out of the count below.
        log::Capture lines;
        // Taken after `makeService`, so that only exceptions thrown during the registration itself
        // are counted.
        const long before = qm::test::thrownExceptions();
        waitSettled(service->registerDevice());
        // True in each case, even for a refused start: it tells that the start was tried, while
        // `ready` tells that it worked.
        EXPECT_TRUE(service->initialised());
        EXPECT_EQ(service->ready(), c.ready);
        EXPECT_EQ(posts() - postsSoFar, c.posts);
        postsSoFar = posts();
        const QStringList push = lines.lines().filter(QStringLiteral("[push] "));
        // Adds up the lines of both wordings. A total of 1 shows that a refused start is not
        // reported a second time by the registration that follows it.
        EXPECT_EQ(push.filter(QStringLiteral("skipped")).size() + push.filter(QStringLiteral("failed")).size(), 1)
            << push.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(push.contains(c.line)) << push.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(qm::test::thrownExceptions(), before);
    }
}

TEST_F(PushTest, ARefusedTokenDeletionAtLogOutKeepsTheToken)
{
    waitSettled(service->registerDevice());
    ASSERT_TRUE(service->hasRegisteredToken());
    // Set only after the registration, so the refusal falls on the log-out.
    plugin->refused = QStringLiteral("deleteToken");
    log::Capture lines;
    waitSettled(service->unregisterDevice());
    // The server was asked to drop the token all the same; the platform's refusal only keeps the
    // service from forgetting it.
    EXPECT_EQ(demo.requestsTo("DELETE", QStringLiteral("/device_tokens.json")), 1);
    EXPECT_TRUE(service->hasRegisteredToken());
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[push] unregister failed: PlatformException(unavailable, refused (deleteToken))")));
}

// This desktop's plugin: no push service. Nothing is sent, nothing fails.
class UnavailablePushTest : public PushTest {
protected:
    // The test plugin has to go first: its destructor removes whatever handler the channel has, so
    // a later reset would take away the one set here. The new handler must stand before the base
    // builds the service.
    void SetUp() override
    {
        plugin.reset();
        channels::ChannelRegistry::instance().setHandler(
            QString::fromLatin1(kPushChannel), [](QString method, QVariant) -> QCoro::Task<QVariant> {
                // Thrown inside a coroutine, so the exception is kept in the task and reaches the
                // caller when it awaits the result. This covers the throwing kind of handler,
                // where the test plugin returns its refusals.
                throw channels::PlatformException(QStringLiteral("unavailable"),
                                                  QStringLiteral("Firebase is not available on this desktop (%1)").arg(method));
            });
        PushTest::SetUp();
    }
    void TearDown() override
    {
        // The service is destroyed while the handler is still there. No plugin object is left to
        // remove the handler, so it is done by hand before the next test.
        PushTest::TearDown();
        channels::ChannelRegistry::instance().removeHandler(QString::fromLatin1(kPushChannel));
    }
};

TEST_F(UnavailablePushTest, TheServiceStaysInertWithoutAFailure)
{
    log::Capture lines;
    waitSettled(service->registerDevice());
    waitSettled(service->registerDevice());
    waitSettled(service->unregisterDevice());
    EXPECT_FALSE(service->ready());
    EXPECT_TRUE(service->initialised());
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(demo.requestsTo("DELETE", QStringLiteral("/device_tokens.json")), 0);
    // Three calls give one line: the start is tried once and its failure is remembered.
    EXPECT_EQ(lines.lines().filter(QStringLiteral("[push] init skipped: ")).size(), 1);
    // A tap before the service is ready goes nowhere.
    TestPushPlugin::deliver("onLocalNotificationTap", QStringLiteral("/cards/k2"));
    EXPECT_TRUE(container->read(routerProvider)->location().startsWith(QStringLiteral("/boards")));
}

TEST(PushWithoutPlugin, NoHandlerAtAllIsInertToo)
{
    ChannelPushMessaging messaging;
    // The function yields no container at all, so the test holds only if an inert service never
    // uses one.
    PushService service(&messaging, [] { return static_cast<state::Container*>(nullptr); });
    waitSettled(service.registerDevice());
    waitSettled(service.unregisterDevice());
    EXPECT_FALSE(service.ready());
    EXPECT_TRUE(service.initialised());
}

} // namespace
