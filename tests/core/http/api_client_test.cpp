/*
 * Exercises the API client end to end against small HTTP servers on loopback. A typical test
 * queues the answers, sends through the client, and checks both how the request settled and what
 * reached the server. waitSettled runs the request to its end, then responseOf or failureOf takes
 * the answer or the failure out of it. An answer must be queued before the event loop runs the
 * request that is to get it, and server.last() stands for the latest request. A second fixture
 * adds the session rule, by which a 401 from the configured host ends the session of the container
 * held by the auth interceptor.
 */
#include "http_test_support.h"

#include "core/api_interceptors.h"
#include "core/humanize_error.h"
#include "core/api_path.h"
#include "core/tenant_slug.h"
#include "framework/async/time_limit.h"
#include "framework/state/container.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkCookie>
#include <QTemporaryFile>
#include <QTest>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <functional>
#include <vector>

using namespace std::chrono_literals;
using qm::ApiFailure;
using qm::ApiResponse;
using qm::test::LoopbackHttpServer;
using qm::test::failureOf;
using qm::test::makeClient;
using qm::test::responseOf;
using qm::test::waitDone;
using qm::test::waitSettled;

namespace {

// Members are built in the order they are declared, so the server is there when SetUp asks for its
// address. They are destroyed in reverse: the client goes before the server it talks to and before
// the app root.
class ApiClientTest : public ::testing::Test {
protected:
    void SetUp() override { made = makeClient(server.url()); }
    // The slug is set through a free function and not on the client, so a new client does not by
    // itself forget it. Without this reset the next test's requests could still carry a tenant
    // header.
    void TearDown() override { waitDone(qm::setActiveTenantSlug(std::nullopt)); }

    qm::ApiClient& api() { return *made.client; }

    qm::test::TempAppRoot root;
    LoopbackHttpServer server;
    qm::ApiClientAndJar made;
};

TEST_F(ApiClientTest, StatusesBelow500AreResponsesAndTheRestRaise)
{
    struct Case {
        int status;
        bool response;
    };
    // The border lies between 499 and 500: a 499 comes back as a response with its JSON, a 500
    // raises BadResponse. The failure still carries the response, so a caller can read the status
    // from either.
    const Case cases[] = {{200, true}, {201, true}, {204, true}, {400, true}, {401, true},
                          {403, true}, {404, true}, {409, true}, {422, true}, {429, true}, {499, true},
                          {500, false}, {502, false}, {503, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server.enqueue(LoopbackHttpServer::Answer::json(c.status, R"({"error":"x"})"));
        const auto settled = waitSettled(api().get(QStringLiteral("/boards.json")));
        if (c.response) {
            const ApiResponse r = responseOf(settled);
            EXPECT_EQ(r.status, c.status);
            // HTTP gives a 204 no body, so there is no JSON to look at although the queued answer
            // was built with some.
            if (c.status != 204) {
                ASSERT_TRUE(r.json.is_object()) << r.body.constData();
                EXPECT_EQ(r.json.as_object().at("error").as_string(), "x");
            }
        } else {
            const auto f = failureOf(settled);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->kind(), ApiFailure::Kind::BadResponse);
            ASSERT_TRUE(f->response());
            EXPECT_EQ(f->response()->status, c.status);
        }
    }
}

TEST_F(ApiClientTest, RefusedConnectionRaisesConnectionError)
{
    QUrl closed = server.url();
    {
        // A port that was free a moment ago and has no listener now.
        LoopbackHttpServer gone;
        closed.setPort(gone.port());
    }
    auto other = makeClient(closed);
    const auto f = failureOf(waitSettled(other.client->get(QStringLiteral("/boards.json"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), ApiFailure::Kind::ConnectionError);
    // Screens that show a failure by its text form show the app's sentence,
    // not the network layer's English; the log keeps the layer's words.
    EXPECT_EQ(QString::fromUtf8(f->what()), QStringLiteral("Sin conexión a internet."));
    EXPECT_EQ(qm::humanizeError(*f), QString::fromUtf8(f->what()));
    EXPECT_EQ(f->message(), QStringLiteral("Connection refused"));
}

TEST_F(ApiClientTest, AnswerThatBreaksOffRaisesEvenWithStatus200)
{
    LoopbackHttpServer::Answer a = LoopbackHttpServer::Answer::json(200, R"({"columns":[1,2,3,4,5,6,7,8]})");
    a.truncated = true;
    server.enqueue(a);
    const auto f = failureOf(waitSettled(api().get(QStringLiteral("/boards/1.json"))));
    ASSERT_TRUE(f);
    // The exact kind is left open. Cancelled is ruled out because nobody gave the request up, and
    // a caller may treat a cancelled request as no error at all.
    EXPECT_NE(f->kind(), ApiFailure::Kind::Cancelled);
}

TEST_F(ApiClientTest, ConnectionClosedWithoutAnswerRaises)
{
    LoopbackHttpServer::Answer a;
    a.closeSilently = true;
    // The network manager sends a request once more when the connection
    // closes before any answer.
    server.enqueue(a);
    server.enqueue(a);
    EXPECT_TRUE(failureOf(waitSettled(api().get(QStringLiteral("/boards.json")))));
}

TEST_F(ApiClientTest, ARequestThatMustNotBeRepeatedGoesOutOnceAndAFailureAfterSendingHasAnUnknownOutcome)
{
    LoopbackHttpServer::Answer closed;
    closed.closeSilently = true;
    LoopbackHttpServer::Answer broken = LoopbackHttpServer::Answer::json(201, R"({"id":"r1","state":"queued"})");
    broken.truncated = true;
    struct Case {
        const char* name;
        std::function<QCoro::Task<qm::ApiResponse>(qm::ApiClient&)> send;
        LoopbackHttpServer::Answer answer;
        int requests;     // how many reached the server
        bool unknown;     // the outcome is unknown
    };
    const auto post = [](qm::ApiClient& a) { return a.post(QStringLiteral("/chat_lists/1/bulk_send.json"), boost::json::object{{"body", "Hola"}}); };
    const auto emptyPost = [](qm::ApiClient& a) { return a.post(QStringLiteral("/cards/7/hold.json")); };
    const auto patch = [](qm::ApiClient& a) { return a.patch(QStringLiteral("/cards/7.json"), boost::json::object{{"title", "x"}}); };
    const auto get = [](qm::ApiClient& a) { return a.get(QStringLiteral("/boards.json")); };
    // This request is built by hand to clear the repeatable flag. It shows that sending once hangs
    // on the flag and not on the method: the plain GET in the table goes out twice, this one once.
    const auto onceGet = [](qm::ApiClient& a) {
        qm::ApiRequest r;
        r.method = "GET";
        r.url = a.urlFor(QStringLiteral("/boards/1/next_number.json"));
        r.repeatable = false;
        return a.send(std::move(r));
    };
    QTemporaryFile picture;
    ASSERT_TRUE(picture.open());
    // The form names the picture by its path, so the bytes have to be flushed to the file before a
    // request reads them. The QTemporaryFile must also outlive the loop, as its destructor removes
    // the file.
    picture.write(QByteArray(300, 'p'));
    picture.flush();
    const QString picturePath = picture.fileName();
    const auto upload = [picturePath](qm::ApiClient& a) {
        return a.postMultipart(QStringLiteral("/boards/1/knowledge/2/attachments"),
                               {qm::ApiMultipartPart{QStringLiteral("file"), {}, QStringLiteral("p.png"),
                                                     QStringLiteral("image/png"), picturePath}});
    };
    // The outcome is unknown when a request that must not be repeated may have been acted on: the
    // connection closed, the answer broke off, or a 502 or 504 came back. A 500 is taken as the
    // server's own answer, so its outcome counts as known. A plain GET can simply be asked again
    // and is not marked, whatever happened to it.
    const std::vector<Case> cases{
        {"POST, connection closed", post, closed, 1, true},
        {"POST of a form streamed from a file, connection closed", upload, closed, 1, true},
        {"POST without body, connection closed", emptyPost, closed, 1, true},
        {"PATCH, connection closed", patch, closed, 1, true},
        {"GET marked once, connection closed", onceGet, closed, 1, true},
        {"POST, answer broke off", post, broken, 1, true},
        {"POST, 502", post, LoopbackHttpServer::Answer::json(502), 1, true},
        {"POST, 504", post, LoopbackHttpServer::Answer::json(504), 1, true},
        {"POST, 500", post, LoopbackHttpServer::Answer::json(500), 1, false},
        {"GET, 502", get, LoopbackHttpServer::Answer::json(502), 1, false},
        {"GET, connection closed", get, closed, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps the requests of all the cases so far, so each case counts from where
        // the last one ended.
        const qsizetype before = server.requests().size();
        // A resend that should not happen gets the server's plain 200.
        for (int i = 0; i < c.requests; ++i)
            server.enqueue(c.answer);
        // A resend beyond the expected number would end in a 200, and failureOf would then have no
        // failure to give. For the closed GET two closing answers are queued: the first send and
        // its repeat use them up, and the request fails with a count of 2.
        const auto f = failureOf(waitSettled(c.send(api())));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->outcomeUnknown(), c.unknown) << f->message().toStdString();
        EXPECT_EQ(server.requests().size() - before, c.requests);
        // Give a resend the network layer may still have queued its chance.
        QTest::qWait(50);
        EXPECT_EQ(server.requests().size() - before, c.requests);
    }
}

TEST_F(ApiClientTest, ARequestSentOnceStillAnswersAndTimesOutAsAnyOther)
{
    server.enqueue(LoopbackHttpServer::Answer::json(201, R"({"id":"r1"})"));
    const ApiResponse created = responseOf(waitSettled(api().post(QStringLiteral("/chat_lists.json"), boost::json::object{{"name", "L"}})));
    EXPECT_EQ(created.status, 201);
    EXPECT_EQ(server.last().body, R"({"name":"L"})");
    // The body {"name":"L"} has 12 bytes: two braces, six for the key with its quotes, a colon,
    // and three for the value. A request sent once still announces its length.
    EXPECT_EQ(server.last().header("Content-Length"), "12");
    // A body of many chunks goes out whole and in order.
    std::string big(3 * 1024 * 1024, 'x');
    // Each block of 4096 bytes starts with its own letter, from a to z and round again, which
    // makes 768 marks in 3 MiB. A lost block shortens the body, and two neighbouring blocks that
    // change places alter it.
    for (size_t i = 0; i < big.size(); i += 4096)
        big[i] = char('a' + (i / 4096) % 26);
    server.enqueue(LoopbackHttpServer::Answer::json(201));
    responseOf(waitSettled(api().post(QStringLiteral("/notes.json"), boost::json::object{{"text", big}})));
    EXPECT_EQ(server.last().body, QByteArray::fromStdString(R"({"text":")" + big + R"("})"));

    auto quick = makeClient(server.url(), qm::ApiTimeouts{1s, 80ms, 5s});
    LoopbackHttpServer::Answer hang;
    hang.hang = true;
    server.enqueue(hang);
    // The loop posts twice, with and without a body, and each round needs its own hanging answer.
    // With the queue empty the second post would get a plain 200 and not time out.
    server.enqueue(hang);
    for (const bool withBody : {true, false}) {
        SCOPED_TRACE(withBody);
        const auto f = failureOf(waitSettled(withBody ? quick.client->post(QStringLiteral("/x.json"), boost::json::object{{"a", 1}})
                                                      : quick.client->post(QStringLiteral("/x.json"))));
        ASSERT_TRUE(f);
        // An empty body gives no sign of having gone out: either phase.
        if (withBody) {
            EXPECT_EQ(f->kind(), ApiFailure::Kind::ReceiveTimeout);
        }
        EXPECT_TRUE(f->outcomeUnknown());
    }
}

TEST_F(ApiClientTest, ReceiveTimeOutRaisesWhenTheServerNeverAnswers)
{
    // The first duration limits connecting and the second the wait for the answer. Here the second
    // alone is short, so the 80 ms run out after the connection stands, and the kind is
    // ReceiveTimeout.
    auto quick = makeClient(server.url(), qm::ApiTimeouts{5s, 80ms, 5s});
    LoopbackHttpServer::Answer a;
    a.hang = true;
    server.enqueue(a);
    const auto f = failureOf(waitSettled(quick.client->get(QStringLiteral("/boards.json"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), ApiFailure::Kind::ReceiveTimeout);
}

TEST_F(ApiClientTest, ConnectionTimeOutRaisesWhenTheTlsHandshakeHangs)
{
    LoopbackHttpServer silent;
    silent.setSilent(true);
    QUrl base = silent.url();
    // With https the client waits for a TLS handshake that this silent server does not take up.
    // The TCP connection alone does not end the connect phase, so the first duration, 80 ms, is
    // the one that runs out.
    base.setScheme(QStringLiteral("https"));
    auto quick = makeClient(base, qm::ApiTimeouts{80ms, 5s, 5s});
    const auto f = failureOf(waitSettled(quick.client->get(QStringLiteral("/boards.json"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), ApiFailure::Kind::ConnectionTimeout);
}

// A client whose answers may hold at most `bytes` in memory.
qm::ApiClientAndJar limitedClient(const QUrl& base, qint64 bytes, qm::ApiTimeouts timeouts = {})
{
    qm::ApiClientSetup setup;
    setup.baseUrl = base;
    setup.timeouts = timeouts;
    setup.limits.bodyBytes = bytes;
    // Creating a client is itself a task. Index 1 of what waitSettled gives back is its result,
    // the client together with its cookie jar.
    return std::get<1>(waitSettled(qm::createApiClient(setup)));
}

TEST_F(ApiClientTest, AnAnswerThatNeverEndsFailsAtTheBodyLimit)
{
    auto limited = limitedClient(server.url(), 1024 * 1024);
    LoopbackHttpServer::Answer endless;
    endless.endless = true;
    server.enqueue(endless);
    const auto f = failureOf(waitSettled(limited.client->get(QStringLiteral("/boards.json"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), ApiFailure::Kind::BadResponse);
    // The limit set above, 1024 * 1024, is the 1048576 that the message names.
    EXPECT_TRUE(f->message().contains(QStringLiteral("larger than the 1048576 bytes"))) << f->message().toStdString();
    // The answer's status comes with the failure, none of its body.
    ASSERT_TRUE(f->response());
    EXPECT_EQ(f->response()->status, 200);
    EXPECT_TRUE(f->response()->body.isEmpty());
    // More than the limit has left the server by now, so the failure came as the body grew. In the
    // next test it comes from the announced length.
    EXPECT_GT(server.bytesWritten(), 1024 * 1024);
}

TEST_F(ApiClientTest, AnAnnouncedLengthBeyondTheLimitFailsBeforeTheBody)
{
    auto limited = limitedClient(server.url(), 1024 * 1024);
    LoopbackHttpServer::Answer huge = LoopbackHttpServer::Answer::json(200, "[1,2,3]");
    // The cast stands first so that the product, 21474836480, is worked out in 64 bits; as a
    // product of ints it would overflow.
    huge.announcedLength = qint64(20) * 1024 * 1024 * 1024;
    // The real body has 7 bytes and comes slowly, so its size cannot set off the limit. What fails
    // the request is the length in the header.
    huge.dripMs = 1000;
    server.enqueue(huge);
    const auto f = failureOf(waitSettled(limited.client->get(QStringLiteral("/boards.json"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), ApiFailure::Kind::BadResponse);
    EXPECT_TRUE(f->message().contains(QStringLiteral("larger than"))) << f->message().toStdString();
}

TEST_F(ApiClientTest, AnAnswerWithinTheLimitIsKeptOnceAsItsJson)
{
    // Both answers fit in 64 bytes: the JSON one has 26, the text one 15.
    auto limited = limitedClient(server.url(), 64);
    server.enqueue(LoopbackHttpServer::Answer::json(200, R"({"id":"7","name":"Ventas"})"));
    server.enqueue(LoopbackHttpServer::Answer::json(200, "not json at all"));
    const ApiResponse json = responseOf(waitSettled(limited.client->get(QStringLiteral("/boards/7.json"))));
    ASSERT_TRUE(json.json.is_object());
    EXPECT_EQ(json.json.as_object().at("name").as_string(), "Ventas");
    // The parsed value takes the place of the raw bytes, so a large answer is not held twice. Text
    // that does not parse, as in the second answer, stays in body and leaves json null. Code that
    // wants the content must therefore look at the right one of the two.
    EXPECT_TRUE(json.body.isEmpty());
    // A copy of the answer is a whole answer, whatever happens to the first.
    ApiResponse copy = json;
    EXPECT_EQ(copy.json.as_object().at("id").as_string(), "7");
    const ApiResponse text = responseOf(waitSettled(limited.client->get(QStringLiteral("/text"))));
    EXPECT_TRUE(text.json.is_null());
    EXPECT_EQ(text.body, "not json at all");
}

TEST_F(ApiClientTest, AnAnswerThatDripsFailsAtTheWholeAnswerLimit)
{
    // Each byte comes well within the receive time-out, the whole never does.
    auto quick = makeClient(server.url(), qm::ApiTimeouts{5s, 5s, 5s, 300ms});
    // The body has 2002 bytes, which at 20 ms each would take about 40 s, far beyond the 300 ms
    // given as the fourth duration. The spaces before the braces are valid JSON, so the content is
    // no reason to fail.
    LoopbackHttpServer::Answer drip = LoopbackHttpServer::Answer::json(200, QByteArray(2000, ' ') + "{}");
    drip.dripMs = 20;
    server.enqueue(drip);
    const auto f = failureOf(waitSettled(quick.client->get(QStringLiteral("/boards.json"))));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), ApiFailure::Kind::ReceiveTimeout);
    // The kind is the same as for a server that stays silent; the message is what tells that the
    // limit for the whole answer ran out.
    EXPECT_EQ(f->message(), QStringLiteral("answer not complete after 300 ms"));
}

TEST_F(ApiClientTest, ADownloadGoesToItsDeviceBeyondTheLimitAndMayTakeItsTime)
{
    // Both limits are small enough for the downloads below to pass them: the first file has 300
    // KiB against 1024 bytes, and the slow one needs about 400 ms (16 bytes, 25 ms each) against
    // 200 ms.
    auto limited = limitedClient(server.url(), 1024, qm::ApiTimeouts{5s, 5s, 5s, 200ms});
    QByteArray data(300 * 1024, '\0');
    // The pattern repeats every 251 bytes, which does not line up with blocks whose size is a
    // power of two. A block written twice or in the wrong place therefore changes the data.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 13 % 251);
    LoopbackHttpServer::Answer file;
    file.body = data;
    file.headers = {{"Content-Type", "video/mp4"}};
    server.enqueue(file);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    qm::ApiRequest request;
    request.method = "GET";
    // The address comes from the fixture's client, which has the same base as the limited one. The
    // same request then serves all three sends, each with a buffer of its own.
    request.url = api().urlFor(QStringLiteral("/media/1"));
    const ApiResponse big = responseOf(waitSettled(limited.client->send(request, {}, &sink)));
    EXPECT_EQ(big.status, 200);
    // With a device given, the content goes there and the response holds none of it, which is why
    // the limit on bytes in memory does not stop a large file.
    EXPECT_TRUE(big.body.isEmpty());
    EXPECT_EQ(sink.data(), data);

    // Slower than the whole-answer limit, yet complete: downloads are exempt.
    LoopbackHttpServer::Answer slow;
    slow.body = "0123456789abcdef";
    slow.headers = {{"Content-Type", "audio/ogg"}};
    slow.dripMs = 25;
    server.enqueue(slow);
    QBuffer second;
    second.open(QIODevice::WriteOnly);
    responseOf(waitSettled(limited.client->send(request, {}, &second)));
    EXPECT_EQ(second.data(), "0123456789abcdef");

    // An error answer of a download is read as an answer, within the limit.
    server.enqueue(LoopbackHttpServer::Answer::json(404, R"({"error":"gone"})"));
    QBuffer third;
    third.open(QIODevice::WriteOnly);
    const ApiResponse missing = responseOf(waitSettled(limited.client->send(request, {}, &third)));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json.as_object().at("error").as_string(), "gone");
    // The device gets nothing from an error answer, so a caller that saves to a file does not find
    // the error's JSON in it.
    EXPECT_TRUE(third.data().isEmpty());
}

// Awaits a request under a time limit, as the session check does, and tells
// how it ended.
QCoro::Task<> awaitWithinLimit(QCoro::Task<ApiResponse> request, bool* ended, std::optional<ApiFailure::Kind>* kind)
{
    // Only an ApiFailure is caught. Another exception would stay in the task and leave the ended
    // flag false, which the test would notice. Both pointers are written after the wait, so what
    // they point to must outlive this coroutine.
    try {
        // 60 s is far longer than the test waits, so an early end cannot come from this limit.
        auto limited = qm::async::withinTimeLimit(std::move(request), std::chrono::milliseconds(60000));
        co_await limited;
    } catch (const ApiFailure& f) {
        *kind = f.kind();
    }
    *ended = true;
}

TEST_F(ApiClientTest, ClosingTheClientEndsTheCoroutinesWaitingForItsRequestsAtOnce)
{
    // A request that the server never answers, awaited under a time limit.
    auto own = makeClient(server.url());
    LoopbackHttpServer::Answer hang;
    hang.hang = true;
    server.enqueue(hang);
    bool ended = false;
    std::optional<ApiFailure::Kind> kind;
    QCoro::Task<> waiting = awaitWithinLimit(own.client->get(QStringLiteral("/boards.json")), &ended, &kind);
    // The request has to be with the server before the client is closed; otherwise the close might
    // meet a request that had not gone out yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));

    // At exit no event loop turns again: whoever waits must be resumed by
    // the close itself, or its frame is left behind.
    own.client.reset();
    // No event is processed between the reset and these checks. The coroutine must have been
    // resumed, caught the failure and run to its end within the reset itself.
    EXPECT_TRUE(ended);
    EXPECT_EQ(kind, ApiFailure::Kind::Cancelled);
    EXPECT_TRUE(waiting.isReady());
}

TEST_F(ApiClientTest, SendsAcceptJsonAndMapBodiesAsJsonInTheirKeyOrder)
{
    server.enqueue(LoopbackHttpServer::Answer::json(200));
    boost::json::object body;
    // The keys are put in an order that is not alphabetical, and the body is compared as text, so
    // sorted keys would fail. The null member must go out as null and not be left out.
    body["title"] = "Nueva";
    body["position"] = 2;
    body["after"] = nullptr;
    responseOf(waitSettled(api().patch(QStringLiteral("/cards/7"), body)));
    const auto& req = server.last();
    EXPECT_EQ(req.method, "PATCH");
    EXPECT_EQ(req.target, "/cards/7");
    EXPECT_EQ(req.header("Accept"), "application/json");
    EXPECT_EQ(req.header("Content-Type"), "application/json");
    EXPECT_EQ(req.body, R"({"title":"Nueva","position":2,"after":null})");
}

TEST_F(ApiClientTest, ARequestWithoutABodySendsNoBodyAndNoContentType)
{
    struct Case {
        const char* method;
        std::function<QCoro::Task<qm::ApiResponse>(qm::ApiClient&)> send;
    };
    // A null pointer in place of a body means the same as no argument: nothing is sent. It must
    // not go out as the JSON word null, although a null inside an object, as in the test before,
    // does.
    const std::vector<Case> cases{
        {"PATCH", [](qm::ApiClient& a) { return a.patch(QStringLiteral("/columns/3/archive.json"), nullptr); }},
        {"POST", [](qm::ApiClient& a) { return a.post(QStringLiteral("/cards/7/hold.json"), nullptr); }},
        {"POST", [](qm::ApiClient& a) { return a.post(QStringLiteral("/cards/7/hold.json")); }},
        {"PUT", [](qm::ApiClient& a) { return a.put(QStringLiteral("/cards/7.json"), nullptr); }},
        {"DELETE", [](qm::ApiClient& a) { return a.del(QStringLiteral("/cards/7.json"), nullptr); }},
    };
    for (const auto& c : cases) {
        server.enqueue(LoopbackHttpServer::Answer::json(200));
        responseOf(waitSettled(c.send(api())));
        const auto& req = server.last();
        EXPECT_EQ(req.method, c.method);
        EXPECT_TRUE(req.body.isEmpty()) << c.method << " sent " << req.body.constData();
        EXPECT_TRUE(req.header("Content-Type").isEmpty()) << c.method;
    }
}

TEST_F(ApiClientTest, AFormPartStreamedFromItsFileGoesOutAsTheSameBytesAsOneHeldInMemory)
{
    // A picture-sized file with every byte value in it.
    QByteArray bytes;
    // Any 256 bytes in a row hold every value once, because 31 and 256 have no common factor. The
    // extra 17 bytes make the size odd, so reading in blocks of a power of two ends with a partial
    // block.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        bytes += char(i * 31 % 256);
    const QString path = root.path() + QStringLiteral("/foto \"1\".png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const auto form = [&](bool streamed) {
        // The streamed part has a path and empty data, the other one data and an empty path. Names
        // and types are the same in both, so the two bodies should differ in nothing but their
        // boundary.
        qm::ApiMultipartPart picture{QStringLiteral("asset[file]"), streamed ? QByteArray() : bytes,
                                     QStringLiteral("foto \"1\".png"), QString(), streamed ? path : QString()};
        qm::ApiMultipartPart note{QStringLiteral("asset[note]"), QByteArrayLiteral("Frente\r\n"), QString(),
                                  QStringLiteral("text/plain")};
        return QList<qm::ApiMultipartPart>{picture, note};
    };
    // The body with its boundary put back to a fixed word.
    const auto sent = [&](bool streamed) {
        server.enqueue(LoopbackHttpServer::Answer::json(201));
        EXPECT_EQ(responseOf(waitSettled(api().postMultipart(QStringLiteral("/up.json"), form(streamed)))).status, 201);
        const auto& req = server.last();
        const QByteArray type = req.header("Content-Type");
        EXPECT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.constData();
        QByteArray body = req.body;
        // The boundary is what follows the equals sign in the header. With boundary=abc, each abc
        // in the body becomes BOUNDARY, and the two forms can then be compared byte for byte.
        return body.replace(type.mid(type.indexOf('=') + 1), "BOUNDARY");
    };
    const QByteArray inMemory = sent(false);
    const QByteArray streamed = sent(true);
    EXPECT_EQ(streamed.size(), inMemory.size());
    // EXPECT_TRUE around the comparison keeps a mismatch from printing two bodies of 3 MiB each.
    EXPECT_TRUE(streamed == inMemory);
    // Quotes in the file name go out as %22, since a bare one would end the quoted value early.
    // The picture was given no type, so its part has no Content-Type line and the blank line
    // follows at once.
    EXPECT_TRUE(streamed.contains("name=\"asset[file]\"; filename=\"foto %221%22.png\"\r\n\r\n" + bytes.left(64)));

    // A file that cannot be read fails before anything is sent.
    const qsizetype before = server.requests().size();
    const auto f = failureOf(waitSettled(api().postMultipart(
        QStringLiteral("/up.json"),
        {qm::ApiMultipartPart{QStringLiteral("f"), {}, QStringLiteral("x.png"), {}, root.path() + "/missing.png"}})));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), ApiFailure::Kind::Unknown);
    // The count has not moved: the unreadable file is found out before a request reaches the
    // server, so there is no half-sent form and no answer had to be queued.
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(ApiClientTest, QueryValuesAreFullyEncoded)
{
    server.enqueue(LoopbackHttpServer::Answer::json(200));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("search"), QStringLiteral("a+b c&d=é"));
    responseOf(waitSettled(api().get(QStringLiteral("/users.json"), query)));
    // A bare plus is read as a space by servers that decode forms, a bare ampersand would start a
    // new parameter, and é goes out as its two UTF-8 bytes. Each of them must come encoded for the
    // server to see the text as typed.
    EXPECT_EQ(server.last().target, "/users.json?search=a%2Bb%20c%26d%3D%C3%A9");
}

TEST(ApiPath, EveryIdIsExactlyOneEncodedSegment)
{
    struct Case {
        QString id;
        QString path;
    };
    // A slash, question mark or hash in an id would otherwise cut the path short or add a segment.
    // Ids made of dots are encoded too, because where the id is a whole segment a bare .. means
    // one step up. The dot of .json stays as it is, being part of the suffix and not of the id.
    const Case cases[] = {
        {QStringLiteral("42"), QStringLiteral("/boards/42.json")},
        {QStringLiteral("a/b"), QStringLiteral("/boards/a%2Fb.json")},
        {QStringLiteral(".."), QStringLiteral("/boards/%2E%2E.json")},
        {QStringLiteral("."), QStringLiteral("/boards/%2E.json")},
        {QStringLiteral("x?y#z"), QStringLiteral("/boards/x%3Fy%23z.json")},
        {QStringLiteral("sp ace%"), QStringLiteral("/boards/sp%20ace%25.json")},
        {QStringLiteral("ñ"), QStringLiteral("/boards/%C3%B1.json")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::apiPath("/boards/", c.id, ".json"), c.path) << c.id.toStdString();
}

TEST_F(ApiClientTest, TenantHeaderFollowsTheActiveSlug)
{
    struct Case {
        std::optional<QString> slug;
        QByteArray header; // empty: absent
    };
    // An empty slug counts as no slug. In both cases the header must be absent and not merely
    // empty, and since header() alone would not tell these apart, hasHeader is asked as well.
    const Case cases[] = {{std::nullopt, {}}, {QString(), {}}, {QStringLiteral("acme"), "acme"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug.value_or(QStringLiteral("<none>")).toStdString());
        waitDone(qm::setActiveTenantSlug(c.slug));
        server.enqueue(LoopbackHttpServer::Answer::json(200));
        responseOf(waitSettled(api().get(QStringLiteral("/boards.json"))));
        EXPECT_EQ(server.last().hasHeader("X-Tenant-Slug"), !c.header.isEmpty());
        EXPECT_EQ(server.last().header("X-Tenant-Slug"), c.header);
    }
}

TEST_F(ApiClientTest, SlugChangeTakesEffectWithTheNextRequest)
{
    // The task is kept in a variable and not waited for yet, so the request below is made while
    // the change may still be on its way to the store.
    auto pending = qm::setActiveTenantSlug(QStringLiteral("globex"));
    // Set before the store is written: a request made now already carries it.
    server.enqueue(LoopbackHttpServer::Answer::json(200));
    responseOf(waitSettled(api().get(QStringLiteral("/boards.json"))));
    EXPECT_EQ(server.last().header("X-Tenant-Slug"), "globex");
    // Waiting here lets the write finish before TearDown changes the slug again.
    waitDone(std::move(pending));
}

TEST_F(ApiClientTest, CookiesSetByOneAnswerGoOutOnTheNext)
{
    server.enqueue(LoopbackHttpServer::Answer::json(200)
                       .withHeader("Set-Cookie", "_session=s3cr3t; Path=/; HttpOnly")
                       .withHeader("Set-Cookie", "pref=1; Path=/"));
    server.enqueue(LoopbackHttpServer::Answer::json(200));
    responseOf(waitSettled(api().post(QStringLiteral("/login/verify_otp"))));
    // The jar is empty when the first request leaves, so it has no Cookie header at all. Its
    // answer then sets two cookies, and both must come with the next request, in whichever order.
    EXPECT_FALSE(server.last().hasHeader("Cookie"));
    responseOf(waitSettled(api().get(QStringLiteral("/users.json"))));
    const QByteArray cookie = server.last().header("Cookie");
    EXPECT_TRUE(cookie.contains("_session=s3cr3t")) << cookie.constData();
    EXPECT_TRUE(cookie.contains("pref=1")) << cookie.constData();
}

TEST_F(ApiClientTest, CookiesAndTenantStayWithTheConfiguredHost)
{
    waitDone(qm::setActiveTenantSlug(QStringLiteral("acme")));
    server.enqueue(LoopbackHttpServer::Answer::json(200).withHeader("Set-Cookie", "_session=s3cr3t; Path=/"));
    responseOf(waitSettled(api().get(QStringLiteral("/users.json"))));

    // Another origin (another port): it gets neither, and cannot set any.
    LoopbackHttpServer stranger;
    stranger.enqueue(LoopbackHttpServer::Answer::json(200).withHeader("Set-Cookie", "_session=evil; Path=/"));
    const QString elsewhere = stranger.url().toString() + QStringLiteral("/media/1.png");
    responseOf(waitSettled(api().get(elsewhere)));
    // Cookies take no notice of ports, so by the usual matching this one would also go to another
    // port of the same address. It stays back because the client compares the whole origin.
    EXPECT_FALSE(stranger.last().hasHeader("Cookie"));
    EXPECT_FALSE(stranger.last().hasHeader("X-Tenant-Slug"));

    server.enqueue(LoopbackHttpServer::Answer::json(200));
    responseOf(waitSettled(api().get(QStringLiteral("/users.json"))));
    // The exact value shows that the cookie of the same name from the other server neither
    // replaced this one nor joined it.
    EXPECT_EQ(server.last().header("Cookie"), "_session=s3cr3t");
    EXPECT_EQ(server.last().header("X-Tenant-Slug"), "acme");
}

TEST_F(ApiClientTest, AServerOnAnAddressSetsOnlyHostOnlyCookies)
{
    // A server on 127.0.0.1 that tries to widen its cookies to every address
    // ending in ".0.0.1", or to a name it is not.
    server.enqueue(LoopbackHttpServer::Answer::json(200)
                       .withHeader("Set-Cookie", "wide=1; Path=/; Domain=.0.0.1")
                       .withHeader("Set-Cookie", "wider=1; Path=/; Domain=0.0.1")
                       .withHeader("Set-Cookie", "named=1; Path=/; Domain=localhost")
                       .withHeader("Set-Cookie", "own=1; Path=/; Domain=127.0.0.1")
                       .withHeader("Set-Cookie", "_session=s3cr3t; Path=/"));
    responseOf(waitSettled(api().get(QStringLiteral("/users.json"))));

    QStringList kept;
    for (const QNetworkCookie& c : made.jar->cookies()) {
        kept << QString::fromLatin1(c.name());
        EXPECT_EQ(c.domain(), QStringLiteral("127.0.0.1")) << c.name().constData();
    }
    // Sorting makes the check independent of the jar's own order; the underscore comes before the
    // letter o.
    kept.sort();
    // The cookie own stays because its Domain is the server's exact address. The ones with a
    // shorter tail of that address, or with the name localhost, are dropped.
    EXPECT_EQ(kept, (QStringList{QStringLiteral("_session"), QStringLiteral("own")}));
    EXPECT_TRUE(made.jar->cookiesForUrl(QUrl(QStringLiteral("http://10.0.0.1/"))).isEmpty());

    server.enqueue(LoopbackHttpServer::Answer::json(200));
    responseOf(waitSettled(api().get(QStringLiteral("/users.json"))));
    EXPECT_EQ(server.last().header("Cookie"), "own=1; _session=s3cr3t");
}

TEST_F(ApiClientTest, InterceptorsComeInTheirOrder)
{
    const auto& chain = api().interceptors();
    ASSERT_EQ(chain.size(), 3u);
    // A dynamic_cast to the wrong type gives null, so two interceptors that change places fail
    // here.
    EXPECT_TRUE(dynamic_cast<qm::CookieInterceptor*>(chain[0].get()));
    EXPECT_TRUE(dynamic_cast<qm::TenantInterceptor*>(chain[1].get()));
    EXPECT_TRUE(dynamic_cast<qm::AuthInterceptor*>(chain[2].get()));
}

// Puts a recorder in place of the action that ends a session: it notes which container it was
// called with and does nothing else, so the tests can count the calls. The hook belongs to the
// AuthInterceptor class and not to one client, and it holds a pointer to this fixture, so it must
// be taken off before the fixture goes.
class AuthRuleTest : public ApiClientTest {
protected:
    void SetUp() override
    {
        ApiClientTest::SetUp();
        qm::AuthInterceptor::setSessionEnder([this](qm::state::Container& c) { ended.push_back(&c); });
        // The pointer is borrowed from the client's chain and must not be used after the client is
        // gone.
        auth = api().interceptor<qm::AuthInterceptor>();
        ASSERT_TRUE(auth);
    }
    void TearDown() override
    {
        qm::AuthInterceptor::setSessionEnder({});
        ApiClientTest::TearDown();
    }

    // Meant for statuses below 500, which settle as a response; a 500 would raise, and there would
    // be no response to read the status from.
    int statusOf(int status)
    {
        server.enqueue(LoopbackHttpServer::Answer::json(status));
        return responseOf(waitSettled(api().get(QStringLiteral("/users.json")))).status;
    }

    qm::AuthInterceptor* auth = nullptr;
    std::vector<qm::state::Container*> ended;
};

TEST_F(AuthRuleTest, A401ReachesTheCallerAndEndsTheSessionOfTheHeldContainer)
{
    qm::state::Container first;
    auth->setContainer(&first);
    // The 401 comes back as an ordinary response, and the session has been ended by the time the
    // request settles.
    EXPECT_EQ(statusOf(401), 401);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], &first);
}

TEST_F(AuthRuleTest, OtherStatusesChangeNothing)
{
    qm::state::Container first;
    auth->setContainer(&first);
    // A 403 refuses one action while the session still holds, so it must not be taken for a 401.
    for (int status : {200, 400, 403, 404, 422})
        EXPECT_EQ(statusOf(status), status);
    EXPECT_TRUE(ended.empty());
}

// A picture host that answers 401 (a mail's remote image, fetched through
// the same client once the user shows images) is only an answer.
TEST_F(AuthRuleTest, A401OfAnotherHostEndsNothing)
{
    qm::state::Container first;
    auth->setContainer(&first);
    LoopbackHttpServer pictures;
    pictures.enqueue(LoopbackHttpServer::Answer::json(401));
    const QString elsewhere = pictures.url(QStringLiteral("localhost")).toString() + QStringLiteral("/pixel.gif");
    const auto settled = waitSettled(api().get(elsewhere));
    EXPECT_EQ(responseOf(settled).status, 401);
    EXPECT_EQ(pictures.requests().size(), 1);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(statusOf(401), 401);
    EXPECT_EQ(ended.size(), 1u) << "the workspace server's own 401 still does";
}

TEST_F(AuthRuleTest, WithoutAContainerA401OnlyReturns)
{
    // No container was set, so the interceptor has nothing to end, and the caller still gets its
    // answer.
    EXPECT_EQ(statusOf(401), 401);
    EXPECT_TRUE(ended.empty());
}

TEST_F(AuthRuleTest, A401InFlightAcrossAContainerChangeEndsTheNewOne)
{
    auto first = std::make_unique<qm::state::Container>();
    qm::state::Container second;
    auth->setContainer(first.get());
    server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Answer::json(401); });
    // The request is started while the first container is held. Its answer can be read once
    // waitSettled turns the event loop, and by then the container has been changed.
    auto pending = api().get(QStringLiteral("/users.json"));
    auth->setContainer(&second);
    first.reset();
    EXPECT_EQ(responseOf(waitSettled(std::move(pending))).status, 401);
    ASSERT_EQ(ended.size(), 1u);
    // The container is looked up when the answer arrives and not when the request leaves. A
    // pointer remembered from the start would lead to the first container, which is destroyed by
    // now.
    EXPECT_EQ(ended[0], &second);
}

TEST_F(AuthRuleTest, ADestroyedContainerIsNeverReached)
{
    auto gone = std::make_unique<qm::state::Container>();
    auth->setContainer(gone.get());
    gone.reset();
    // The interceptor notices the end of its container without being told through setContainer and
    // then holds none, so the 401 that follows is just returned.
    EXPECT_EQ(auth->container(), nullptr);
    EXPECT_EQ(statusOf(401), 401);
    EXPECT_TRUE(ended.empty());
}

} // namespace
