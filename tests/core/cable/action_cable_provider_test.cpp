/*
 * Checks, against a demo server, that reading the cable provider opens a connection with the
 * session's cookie, that a container hands out one client, and that dropping the container ends
 * it. The captured log is the witness of the handshake, so the capture starts before the container
 * is read. The second test looks at the files mapped into the process to tell when the websocket
 * module is loaded.
 */
#include "core/action_cable_provider.h"
#include "framework/log/log.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/fresh_process.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

namespace {

TEST(ActionCableProvider, ConnectsWithTheSessionAndEndsWithItsContainer)
{
    qm::test::DemoServer server;
    ASSERT_TRUE(server.isRunning());
    qm::test::DemoApp app(server, QStringLiteral("ana@demo.test"));
    qm::log::Capture log;
    auto& container = app.makeContainer();
    QPointer<qm::ActionCableClient> client = container.read(qm::actionCableProvider);
    ASSERT_TRUE(client);
    EXPECT_EQ(container.read(qm::actionCableProvider), client.data()) << "one client per container";
    EXPECT_EQ(client->kCableUrl, server.cableUrl());
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("<- {\"type\":\"welcome\"}")); }, 10000));
    EXPECT_TRUE(log.contains(QStringLiteral("attaching 1 cookie(s)")));

    // The close is seen through a flag, which must be set by the time dropContainer returns;
    // deleting the object may take up to 5 s longer.
    qm::ActionCableClient* raw = client.data();
    bool disposed = false;
    QObject::connect(raw, &qm::ActionCableClient::messagesClosed, [&] { disposed = true; });
    app.dropContainer();
    EXPECT_TRUE(disposed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.isNull(); }, 5000));
}

// Qt WebSockets comes with the first connection, in the websocket module
// beside the app library: nothing before it loads the module.
TEST(ActionCableProvider, LoadsTheWebsocketModuleWithTheFirstConnection)
{
    // A test run earlier in this process could have mapped the module already.
    if (!qm::test::inFreshProcess())
        return;
    qm::test::DemoServer server;
    ASSERT_TRUE(server.isRunning());
    qm::test::DemoApp app(server, QStringLiteral("ana@demo.test"));
    qm::log::Capture log;
    auto& container = app.makeContainer();
    ASSERT_FALSE(qm::test::mapsFile("/websocket.so")) << "loaded before the first connection";

    ASSERT_TRUE(container.read(qm::actionCableProvider));
    EXPECT_TRUE(qm::test::mapsFile("/websocket.so"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("<- {\"type\":\"welcome\"}")); }, 10000));
}

} // namespace
