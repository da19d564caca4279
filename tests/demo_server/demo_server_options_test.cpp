/*
 * Runs the demo server with different command-line options and checks their effect over HTTP and
 * the cable socket. Bad values must end the process before it listens; good ones change the data,
 * the ping interval or the test controls. The tests start servers of their own, so forced answers
 * and new boards do not carry over from one test to another.
 */
#include "support/demo_cable.h"
#include "support/demo_server.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace json = boost::json;
using qm::test::DemoCable;
using qm::test::DemoClient;
using qm::test::DemoServer;

namespace {

TEST(DemoServerOptions, RefusesBadOptionsAndAddressesBeyondLoopback)
{
    // The first address is well formed but not loopback, the second does not parse, and 70000 lies
    // above the highest port number, 65535.
    const std::vector<QStringList> cases{
        {QStringLiteral("--bind"), QStringLiteral("192.0.2.10")},
        {QStringLiteral("--bind"), QStringLiteral("not-an-address")},
        {QStringLiteral("--port"), QStringLiteral("70000")},
        {QStringLiteral("--cards"), QStringLiteral("-1")},
        {QStringLiteral("--seed"), QStringLiteral("/no/such/seed.json")},
    };
    for (const QStringList& args : cases) {
        QProcess p;
        p.start(QStringLiteral(QM_BINARY_DIR "/demo-server"), args);
        // A server that accepted the bad option would keep running, so this wait ends the test
        // after ten seconds; leaving the scope then kills the process.
        ASSERT_TRUE(p.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_FALSE(p.readAllStandardOutput().contains("listening on")) << args.join(' ').toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}

TEST(DemoServerOptions, SeedFileReplacesTheBuiltInWorkspaceAndCardsAddsALargeBoard)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"users":[{"id":"x1","name":"Zoe Test","email":"zoe@seed.test"}],
                  "workspaces":[{"id":"wx","slug":"solo","name":"Solo","members":[{"user_id":"x1","role":"admin"}]}],
                  "boards":[{"id":"bx","workspace_id":"wx","name":"Único","members":[{"id":"mx","user_id":"x1","role":"admin"}],
                             "columns":[{"id":"cx","name":"Todo","cards":[{"id":"kx","title":"Primera"}]}]}]})");
    // Closing flushes the buffered text to disk before the server opens the path.
    file.close();

    DemoServer server({QStringLiteral("--seed"), path, QStringLiteral("--cards"), QStringLiteral("60")});
    ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
    DemoClient zoe(server.baseUrl());
    ASSERT_TRUE(zoe.signIn(server, QStringLiteral("zoe@seed.test")));
    // The seed file replaces the built-in users instead of adding to them, so this address is
    // unknown.
    EXPECT_EQ(zoe.post(QStringLiteral("/login"), json::object{{"email", "ana@demo.test"}}).status, 404);

    const json::value boards = zoe.get(QStringLiteral("/boards.json")).json();
    // One board comes from the seed file and one from --cards, in that order.
    ASSERT_EQ(boards.get_array().size(), 2u);
    EXPECT_EQ(boards.get_array()[0].at("id"), json::value("bx"));
    const json::value large = zoe.get(QStringLiteral("/boards/b-large.json")).json();
    // Summing over the columns keeps the check independent of how the 60 cards are spread.
    size_t cards = 0;
    for (const auto& column : large.at("columns").get_array())
        cards += column.at("cards").get_array().size();
    EXPECT_EQ(cards, 60u);
}

TEST(DemoServerCable, PingsCarryTheTimeAndShutdownSaysGoodbyeFirst)
{
    DemoServer server({QStringLiteral("--ping-interval"), QStringLiteral("20")});
    ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
    const QNetworkCookie cookie = server.signIn(QStringLiteral("ana@demo.test"));
    ASSERT_FALSE(cookie.value().isEmpty());
    DemoCable cable(server.cableUrl(), cookie);
    ASSERT_TRUE(cable.waitForType(QStringLiteral("welcome")));
    const auto ping = cable.waitForType(QStringLiteral("ping"));
    ASSERT_TRUE(ping);
    EXPECT_TRUE(ping->at("message").is_int64());

    server.stop();
    const auto goodbye = cable.waitForType(QStringLiteral("disconnect"));
    ASSERT_TRUE(goodbye);
    // A shutdown invites the client to connect again. The frame must arrive before the socket
    // closes, or the client could not tell a shutdown from a lost connection.
    EXPECT_EQ(goodbye->at("reconnect"), json::value(true));
    EXPECT_TRUE(cable.waitForClosed());
}

// A forced answer replaces the real one the given number of times, then the
// real answer comes back; without --test-controls there is nothing to force.
TEST(DemoServerTestControls, ForcedAnswersLastTheirTimesOnly)
{
    DemoServer server({QStringLiteral("--test-controls")});
    ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
    DemoClient ana(server.baseUrl());
    ASSERT_TRUE(ana.signIn(server, QStringLiteral("ana@demo.test")));

    // The count of 2 matches the two passes of the loop; the third GET sees the real list again.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/boards.json"), 403, 2, json::object{{"error", "Nope"}}));
    for (int i = 0; i < 2; ++i) {
        const auto reply = ana.get(QStringLiteral("/boards.json"));
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(reply.json(), (json::object{{"error", "Nope"}}));
    }
    EXPECT_EQ(ana.get(QStringLiteral("/boards.json")).status, 200);

    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/boards.json"), 500));
    // The forced answer is bound to the method as well as the path, so this POST creates a board
    // and leaves the forced 500 for the GET below.
    EXPECT_EQ(ana.post(QStringLiteral("/boards.json"), json::object{{"board", {{"name", "X"}}}}).status, 201)
        << "another method is not forced";
    EXPECT_EQ(ana.get(QStringLiteral("/boards.json")).json(), (json::object{{"error", "Forced failure"}}));

    EXPECT_EQ(ana.post(QStringLiteral("/__test__/faults"), json::object{{"method", "GET"}, {"path", "boards"}, {"status", 500}}).status, 422);

    DemoServer plain;
    ASSERT_TRUE(plain.isRunning());
    EXPECT_FALSE(plain.forceAnswer("GET", QStringLiteral("/boards.json"), 500));
}

} // namespace
