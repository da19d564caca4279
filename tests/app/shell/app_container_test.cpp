/*
 * Checks the life of the root container: how it is started, replaced by a restart and disposed of
 * later, and what outlives it. The tests share the static state of AppContainer and count
 * disposals through a small provider whose state goes with its container. Most checks right after
 * a restart run without the event loop in between, which separates what the call does itself from
 * what waits for a frame. The last two tests run a real client against a loopback server, to see
 * that slug, cookies and session ending carry over to the new container.
 */
#include "core/api_interceptors.h"
#include "core/api_providers.h"
#include "app/app_container.h"
#include "app/app_start.h"
#include "core/tenant_slug.h"
#include "app/telmis_app.h"
#include "framework/state/providers.h"
#include "support/loopback_http_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QNetworkCookie>
#include <QTest>
#include <QVBoxLayout>

using qm::AppContainer;
using qm::state::Container;
using qm::test::LoopbackHttpServer;
using qm::test::waitSettled;

namespace {

// Stands for any provider whose state a restart must reset (theme mode,
// pending deep link, the session...).
struct Counter : qm::state::Notifier<int> {
    int build() override
    {
        // Registered in build, so the count rises when the container that holds this state goes
        // away.
        ref().onDispose([this] { ++disposals(); });
        return 0;
    }
    void bump() { setState(state() + 1); }
    // A static count survives the containers it counts; SetUp sets it back to 0 for each test.
    static int& disposals()
    {
        static int n = 0;
        return n;
    }
};
const qm::state::NotifierProvider<Counter> counterProvider{QStringLiteral("counterProvider")};

qm::ApiClientSetup setupFor(const QUrl& base)
{
    qm::ApiClientSetup setup;
    setup.baseUrl = base;
    return setup;
}

AppContainer::Factory plainFactory()
{
    return [] { return std::make_unique<Container>(); };
}

// Gives a task without a value the result true, so that waitSettled has a value to return. An
// exception in the inner task leaves through co_await and reaches the outer one.
QCoro::Task<bool> completed(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

class AppContainerTest : public ::testing::Test {
protected:
    void SetUp() override { Counter::disposals() = 0; }
    void TearDown() override
    {
        // The settings undone here are static and would reach into the next test: the frame widget
        // is a window local to a test, and the session ender captures a local vector. The
        // temporary root is a member, so it still exists while the slug is cleared.
        AppContainer::setFrameWidget(nullptr);
        AppContainer::shutdown();
        qm::AuthInterceptor::setSessionEnder({});
        waitSettled(completed(qm::setActiveTenantSlug(std::nullopt)));
    }
    qm::test::TempAppRoot root;
};

TEST_F(AppContainerTest, RestartBeforeStartDoesNothing)
{
    int changes = 0;
    // The connection has no context object and its lambda refers to a local, so it is cut by hand
    // before the test returns.
    auto connection = QObject::connect(&AppContainer::notifier(), &qm::RootContainerNotifier::valueChanged,
                                       [&](Container*) { ++changes; });
    AppContainer::restart();
    EXPECT_EQ(AppContainer::current(), nullptr);
    EXPECT_EQ(changes, 0);
    QObject::disconnect(connection);
}

TEST_F(AppContainerTest, StartMakesTheFirstContainerAndRestartReplacesItAtOnce)
{
    int made = 0;
    Container* first = AppContainer::start([&] {
        ++made;
        return std::make_unique<Container>();
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(AppContainer::current(), first);

    std::vector<Container*> seen;
    auto connection = QObject::connect(&AppContainer::notifier(), &qm::RootContainerNotifier::valueChanged,
                                       [&](Container* c) { seen.push_back(c); });
    AppContainer::restart();
    EXPECT_EQ(made, 2);
    // No events are processed since the restart, so this one notice must have been sent from
    // within the call.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0], first);
    EXPECT_EQ(seen[0], AppContainer::current());
    QObject::disconnect(connection);
}

TEST_F(AppContainerTest, TheOldContainerIsDisposedOnlyAfterTheNextFrameUnderTheNewTree)
{
    QWidget window;
    window.resize(320, 240);
    auto* layout = new QVBoxLayout(&window);
    AppContainer::start(plainFactory());
    auto* rootView = new qm::AppRoot;
    layout->addWidget(rootView);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Container* old = AppContainer::current();
    // Creates the provider's state in the old container; without it there would be nothing to
    // dispose of and the count would stay 0.
    old->notifier(counterProvider).bump();

    // What the tree showed when the old container went away.
    Container* shownAtDisposal = nullptr;
    old->read(counterProvider);
    auto* hookHolder = &old->notifier(counterProvider);
    // Runs in the same disposal as the counter's own callback, and records which container the
    // view tree is on at that moment.
    hookHolder->ref().onDispose([&] {
        shownAtDisposal = rootView->app() ? rootView->app()->container() : nullptr;
    });

    AppContainer::restart();
    // Still 0 as restart returns: the old container has to live until a frame has been drawn over
    // the new one.
    EXPECT_EQ(Counter::disposals(), 0) << "disposed before the frame";
    ASSERT_TRUE(QTest::qWaitFor([] { return Counter::disposals() > 0; }, 5000));
    EXPECT_EQ(shownAtDisposal, AppContainer::current());
    EXPECT_NE(rootView->app(), nullptr);
}

TEST_F(AppContainerTest, ARestartResetsProviderStateButKeepsTheSlugAndTheCookies)
{
    LoopbackHttpServer server;
    // Index 1 of the settled result holds the value; made then owns the client and the jar, and
    // the overrides pass on plain pointers to them.
    auto made = std::get<1>(waitSettled(qm::createApiClient(setupFor(server.url()))));
    auto overrides = std::vector<qm::state::Override>{
        qm::state::overrideWithValue(qm::apiClientProvider, made.client.get()),
        qm::state::overrideWithValue(qm::cookieJarProvider, made.jar.get())};
    // The overrides are captured by value, so the container built by the restart is given the same
    // client and jar as the first.
    AppContainer::start([overrides] { return std::make_unique<Container>(overrides); });

    waitSettled(completed(qm::setActiveTenantSlug(QStringLiteral("globex"))));
    server.enqueue(LoopbackHttpServer::Answer::json(200).withHeader("Set-Cookie", "_session=abc; Path=/"));
    waitSettled(made.client->get(QStringLiteral("/users.json")));
    AppContainer::current()->notifier(counterProvider).bump();
    AppContainer::current()->notifier(counterProvider).bump();
    ASSERT_EQ(AppContainer::current()->read(counterProvider), 2);

    AppContainer::restart();

    // The new container builds the counter afresh, so the 2 from the two bumps is gone.
    EXPECT_EQ(AppContainer::current()->read(counterProvider), 0);
    EXPECT_EQ(AppContainer::current()->read(qm::apiClientProvider), made.client.get());
    EXPECT_EQ(AppContainer::current()->read(qm::cookieJarProvider), made.jar.get());
    EXPECT_EQ(qm::activeTenantSlug(), QStringLiteral("globex"));
    server.enqueue(LoopbackHttpServer::Answer::json(200));
    waitSettled(made.client->get(QStringLiteral("/users.json")));
    // The cookie came with the answer before the restart, so its presence here shows that the jar
    // was kept.
    EXPECT_EQ(server.last().header("Cookie"), "_session=abc");
    EXPECT_EQ(server.last().header("X-Tenant-Slug"), "globex");
}

TEST_F(AppContainerTest, A401BetweenTheRestartAndTheNextFrameEndsTheNewSession)
{
    LoopbackHttpServer server;
    server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Answer::json(401); });
    auto made = std::get<1>(waitSettled(qm::createApiClient(setupFor(server.url()))));
    std::vector<Container*> ended;
    qm::AuthInterceptor::setSessionEnder([&](Container& c) { ended.push_back(&c); });

    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    AppContainer::setFrameWidget(&window);
    Container* first = AppContainer::start(plainFactory());
    // Ties the client's interceptor to whichever container is current, so the restart below moves
    // it from first to second.
    qm::followCurrentContainer(*made.client);
    first->read(counterProvider);

    // QCoro tasks start at once, so the request is under way before the restart, while its 401 is
    // handled after it.
    auto inFlight = made.client->get(QStringLiteral("/users.json"));
    AppContainer::restart();
    Container* second = AppContainer::current();
    EXPECT_EQ(made.client->interceptor<qm::AuthInterceptor>()->container(), second);
    waitSettled(std::move(inFlight));

    // One request gives one 401 and so one call of the session ender, with the container that is
    // current when the answer comes.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], second);
}

} // namespace
