/*
 * Runs ActionCableClient against a websocket server in the same process and checks what it sends,
 * publishes, logs and retries. A typical test builds the client, opens it and has the server
 * welcome the connection, after which the subscriptions go out. Published messages collect in the
 * fixture, while pings, errors and connection attempts are read from the captured log. The
 * reconnection pause is chosen for the question asked: one that never ends keeps the waiting state
 * visible, a short one lets the next connection happen.
 */
#include "core/action_cable_client.h"
#include "cable_server.h"
#include "framework/log/log.h"
#include "framework/modules/app_module.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using qm::ActionCableClient;
using qm::ActionCableMessage;
using qm::test::CableServer;
using qm::test::letTimersRun;
using qm::test::waitUntil;

namespace {

// Long enough never to fire during a test; short enough to let fire.
constexpr auto kNever = std::chrono::milliseconds(std::chrono::hours(1));
// Tests that must show that nothing more happens let timers run for four of these, 80 ms.
constexpr auto kShort = 20ms;

// Keeps the members in the order of the text, which the identifier tests rely on. Text that is not
// JSON makes parse throw and so fails the test.
boost::json::object obj(const char* json)
{
    return boost::json::parse(json).as_object();
}

// The subscribe frame the client sends for an identifier.
QString subscribeFrame(const QString& identifier)
{
    // The identifier is JSON text inside JSON, so serializing escapes its quotes: channel A gives
    // {"command":"subscribe","identifier":"{\"channel\":\"A\"}"}. The tests compare this text
    // exactly, so command must be set before identifier.
    boost::json::object frame;
    frame["command"] = "subscribe";
    frame["identifier"] = identifier.toStdString();
    return QString::fromStdString(boost::json::serialize(frame));
}

// Holds one server and one client per test. Nothing is connected until the test calls open(), so
// subscriptions and listeners can be put in place first.
class CableClientTest : public ::testing::Test {
protected:
    // Leaves the size limits and the handshake time-out at their defaults; tests about those build
    // the client themselves. The jar stays the property of the test, and one that is local to a
    // test body is gone before the client is.
    void makeClient(std::chrono::milliseconds delay, QNetworkCookieJar* jar = nullptr,
                    std::function<qint64()> now = {})
    {
        ActionCableClient::Options options;
        options.reconnectDelay = delay;
        options.now = std::move(now);
        client = std::make_unique<ActionCableClient>(server.base(), jar, options);
        // Connected before any listener a test adds. Qt calls slots in the order of connection, so
        // a message is already recorded when such a listener runs.
        QObject::connect(client.get(), &ActionCableClient::messageReceived,
                         [this](const ActionCableMessage& m) { messages.push_back(m); });
    }

    // Opens the client and waits until the server holds connection `i`, then
    // welcomes it.
    void connectAndWelcome(int i)
    {
        // Connections are numbered from 0, so connection 1 exists once two have been made. The
        // helper returns when the welcome has been sent, not when the client has handled it; tests
        // wait for a frame or a log line to know that.
        ASSERT_TRUE(server.waitForConnections(i + 1));
        server.welcome(i);
    }

    // The developer log lines of the realtime client, without the log name.
    QStringList lines() const
    {
        QStringList out;
        // The prefix is 13 characters long, so "ActionCable: <- ping" is returned as "<- ping".
        // Lines of other parts of the program are left out.
        for (const QString& l : log.lines())
            if (l.startsWith(QStringLiteral("ActionCable: ")))
                out.append(l.mid(13));
        return out;
    }
    // Counts over the whole test so far, and "<- " also matches the welcome and the sentinels of
    // drain().
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& l : lines())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // Sends a last message on connection `i` and waits for it, so every frame
    // sent before it on that connection has been handled.
    void drain(int i)
    {
        // Read before the sentinel is sent, so its arrival shows as growth. This works because a
        // websocket delivers messages in the order they were sent.
        const size_t before = messages.size();
        server.send(i, QStringLiteral(R"({"identifier":"sentinel","message":{}})"));
        ASSERT_TRUE(waitUntil([&] { return messages.size() > before; }));
        ASSERT_EQ(messages.back().identifier, QStringLiteral("sentinel"));
        // Taken out again, so that a test finds no message in the list that it did not send
        // itself.
        messages.pop_back();
    }

    // Declared first and so destroyed last: the log is captured from before the client is made
    // until after it is gone.
    qm::log::Capture log;
    CableServer server;
    std::unique_ptr<ActionCableClient> client;
    std::vector<ActionCableMessage> messages;
};

// A jar the test can fill directly.
class TestJar : public QNetworkCookieJar {
public:
    void add(const QByteArray& name, const QByteArray& value, const QString& domain)
    {
        QNetworkCookie c(name, value);
        c.setDomain(domain);
        c.setPath(QStringLiteral("/"));
        // The base class keeps its list behind protected functions, hence this subclass. Setting
        // the list directly skips the address check of setCookiesFromUrl, so a cookie of any
        // domain can be added.
        QList<QNetworkCookie> all = allCookies();
        all.append(c);
        setAllCookies(all);
    }
};

} // namespace

// Compares text and not parsed objects, because order and spacing are the point: [1, 2] must come
// out as [1,2].
TEST(ActionCableIdentifier, IsCompactJsonWithTheChannelFirstAndParametersInOrder)
{
    struct Case {
        const char* channel;
        const char* params;
        const char* expected;
    };
    const Case cases[] = {
        {"NotificationsChannel", "{}", R"({"channel":"NotificationsChannel"})"},
        {"WhatsappChatsChannel", R"({"session_id":"42"})",
         R"({"channel":"WhatsappChatsChannel","session_id":"42"})"},
        {"Turbo::StreamsChannel", R"({"signed_stream_name":"a b==--c/d"})",
         R"({"channel":"Turbo::StreamsChannel","signed_stream_name":"a b==--c/d"})"},
        // Parameters keep their own order, not an alphabetical one.
        {"X", R"({"zeta":1,"alpha":[1, 2],"mid":{"b": true, "a": null}})",
         R"({"channel":"X","zeta":1,"alpha":[1,2],"mid":{"b":true,"a":null}})"},
        // An integer stays an integer; text is not escaped beyond JSON's needs.
        {"X", R"({"n":4,"t":"ñ \"q\""})", R"({"channel":"X","n":4,"t":"ñ \"q\""})"},
        // A parameter named "channel" replaces the name but keeps the first place.
        {"X", R"({"a":1,"channel":"Y"})", R"({"channel":"Y","a":1})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::actionCableIdentifier(QString::fromUtf8(c.channel), obj(c.params)),
                  QString::fromUtf8(c.expected))
            << c.params;
}

// A path in the base is replaced and not extended: /api/ on port 8443 becomes /cable on the same
// port.
TEST(ActionCableUrl, IsTheBaseWithTheCablePathAndASecureSchemeOffLoopback)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://app.example.com", "wss://app.example.com/cable"},
        {"https://app.example.com:8443/api/", "wss://app.example.com:8443/cable"},
        {"http://127.0.0.1:3000", "ws://127.0.0.1:3000/cable"},
        {"http://localhost:3000", "ws://localhost:3000/cable"},
        {"http://[::1]:3000", "ws://[::1]:3000/cable"},
        // Plain http is for the demo server on this machine only.
        {"http://app.example.com", "wss://app.example.com/cable"},
    };
    for (const auto& [base, expected] : cases) {
        EXPECT_EQ(qm::cableUrlFor(QUrl(QString::fromUtf8(base))).toString(), QString::fromUtf8(expected)) << base;
        // The constructor must arrive at the same address by itself, as open() without an argument
        // connects to it.
        EXPECT_EQ(ActionCableClient(QUrl(QString::fromUtf8(base))).kCableUrl.toString(),
                  QString::fromUtf8(expected));
    }
}

TEST_F(CableClientTest, SubscribesOncePerIdentifierAndSendsEarlySubscriptionsWithWelcome)
{
    makeClient(kNever);
    const QString notifications = qm::actionCableIdentifier(QStringLiteral("NotificationsChannel"));
    const QString chats = qm::actionCableIdentifier(QStringLiteral("WhatsappChatsChannel"), obj(R"({"session_id":"7"})"));
    const QString board = qm::actionCableIdentifier(QStringLiteral("Turbo::StreamsChannel"),
                                                    obj(R"({"signed_stream_name":"b1"})"));

    client->subscribe(QStringLiteral("NotificationsChannel"));   // before any socket
    client->open();
    client->subscribe(QStringLiteral("NotificationsChannel"));   // connecting, not welcomed
    connectAndWelcome(0);
    // One frame for the two calls made so far, although one came before the socket existed and the
    // other before the welcome.
    ASSERT_TRUE(server.waitForReceived(0, 1));

    client->subscribe(QStringLiteral("WhatsappChatsChannel"), obj(R"({"session_id":"7"})"));
    client->subscribe(QStringLiteral("NotificationsChannel"));   // known: sends nothing
    client->subscribe(QStringLiteral("WhatsappChatsChannel"), obj(R"({"session_id":"7"})"));
    client->subscribe(QStringLiteral("Turbo::StreamsChannel"), obj(R"({"signed_stream_name":"b1"})"));
    ASSERT_TRUE(server.waitForReceived(0, 3));
    // Gives a surplus fourth frame the chance to arrive before the list is compared exactly.
    drain(0);

    EXPECT_EQ(server.received(0),
              (QStringList{subscribeFrame(notifications), subscribeFrame(chats), subscribeFrame(board)}));
    EXPECT_EQ(client->subscriptions(), (QStringList{notifications, chats, board}));
    // The six calls above are all logged, though just three of them lead to a frame.
    EXPECT_EQ(count(QStringLiteral("subscribe ")), 6);
    EXPECT_TRUE(lines().contains(QStringLiteral("-> ") + subscribeFrame(notifications)));
}

TEST_F(CableClientTest, ResubscribesInFirstSubscriptionOrderAfterEveryWelcome)
{
    makeClient(kShort);
    QSignalSpy reconnected(client.get(), &ActionCableClient::reconnected);
    // Not in alphabetical order, so a client that sorted its subscriptions would be noticed.
    const QStringList channels{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
    QStringList expected;
    for (const QString& c : channels) {
        client->subscribe(c);
        expected.append(subscribeFrame(qm::actionCableIdentifier(c)));
    }
    client->open();
    connectAndWelcome(0);
    ASSERT_TRUE(server.waitForReceived(0, 3));
    // The first welcome of a client is a connection and not a reconnection.
    EXPECT_EQ(reconnected.count(), 0);

    // The server goes away; the client comes back after the delay and
    // subscribes everything again, once per welcome.
    server.socket(0)->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("restart"));
    connectAndWelcome(1);
    ASSERT_TRUE(server.waitForReceived(1, 3));
    ASSERT_TRUE(waitUntil([&] { return reconnected.count() == 1; }));
    // A second welcome on the same socket repeats the whole list, so connection 1 receives 3 + 3 =
    // 6 frames, and it counts as another reconnection.
    server.welcome(1);
    ASSERT_TRUE(server.waitForReceived(1, 6));
    drain(1);

    EXPECT_EQ(server.received(0), expected);
    EXPECT_EQ(server.received(1), expected + expected);
    EXPECT_EQ(reconnected.count(), 2);
    EXPECT_TRUE(lines().contains(QStringLiteral("socket closed (code=1001 reason=restart)")));
    EXPECT_EQ(count(QStringLiteral("connecting to ") + client->kCableUrl.toString()), 2);
}

TEST_F(CableClientTest, ErrorAndCloseOfOneSocketLeaveASingleReconnection)
{
    makeClient(kShort);
    client->open();
    connectAndWelcome(0);
    // The one received line is the welcome. Waiting for it makes sure that the break below hits an
    // established connection and not a handshake.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("<- ")) == 1; }));

    // An abrupt end raises both an error and the end of the socket.
    server.socket(0)->abort();
    ASSERT_TRUE(server.waitForConnections(2));
    EXPECT_EQ(count(QStringLiteral("socket error: ")), 1);
    // No close frame arrived, so there is neither a code nor a reason to show, unlike the 1001 of
    // an orderly close.
    EXPECT_TRUE(lines().contains(QStringLiteral("socket closed (code=null reason=null)")));

    // Any second timer would have started before this one and fired first.
    letTimersRun(int(kShort.count()) * 4);
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_EQ(count(QStringLiteral("connecting to ")), 2);
    EXPECT_FALSE(client->reconnectPending());
}

TEST_F(CableClientTest, ANewOpenCancelsThePendingReconnection)
{
    // With a pause that never ends, nothing but the second open() can clear the pending
    // reconnection.
    makeClient(kNever);
    client->open();
    connectAndWelcome(0);
    server.socket(0)->abort();
    ASSERT_TRUE(waitUntil([&] { return client->reconnectPending(); }));

    client->open();
    EXPECT_FALSE(client->reconnectPending());
    ASSERT_TRUE(server.waitForConnections(2));
}

TEST_F(CableClientTest, AReplacedSocketChangesNothing)
{
    makeClient(kNever);
    client->subscribe(QStringLiteral("A"));
    client->open();
    connectAndWelcome(0);
    ASSERT_TRUE(server.waitForReceived(0, 1));

    // A listener reopens the socket on one message; the frames that arrived
    // together with it on the replaced socket change nothing.
    QObject::connect(client.get(), &ActionCableClient::messageReceived, client.get(),
                     [this](const ActionCableMessage& m) {
                         // Reopens from inside the client's own signal, so the client must cope
                         // with its socket being replaced while it is still handling a frame of
                         // the old one.
                         if (m.identifier == QStringLiteral("switch"))
                             client->open();
                     });
    server.send(0, QStringLiteral(R"({"identifier":"switch","message":{}})"));
    server.send(0, QStringLiteral(R"({"identifier":"old","message":{"x":1}})"));
    server.welcome(0);
    server.send(0, QStringLiteral(R"({"type":"ping"})"));
    ASSERT_TRUE(server.waitForConnections(2));
    // Waits for the end of the old connection, so whatever it could still cause has had time to
    // happen before the checks.
    ASSERT_TRUE(server.waitForClosed(0));
    connectAndWelcome(1);
    ASSERT_TRUE(server.waitForReceived(1, 1));
    drain(1);

    // Only "switch" is left: "old" came after the replacement, and drain() has removed its
    // sentinel.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].identifier, QStringLiteral("switch"));
    // A single frame shows that the second welcome sent to the old socket did not make the client
    // subscribe on the new one.
    EXPECT_EQ(server.received(1), QStringList{subscribeFrame(qm::actionCableIdentifier(QStringLiteral("A")))});
    EXPECT_EQ(count(QStringLiteral("<- ping")), 0);
    // Its end is logged but starts no reconnection.
    EXPECT_FALSE(client->reconnectPending());
    // The first open() and the one made by the listener.
    EXPECT_EQ(count(QStringLiteral("connecting to ")), 2);
}

TEST_F(CableClientTest, ReopeningWhileConnectingLeavesOneSocketAndNoReconnection)
{
    makeClient(kNever);
    client->subscribe(QStringLiteral("A"));
    client->open();
    client->open();
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() >= 1; }));
    // The server may see one connection or two, depending on how far the first attempt got before
    // it was replaced. The latest one is the one that counts.
    const int last = server.connectionCount() - 1;
    connectAndWelcome(last);
    ASSERT_TRUE(server.waitForReceived(last, 1));
    drain(last);
    EXPECT_FALSE(client->reconnectPending());
    // Runs deletions that were put off with deleteLater; a replaced socket still waiting for its
    // own would be counted among the children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(client->findChildren<QWebSocket*>().size(), 1);
}

TEST_F(CableClientTest, ControlFramesAreLoggedOnlyAndRejectionsAreRetriedWithTheNextWelcome)
{
    qint64 now = 1'000'000;
    // The client reads the time through this function, so the test can move the clock without
    // waiting.
    makeClient(kNever, nullptr, [&now] { return now; });
    client->subscribe(QStringLiteral("A"));
    client->open();
    connectAndWelcome(0);
    ASSERT_TRUE(server.waitForReceived(0, 1));

    const QString id = qm::actionCableIdentifier(QStringLiteral("A"));
    boost::json::object confirm{{"type", "confirm_subscription"}, {"identifier", id.toStdString()}};
    boost::json::object reject{{"type", "reject_subscription"}, {"identifier", id.toStdString()}};
    const QString confirmText = QString::fromStdString(boost::json::serialize(confirm));
    const QString rejectText = QString::fromStdString(boost::json::serialize(reject));
    const QString disconnectText = QStringLiteral(R"({"type":"disconnect","reason":"server_restart","reconnect":true})");
    server.send(0, confirmText);
    server.send(0, rejectText);
    server.send(0, disconnectText);
    server.send(0, QStringLiteral(R"({"type":"ping","message":1767171000})"));
    // The first ping must be handled before the clock moves, or both would be seen at the same
    // time.
    drain(0);
    now += 5'900;
    server.send(0, QStringLiteral(R"({"type":"ping","message":1767171006})"));
    drain(0);

    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(lines().contains(QStringLiteral("<- ") + confirmText));
    EXPECT_TRUE(lines().contains(QStringLiteral("<- ") + rejectText));
    EXPECT_TRUE(lines().contains(QStringLiteral("<- ") + disconnectText));
    const QStringList pings = lines().filter(QStringLiteral("ping"));
    // The gap is measured on the client's clock and cut to whole seconds: 5900 ms gives +5s,
    // although the numbers inside the two frames differ by 6. The first ping has no predecessor
    // and shows no gap.
    EXPECT_EQ(pings, (QStringList{QStringLiteral("<- ping"), QStringLiteral("<- ping (+5s)")}));
    // A disconnect frame that says "reconnect":true starts nothing by itself; the socket is still
    // open.
    EXPECT_FALSE(client->reconnectPending());

    // The rejected identifier goes out again with the next welcome.
    server.welcome(0);
    ASSERT_TRUE(server.waitForReceived(0, 2));
    EXPECT_EQ(server.received(0).at(1), subscribeFrame(id));
}

// What decides is the message member: absent or null, nothing is published; any other value is,
// and one that is not an object arrives as an empty object. A missing identifier becomes an empty
// string, and an unknown type does not matter.
TEST_F(CableClientTest, ChannelMessagesReachTheStream)
{
    makeClient(kNever);
    client->open();
    connectAndWelcome(0);

    struct Case {
        const char* frame;
        bool published;
        const char* identifier;
        const char* message;
    };
    const Case cases[] = {
        {R"({"identifier":"{\"channel\":\"A\"}","message":{"b":1,"a":[2]}})", true, R"({"channel":"A"})",
         R"({"b":1,"a":[2]})"},
        {R"({"identifier":"X","message":"text, not a map"})", true, "X", "{}"},
        {R"({"identifier":"X","message":[1,2]})", true, "X", "{}"},
        {R"({"message":{"n":1}})", true, "", R"({"n":1})"},
        {R"({"type":"custom","identifier":"X","message":{}})", true, "X", "{}"},
        {R"({"identifier":"X"})", false, "", ""},
        {R"({"identifier":"X","message":null})", false, "", ""},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty list, so the size afterwards is 1 or 0 for that frame
        // alone.
        messages.clear();
        server.send(0, QString::fromUtf8(c.frame));
        drain(0);
        ASSERT_EQ(messages.size(), c.published ? 1u : 0u) << c.frame;
        if (!c.published)
            continue;
        EXPECT_EQ(messages[0].identifier, QString::fromUtf8(c.identifier)) << c.frame;
        EXPECT_EQ(boost::json::serialize(messages[0].message), std::string(c.message)) << c.frame;
        EXPECT_TRUE(lines().contains(QStringLiteral("<- ") + QString::fromUtf8(c.frame)));
    }
}

// An identifier that is null or not text makes the frame unreadable, whereas one that is absent is
// accepted, as the test above shows.
TEST_F(CableClientTest, UnreadableFramesAreLoggedAndDroppedAndTheConnectionGoesOn)
{
    makeClient(kNever);
    client->open();
    connectAndWelcome(0);

    const char* frames[] = {
        "not json",
        "[1,2]",
        "\"text\"",
        R"({"type":5,"message":{}})",
        R"({"identifier":5,"message":{}})",
        R"({"identifier":{"a":1},"message":{}})",
        R"({"identifier":null,"message":{}})",
    };
    for (const char* f : frames)
        server.send(0, QString::fromUtf8(f));
    // Binary messages are refused whatever they contain, which adds one error to those of the text
    // frames.
    server.socket(0)->sendBinaryMessage(QByteArrayLiteral("\x01\x02{}"));
    drain(0);

    EXPECT_TRUE(messages.empty());
    const QStringList errors = lines().filter(QRegularExpression(QStringLiteral("^parse error: .+ raw=")));
    // Seven text frames and the binary one make 8 errors.
    EXPECT_EQ(errors.size(), int(std::size(frames)) + 1) << lines().join(u'\n').toStdString();
    // Looks for each frame's own text, so one error logged twice cannot make up for another that
    // is missing.
    for (const char* f : frames)
        EXPECT_EQ(errors.filter(QStringLiteral(" raw=") + QString::fromUtf8(f)).size(), 1) << f;
    EXPECT_FALSE(client->reconnectPending());
}

TEST_F(CableClientTest, SendsTheSessionCookiesAndOriginButNeverLogsCookieValues)
{
    TestJar jar;
    jar.add("_session_id", "s3cr3t-session", QStringLiteral("127.0.0.1"));
    jar.add("tenant", "acme-v4lue", QStringLiteral("127.0.0.1"));
    // A line break in a value would end the Cookie header and begin another one, so this cookie
    // must be left out altogether.
    jar.add("evil", QByteArray("x\r\nX-Injected: 1"), QStringLiteral("127.0.0.1"));
    jar.add("elsewhere", "other-h0st", QStringLiteral("example.com"));
    makeClient(kNever, &jar);
    client->open();
    ASSERT_TRUE(server.waitForConnections(1));

    // Two of the four cookies remain, in the order of the jar: one was dropped for its value, the
    // other belongs to a different host.
    EXPECT_EQ(server.header(0, "Cookie"), QByteArray("_session_id=s3cr3t-session; tenant=acme-v4lue"));
    EXPECT_TRUE(server.header(0, "X-Injected").isEmpty());
    EXPECT_EQ(server.origin(0), server.base().toString());
    EXPECT_EQ(server.header(0, "Sec-WebSocket-Protocol"), QByteArray());
    // The log tells how many cookies go out, and nothing about their content.
    EXPECT_TRUE(lines().contains(QStringLiteral("attaching 2 cookie(s)")));
    for (const char* secret : {"s3cr3t", "acme-v4lue", "other-h0st", "X-Injected"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(secret))) << secret;
}

TEST_F(CableClientTest, CookiesStayWithTheServersOwnHost)
{
    TestJar jar;
    makeClient(kNever, &jar);
    client->open();
    ASSERT_TRUE(server.waitForConnections(1));
    // With an empty jar the header is left out and the connection is made all the same.
    EXPECT_TRUE(server.header(0, "Cookie").isEmpty());
    EXPECT_TRUE(lines().contains(QStringLiteral("no cookies available for ") + server.base().toString()));

    // Another host (here the same machine under another name) gets none.
    jar.add("_session_id", "s3cr3t", QStringLiteral("127.0.0.1"));
    client->open(QUrl(QStringLiteral("ws://localhost:%1/cable").arg(server.port())));
    ASSERT_TRUE(server.waitForConnections(2));
    // Cookies are matched by the name of the host and not by the machine behind it, so localhost
    // gets nothing that was set for 127.0.0.1.
    EXPECT_TRUE(server.header(1, "Cookie").isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("s3cr3t")));
}

TEST_F(CableClientTest, AFailedCookieLookupIsLoggedAndRetried)
{
    auto jar = std::make_unique<TestJar>();
    makeClient(kNever, jar.get());
    // The client was given a plain pointer and must notice by itself that the jar has been
    // destroyed.
    jar.reset();   // the lookup can no longer be made
    client->open();
    // Checked right after open(), with no waiting: the failure is dealt with inside the call, and
    // it schedules a retry instead of connecting without cookies.
    EXPECT_TRUE(lines().contains(QStringLiteral("connect threw: cookie jar is gone")));
    EXPECT_TRUE(client->reconnectPending());
}

TEST_F(CableClientTest, PlainWebsocketsAreRefusedOffLoopback)
{
    makeClient(kShort);
    client->open(QUrl(QStringLiteral("ws://app.example.com/cable")));
    EXPECT_TRUE(lines().contains(QStringLiteral("refusing insecure address ws://app.example.com/cable")));
    // A refusal is final: unlike a failed connection it is not retried, since the address would be
    // refused again. No socket object has been created either.
    EXPECT_FALSE(client->reconnectPending());
    EXPECT_EQ(client->findChild<QWebSocket*>(), nullptr);
}

// Without its websocket module every opening fails as a refused connection
// would: said once, naming the file, and retried after each pause.
TEST_F(CableClientTest, AWebsocketModuleThatCannotBeLoadedIsNamedOnceAndEveryOpeningIsRetried)
{
    const QString missing = QDir::temp().filePath(QStringLiteral("quelmar-no-such-folder/websocket.so"));
    // A library that loads but is no websocket module (the app's own).
    const QString other = qm::appModulePath(QStringLiteral("libquelmar_app"));
    const struct {
        QString module;
        // A piece of text the log line must contain: the path of the file that is missing, or the
        // name of the function that the other library does not have.
        QString said;
    } cases[] = {{missing, missing}, {other, QStringLiteral("qm_make_realtime_socket")}};
    const QString failure = QStringLiteral("connect threw: websocket module not loaded: ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module.toStdString());
        ActionCableClient::Options options;
        options.reconnectDelay = kShort;
        options.socketModule = c.module;
        client = std::make_unique<ActionCableClient>(server.base(), nullptr, options);
        // The captured log runs through both rounds, so counts are taken relative to the start of
        // a round: the second begins with one failure already logged.
        const int before = count(failure);
        const int attempts = count(QStringLiteral("connecting to "));
        client->subscribe(QStringLiteral("A"));
        client->open();
        // The first attempt and two retries, which is enough to show that the failure is not
        // logged again with each of them.
        ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("connecting to ")) >= attempts + 3; }));
        EXPECT_EQ(count(failure), before + 1);
        const QString said = lines().filter(failure).constLast();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_EQ(server.connectionCount(), 0);
        // Ends the retries of this round, which would otherwise go on until the client is
        // replaced.
        client->dispose();
        EXPECT_FALSE(client->reconnectPending());
    }
}

TEST_F(CableClientTest, AServerThatClosesMidHandshakeIsSurvived)
{
    QTcpServer half;
    ASSERT_TRUE(half.listen(QHostAddress::LocalHost, 0));
    // Answers any request with the start of an upgrade and hangs up before the blank line that
    // would end the headers, so the handshake can be neither completed nor refused.
    QObject::connect(&half, &QTcpServer::newConnection, [&half] {
        QTcpSocket* s = half.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n");
            s->disconnectFromHost();
        });
    });
    makeClient(kNever);
    client->subscribe(QStringLiteral("A"));
    client->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/cable").arg(half.serverPort())));
    ASSERT_TRUE(waitUntil([&] { return client->reconnectPending(); }));
    // Whether this shows up as an error or as a close is left open; at least one of the two must
    // be logged.
    EXPECT_GE(count(QStringLiteral("socket error: ")) + count(QStringLiteral("socket closed (")), 1);

    // The client keeps working once a real server answers.
    client->open();
    connectAndWelcome(0);
    ASSERT_TRUE(server.waitForReceived(0, 1));
}

TEST_F(CableClientTest, DisposeStopsAWaitingReconnectionAndEndsTheStream)
{
    makeClient(kShort);
    QSignalSpy closed(client.get(), &ActionCableClient::messagesClosed);
    client->open();
    connectAndWelcome(0);
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("<- ")) == 1; }));

    server.socket(0)->close();
    ASSERT_TRUE(waitUntil([&] { return client->reconnectPending(); }));
    // Called during the pause, when there is no open socket and just the timer is left to stop.
    client->dispose();
    EXPECT_TRUE(client->isDisposed());
    EXPECT_FALSE(client->reconnectPending());
    EXPECT_EQ(closed.count(), 1);

    // Opening a disposed client must do nothing: after 80 ms there is still the one connection and
    // the one logged attempt from before.
    client->open();
    letTimersRun(int(kShort.count()) * 4);
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(count(QStringLiteral("connecting to ")), 1);
    client->dispose();
    // A second dispose() is allowed and does not announce the end of the stream again.
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(CableClientTest, DisposeClosesAnOpenSocketAndNothingIsPublishedAfter)
{
    makeClient(kShort);
    client->open();
    connectAndWelcome(0);
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("<- ")) == 1; }));
    client->dispose();
    ASSERT_TRUE(server.waitForClosed(0));
    // The end of the socket would normally start the 20 ms pause; four times that long passes
    // without a new connection.
    letTimersRun(int(kShort.count()) * 4);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(CableClientTest, FramesAndMessagesBeyondTheLimitsCloseTheSocketAndAReconnectionFollows)
{
    // Built by hand because makeClient() does not take the limits, so the message listener has to
    // be connected here as well.
    ActionCableClient::Options options;
    options.reconnectDelay = kNever;
    options.maxFrameBytes = 1024;
    options.maxMessageBytes = 4096;
    client = std::make_unique<ActionCableClient>(server.base(), nullptr, options);
    QObject::connect(client.get(), &ActionCableClient::messageReceived,
                     [this](const ActionCableMessage& m) { messages.push_back(m); });
    client->open();
    connectAndWelcome(0);
    // Shows that small messages pass under these limits, so the close below is due to size.
    drain(0);

    // One frame over the frame limit (Qt sends a message as one frame).
    const QString big = QStringLiteral(R"({"identifier":"X","message":{"html":"%1"}})").arg(QString(8000, u'x'));
    // With 8000 letters the text is larger than both limits, 1024 and 4096 bytes.
    server.send(0, big);
    ASSERT_TRUE(waitUntil([&] { return client->reconnectPending(); }));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(count(QStringLiteral("<- ")), 2);  // the welcome and the sentinel only
}

TEST_F(CableClientTest, AServerThatNeverAnswersTheHandshakeIsLeftAfterTheTimeOut)
{
    // Accepts connections and leaves the requests unanswered, so neither an error nor a close
    // would ever end the attempt.
    qm::test::LoopbackHttpServer silent;
    qm::test::LoopbackHttpServer::Answer hang;
    hang.hang = true;
    silent.enqueue(hang);
    silent.enqueue(hang);
    ActionCableClient::Options options;
    options.reconnectDelay = kShort;
    // One round takes about 170 ms, the time-out and then the pause of 20 ms, so the second
    // attempt soon follows.
    options.handshakeTimeout = 150ms;
    client = std::make_unique<ActionCableClient>(server.base(), nullptr, options);
    client->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/cable").arg(silent.port())));
    // The attempt is given up and tried again after the pause, without end.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("connecting to ")) >= 2; }));
    EXPECT_GE(count(QStringLiteral("handshake timed out after 150 ms")), 1);
    EXPECT_GE(silent.requests().size(), 1);
}

TEST_F(CableClientTest, TheReconnectionPauseIsNeverCutShort)
{
    // Times when the client logs: the socket's end (the pause starts) and
    // the next "connecting to" (it ends).
    QElapsedTimer clock;
    clock.start();
    QList<qint64> closedAt;
    QList<qint64> connectingAt;
    // Receives the lines as they are written, with the log name still in front, and notes the time
    // at that moment; the captured log keeps just the text.
    qm::log::ScopedSink times([&](const QString& line) {
        if (line.startsWith(QStringLiteral("ActionCable: socket closed (")))
            closedAt.append(clock.elapsed());
        else if (line.startsWith(QStringLiteral("ActionCable: connecting to ")))
            connectingAt.append(clock.elapsed());
    });
    // Qt's coarse timers may fire up to 5 % early, which is 50 ms of this second and would be
    // visible in the comparison at the end.
    constexpr auto kPause = 1000ms;
    makeClient(kPause);
    client->open();
    for (int round = 0; round < 3; ++round) {
        connectAndWelcome(round);
        // Makes sure the welcome has been handled, so that the connection is broken off in the
        // same state in each round.
        drain(round);
        server.socket(round)->abort();
        ASSERT_TRUE(server.waitForConnections(round + 2));
    }
    // Three connections were broken, and the first open() adds a fourth attempt to the three
    // reconnections.
    ASSERT_EQ(closedAt.size(), 3);
    ASSERT_EQ(connectingAt.size(), 4);
    // The attempt at index 0 is the first open(), so the end of round 0 is paired with attempt 1,
    // and so on.
    for (int round = 0; round < 3; ++round)
        EXPECT_GE(connectingAt[round + 1] - closedAt[round], kPause.count()) << round;
}

TEST_F(CableClientTest, LoggedFramesAreShortEscapedExcerptsWithTheStreamNameMasked)
{
    makeClient(kNever);
    const QString secret = QStringLiteral("eyJffoUnkRZgBrpsbIScx3AwRKG4RyBTkGvDC6loUpIRhApXl8gMpv3HRdSFHRX7sK==--2j3l3o2v4s");
    client->subscribe(QStringLiteral("Turbo::StreamsChannel"),
                      boost::json::object{{"signed_stream_name", secret.toStdString()}});
    const QString identifier = client->subscriptions().constFirst();
    client->open();
    connectAndWelcome(0);
    ASSERT_TRUE(server.waitForReceived(0, 1));

    boost::json::object frame;
    frame["identifier"] = identifier.toStdString();
    frame["message"] = boost::json::object{{"html", std::string(20000, 'x')}};
    server.send(0, QString::fromStdString(boost::json::serialize(frame)));
    server.send(0, QStringLiteral("\u0001\u001b[31mnot json"));
    // A control character, a byte that is not valid text and an escape sequence: written as they
    // are, they could alter the terminal that shows the log.
    server.socket(0)->sendBinaryMessage(QByteArrayLiteral("\x01\xff\x1b[2J"));
    drain(0);
    ASSERT_EQ(messages.size(), 1u);
    // Masking and shortening concern the log alone; the listener gets the identifier whole.
    EXPECT_EQ(messages[0].identifier, identifier);

    for (const QString& line : lines()) {
        // Looks for the first 12 characters, so a mask that left the beginning of the name
        // readable would fail too.
        EXPECT_FALSE(line.contains(secret.left(12))) << line.toStdString();
        // The large frame has more than 20000 characters, so it can pass only as an excerpt.
        EXPECT_LT(line.size(), 400) << line.left(80).toStdString();
        for (const QChar c : line)
            EXPECT_FALSE(c.category() == QChar::Other_Control) << line.toStdString();
    }
    // "subscribe", "->" and the big frame's "<-".
    EXPECT_EQ(lines().filter(QStringLiteral("•••")).size(), 3) << lines().join(u'\n').toStdString();
    // Just the large frame is cut, and its line states a length; the other lines are short enough
    // to be logged in full.
    EXPECT_EQ(lines().filter(QStringLiteral("characters)")).size(), 1);
    EXPECT_EQ(lines().filter(QRegularExpression(QStringLiteral(R"(^parse error: .+ raw=\\u0001\\u001b\[31mnot json$)"))).size(), 1)
        << lines().join(u'\n').toStdString();
    EXPECT_TRUE(lines().contains(QStringLiteral("parse error: binary data raw=\\x01\\xff\\x1b[2J")))
        << lines().join(u'\n').toStdString();
}

TEST_F(CableClientTest, AnInvalidUtf8FrameClosesTheSocketAndNoneOfItsBytesAreLogged)
{
    qm::test::LoopbackHttpServer raw;
    qm::test::LoopbackHttpServer::Answer upgrade;
    // The server sends both frames together with its answer to the upgrade, so the client has the
    // bad one right after the welcome.
    upgrade.upgrade = true;
    // The number 1 marks a text frame, which must be valid UTF-8. In the second frame 0xc3 calls
    // for a continuation byte but is followed by 0x28, and 0xff occurs nowhere in UTF-8.
    upgrade.body = qm::test::LoopbackHttpServer::websocketFrame(1, R"({"type":"welcome"})")
                   + qm::test::LoopbackHttpServer::websocketFrame(1, QByteArray("{\"identifier\":\"\xc3\x28\x1b[2J\xff\"}"));
    raw.enqueue(upgrade);
    makeClient(kNever);
    client->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/cable").arg(raw.port())));
    ASSERT_TRUE(waitUntil([&] { return client->reconnectPending(); })) << lines().join(u'\n').toStdString();
    EXPECT_TRUE(messages.empty());
    for (const QString& line : lines()) {
        // The escape byte is valid in itself, so finding it would mean that part of the rejected
        // frame had reached the log.
        EXPECT_FALSE(line.contains(QChar(0x1b))) << line.toStdString();
        // A lenient conversion puts this character in place of bad bytes, so it would give the
        // frame away even without the bytes themselves.
        EXPECT_FALSE(line.contains(QChar::ReplacementCharacter)) << line.toStdString();
    }
}
