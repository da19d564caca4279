// The session state against the demo workspace server and, for answers the
// demo never gives, a scripted loopback server.
#include "session_harness.h"

#include "core/forget_account.h"
#include "core/humanize_error.h"
#include "core/tenant_slug.h"
#include "features/auth/reachability.h"
#include "features/auth/session_unavailable.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"
#include "framework/log/log.h"
#include "framework/prefs/preferences.h"
#include "shared/media/media_headers.h"
#include "support/demo_server.h"
#include "support/loopback_http_server.h"
#include "support/loopback_ports.h"
#include "support/temp_root.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <stdexcept>

using namespace qm;
using namespace qm::test;
using Answer = LoopbackHttpServer::Answer;

namespace {

// The account of the tests that sign in. The demo server prints a code for it, whereas an unlisted
// address is turned down before any code exists.
const QString kAna = QStringLiteral("ana@demo.test");

QUrl refusedUrl()
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(refusedPort()));
}

// The SessionUnavailable held by a value; fails the test when it holds another thing.
std::optional<SessionUnavailable> unavailableOf(const AuthValue& v)
{
    // ADD_FAILURE records the failure and goes on, which a function with a return value needs: the
    // ASSERT macros return void. Callers stop themselves with ASSERT_TRUE on the empty optional.
    if (!v.hasError()) {
        ADD_FAILURE() << "the session holds no error";
        return std::nullopt;
    }
    // An exception_ptr can't be inspected directly, so it is thrown again to learn its type. The
    // error is returned as a copy and so outlives the handler.
    try {
        std::rethrow_exception(v.error());
    } catch (const SessionUnavailable& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a SessionUnavailable: " << e.what();
    }
    return std::nullopt;
}

QString userEmailOf(const AuthValue& v)
{
    return v.hasValue() && v.value() ? v.value()->email : QStringLiteral("<none>");
}

// Googletest builds a new fixture for each test, so cookies, preferences and server sessions start
// afresh. The members' order matters: the root is built before the servers and destroyed after
// them.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
        // An answering probe is what the diagnosis reports as "net OK", so a failure in these
        // tests points at the server and not at the connection.
        probe.setHandler([](const LoopbackHttpServer::Request&) { return Answer::json(204, {}); });
    }

    // Goes through the whole code exchange and leaves the session settled on the given address. A
    // failed ASSERT in here leaves only this helper; the calling test runs on with the failure
    // recorded.
    void signIn(SessionHarness& h, const QString& email)
    {
        // Lets the start-up check end first, so that its result can't be mistaken for that of the
        // sign-in.
        ASSERT_FALSE(h.settled().hasError());
        auto asked = waitSettled(h.auth().requestOtp(email));
        // In a settled task, index 1 holds the result and index 2 the exception.
        ASSERT_EQ(asked.index(), 1u);
        const QString code = server.codeFor(email);
        ASSERT_EQ(code.size(), 6);
        lastCode = code;
        // waitDone shows only that the task did not raise, and a refused code doesn't raise
        // either. The comparison of the address on the next line is what proves the sign-in.
        waitDone(h.auth().verifyOtp(email, code));
        ASSERT_EQ(userEmailOf(h.settled()), email);
    }

    TempAppRoot root;
    DemoServer server;
    LoopbackHttpServer probe;
    QString lastCode;
};

TEST_F(SessionTest, SignInWithThePrintedCodeLastsAcrossARestartAndLeavesNoSecretInTheLog)
{
    // Capturing starts before the harness exists, so that lines written while the client is made
    // and the session first checked are searched too.
    log::Capture logs;
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    const AuthValue start = h.settled();
    ASSERT_TRUE(start.hasValue());
    EXPECT_FALSE(start.value().has_value()) << "no cookies yet: signed out";

    signIn(h, kAna);
    EXPECT_EQ(h.value().value()->name.isEmpty(), false);

    // A new container checks the session afresh with the stored cookies.
    AppContainer::restart();
    EXPECT_EQ(userEmailOf(h.settled()), kAna);
    // The harness sets its count to zero after the first start, so the 1 is the restart above
    // alone; signing in added none.
    EXPECT_EQ(h.restarts, 1);

    const QList<QNetworkCookie> cookies = h.jar()->cookies();
    // With an empty jar the inner loop below would compare nothing and the test would pass without
    // proof.
    ASSERT_FALSE(cookies.isEmpty());
    for (const QString& line : logs.lines()) {
        EXPECT_FALSE(line.contains(lastCode)) << line.toStdString();
        for (const QNetworkCookie& c : cookies)
            EXPECT_FALSE(line.contains(QString::fromLatin1(c.value()))) << line.toStdString();
    }
}

TEST_F(SessionTest, AWrongCodeIsAnErrorWithTheServersText)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    ASSERT_FALSE(h.settled().hasError());
    ASSERT_EQ(waitSettled(h.auth().requestOtp(kAna)).index(), 1u);
    const QString code = server.codeFor(kAna);
    // Picks a code that is sure to differ: "000000" unless that is the real one, in which case
    // "111111".
    const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // A refused verification ends normally and leaves its error in the session value, unlike
    // requestOtp, which raises to its caller.
    waitDone(h.auth().verifyOtp(kAna, wrong));
    const AuthValue v = h.settled();
    ASSERT_TRUE(v.hasError());
    EXPECT_EQ(humanizeError(v.error()), QStringLiteral("Invalid code"));
    EXPECT_EQ(v.errorMessage(), QStringLiteral("Invalid code"));
    EXPECT_EQ(h.restarts, 0);
}

TEST_F(SessionTest, RequestingACodeForAnUnknownAddressFailsWithTheServersText)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    auto asked = waitSettled(h.auth().requestOtp(QStringLiteral("nobody@demo.test")));
    ASSERT_EQ(asked.index(), 2u);
    EXPECT_EQ(humanizeError(std::get<2>(asked)), QStringLiteral("No account found for that email"));
    EXPECT_FALSE(h.settled().hasError()) << "the session value is untouched";
}

TEST_F(SessionTest, SeveralRequestsMeetingA401EndTheSessionOnce)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    signIn(h, kAna);

    // The server forgets the session (as after a log-out elsewhere).
    DemoClient other(server.baseUrl());
    // With the same cookies this client logs out the very session the harness uses. The harness
    // hears nothing of it: its jar and session value still stand for a signed-in user until a
    // request meets the 401.
    for (const QNetworkCookie& c : h.jar()->cookies())
        other.setCookie(c);
    ASSERT_EQ(other.del(QStringLiteral("/logout")).status, 204);

    // All three requests are under way before the first is waited for. Waiting after each one
    // would let the first 401 end the session before the next request began, and the case of
    // several at once would go untested.
    auto a = settle(h.api()->get(QStringLiteral("/boards.json")));
    auto b = settle(h.api()->get(QStringLiteral("/users.json")));
    auto c = settle(h.api()->get(QStringLiteral("/tenants.json")));
    for (auto* task : {&a, &b, &c}) {
        const auto settled = QCoro::waitFor(std::move(*task));
        // A 401 comes back as an ordinary response, not as an exception, so callers still get
        // their answer while the session ends.
        ASSERT_EQ(settled.index(), 1u);
        EXPECT_EQ(std::get<1>(settled).status, 401);
    }
    EXPECT_EQ(h.restarts, 1);
    const AuthValue after = h.settled();
    ASSERT_TRUE(after.hasValue());
    EXPECT_FALSE(after.value().has_value());
    // Counted again once the new container's own check has settled: that check must not bring
    // about another restart, or the session would go round in circles.
    EXPECT_EQ(h.restarts, 1);
}

TEST_F(SessionTest, A401WhileSignedOutRestartsNothing)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    ASSERT_FALSE(h.settled().hasError());
    const auto settled = waitSettled(h.api()->get(QStringLiteral("/boards.json")));
    ASSERT_EQ(std::get<1>(settled).status, 401);
    // There is no session to end, so the 401 must leave the container in place.
    EXPECT_EQ(h.restarts, 0);
    EXPECT_FALSE(h.value().value().has_value());
}

QCoro::Task<> failingWidgetClear()
{
    throw std::runtime_error("widget channel broke");
    // Never reached, but its presence makes the function a coroutine. The exception is then kept
    // in the task and raised where the task is awaited, as with a real asynchronous failure;
    // without this line it would be thrown from the call itself, and no task would be returned.
    co_return;
}

TEST_F(SessionTest, LogOutCleansEveryStepEvenWhenOneFails)
{
    SessionServices services = defaultSessionServices();
    // Replaces one step and keeps the default for the others, so whatever else log-out clears is
    // still cleared by the real code.
    services.clearWidgetCredentials = &failingWidgetClear;
    log::Capture logs;
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()), services);
    signIn(h, kAna);
    // From here to the close, something is stored for each later check to miss: a tenant, a
    // preference and a cached file. Otherwise their absence after log-out would say nothing.
    waitDone(setActiveTenantSlug(QStringLiteral("acme")));
    ASSERT_TRUE(Preferences::instance().setValue(QString::fromLatin1(kWhatsappSessionPickKey), QStringLiteral("s1")));
    // QFile::open does not create missing folders, so the path has to exist first.
    ASSERT_TRUE(QDir().mkpath(WhatsappDiskCache::folder() + QStringLiteral("/chats")));
    QFile cached(WhatsappDiskCache::folder() + QStringLiteral("/chats/list.json"));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write("[]");
    cached.close();

    // waitDone also checks that the failing step does not make the log-out itself raise; the
    // failure shows only in the log.
    waitDone(h.auth().logout());

    EXPECT_EQ(h.restarts, 1);
    EXPECT_TRUE(h.jar()->cookies().isEmpty());
    // Read both through the accessor and, on the next line, in the preferences, since clearing
    // just one of them would let the old tenant come back or linger.
    EXPECT_FALSE(activeTenantSlug().has_value());
    EXPECT_FALSE(Preferences::instance().contains(QString::fromLatin1(kActiveTenantSlugKey)));
    EXPECT_FALSE(Preferences::instance().contains(QString::fromLatin1(kWhatsappSessionPickKey)));
    EXPECT_FALSE(QDir(WhatsappDiskCache::folder()).exists());
    EXPECT_TRUE(logs.contains(QStringLiteral("widget credentials failed"))) << logs.lines().join('\n').toStdString();
    // The new container finds no session.
    const AuthValue after = h.settled();
    ASSERT_TRUE(after.hasValue());
    EXPECT_FALSE(after.value().has_value());
}

TEST_F(SessionTest, MediaHeadersFollowSignInTheSessionCheckAndLogOut)
{
    // The snapshot is reached through free functions and is not tied to a container, so anything
    // left by an earlier test is cleared first.
    setMediaHeadersSnapshot({});
    // Passing nullopt leaves the services provider without an override, so the container's own
    // media header code runs.
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()), std::nullopt);
    const QUrl media = server.baseUrl().resolved(QUrl(QStringLiteral("/uploads/a.m4a")));
    signIn(h, kAna);
    // Primed after the code was accepted, with the new session's cookie.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mediaHeadersSnapshotFor(media).isEmpty(); }, 5000));
    const QString cookie = mediaHeadersSnapshotFor(media).value(QStringLiteral("Cookie"));
    EXPECT_TRUE(cookie.contains(QString::fromLatin1(h.jar()->cookies().first().name() + '=')));

    // A new container's check primes it again from the stored cookies.
    setMediaHeadersSnapshot({});
    AppContainer::restart();
    EXPECT_EQ(userEmailOf(h.settled()), kAna);
    EXPECT_EQ(mediaHeadersSnapshotFor(media).value(QStringLiteral("Cookie")), cookie);

    waitDone(h.auth().logout());
    EXPECT_TRUE(mediaHeadersSnapshot().isEmpty());
    // Signed out, the next check finds no cookie and leaves it empty.
    EXPECT_FALSE(h.settled().value().has_value());
    EXPECT_TRUE(mediaHeadersSnapshot().isEmpty());
}

TEST_F(SessionTest, AFrozenServerTimesOutWithADiagnosisAndTheCookiesStay)
{
    // The probes of a live port answer at once; a generous limit keeps a
    // loaded machine from reading a slow answer as none.
    SessionCheckSettings settings = quickSettings(probe.url());
    settings.probeLimit = std::chrono::milliseconds(3000);
    SessionHarness h(server.baseUrl(), settings);
    signIn(h, kAna);
    server.pause();
    // Runs the check again inside the same container, with the cookies from the sign-in still in
    // the jar.
    h.container().invalidate(authProvider);
    const auto failure = unavailableOf(h.settled());
    // Resumed before any ASSERT can leave the test, so a failure never hands a frozen server to
    // the teardown.
    server.resume();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), QStringLiteral("No se llega al servidor de Quelmar."));
    ASSERT_TRUE(failure->detail());
    // The time-out is told apart from a refusal; the port probe that follows
    // reaches a frozen process's queue of connections, which a busy machine
    // may have filled, so either of its outcomes is a diagnosis.
    EXPECT_TRUE(failure->detail()->startsWith(QStringLiteral("timeout 1s · net OK · v4=1 v6=0 · v4 ")))
        << failure->detail()->toStdString();
    // Silence from the server is not a sign-out: only the cookies allow the recovery below.
    EXPECT_FALSE(h.jar()->cookies().isEmpty());

    // Once the server answers again, the kept cookies sign in without a new
    // code (the server first works through what queued while it was frozen).
    QString signedInAs;
    for (int attempt = 0; attempt < 10 && signedInAs != kAna; ++attempt) {
        h.container().invalidate(authProvider);
        signedInAs = userEmailOf(h.settled());
    }
    EXPECT_EQ(signedInAs, kAna) << "signed in again without a new code";
}

TEST(SessionReachability, ARefusedConnectionIsDiagnosed)
{
    TempAppRoot root;
    LoopbackHttpServer probe;
    probe.setHandler([](const LoopbackHttpServer::Request&) { return Answer::json(204, {}); });
    const QUrl server = refusedUrl();
    struct Case {
        QUrl probe;
        QString message;
        QString detailStart;
    };
    // The server refuses in both cases and only the internet probe differs. An answering probe
    // puts the blame on the server; a refused one gives the general connection message and "sin
    // net".
    const Case cases[] = {
        {probe.url(), QStringLiteral("Tu internet funciona, pero no se llega al servidor de Quelmar."),
         QStringLiteral("connectionError · net OK · v4=1 v6=0 · v4 FAIL ")},
        {refusedUrl(), humanizeError(ApiFailure(ApiFailure::Kind::ConnectionError, {})),
         QStringLiteral("connectionError · sin net · v4=1 v6=0 · v4 FAIL ")},
    };
    for (const Case& c : cases) {
        // Made inside the loop so that its destructor shuts the container down before the next
        // case starts one.
        SessionHarness h(server, quickSettings(c.probe));
        const auto failure = unavailableOf(h.settled());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message(), c.message);
        ASSERT_TRUE(failure->detail());
        // Only the start and the "ms" ending are compared, because the time between them varies
        // from run to run.
        EXPECT_TRUE(failure->detail()->startsWith(c.detailStart)) << failure->detail()->toStdString();
        EXPECT_TRUE(failure->detail()->endsWith(QStringLiteral("ms")));
    }
}

TEST(SessionReachability, HostProbeTexts)
{
    const auto limit = std::chrono::milliseconds(800);
    // The .invalid domain is reserved and never resolves, so the probe ends at the name lookup and
    // no port is dialled.
    EXPECT_EQ(std::get<1>(waitSettled(probeHost(QStringLiteral("no-such-host.invalid"), 443, limit))),
              QStringLiteral("dns FAIL"));
    QTcpServer listening;
    // Listening is enough for a successful dial: the system completes the connection without an
    // accept. With no port given, a free one is chosen.
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    const QString ok = std::get<1>(waitSettled(probeHost(QStringLiteral("127.0.0.1"), listening.serverPort(), limit)));
    EXPECT_TRUE(ok.startsWith(QStringLiteral("v4=1 v6=0 · v4 OK "))) << ok.toStdString();

    // A refused dial gives the time of the refusal, not the limit's: under a
    // limit of a minute it still ends at once.
    const auto minute = std::chrono::milliseconds(60'000);
    const QString refused = std::get<1>(waitSettled(probeHost(QStringLiteral("127.0.0.1"), refusedPort(), minute)));
    const QString prefix = QStringLiteral("v4=1 v6=0 · v4 FAIL ");
    ASSERT_TRUE(refused.startsWith(prefix) && refused.endsWith(QStringLiteral("ms"))) << refused.toStdString();
    // Cuts the number out of the text: "v4=1 v6=0 · v4 FAIL 3ms" loses the prefix, then the two
    // letters of "ms", and 3 is compared with 60000.
    EXPECT_LT(refused.mid(prefix.size()).chopped(2).toLongLong(), minute.count()) << refused.toStdString();
}

// Scripted answers of the session check, by path.
TEST(SessionCheck, AnswersOfTheBoardsAndUsersLists)
{
    TempAppRoot root;
    struct Case {
        const char* name;
        int boards;
        int users;
        QByteArray usersBody;
        QString expected;  // a user's id, "none", or "HTTP <status>" / "unavailable" for failures
    };
    const Case cases[] = {
        {"boards 401", 401, 200, "[]", QStringLiteral("none")},
        {"boards 404", 404, 200, "[]", QStringLiteral("none")},
        {"boards 403", 403, 200, "[]", QStringLiteral("none")},
        {"users 404", 200, 404, "{}", QStringLiteral("session")},
        {"users empty", 200, 200, "[]", QStringLiteral("session")},
        {"users listed", 200, 200, R"([{"id":"u7","name":"Ana","email":"ana@x.test"}])", QStringLiteral("u7")},
        {"users 500", 200, 500, "{}", QStringLiteral("HTTP 500")},
        {"users not a list", 200, 200, R"({"users":[]})", QStringLiteral("unavailable")},
        {"boards 503", 503, 200, "[]", QStringLiteral("HTTP 503")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.setHandler([&c](const LoopbackHttpServer::Request& r) {
            if (r.path() == "/boards.json")
                return Answer::json(c.boards, "[]");
            // Any path other than the boards list gets the users answer, including the internet
            // probe, which is pointed at this same server.
            return Answer::json(c.users, c.usersBody);
        });
        SessionHarness h(server.url(), quickSettings(server.url()));
        const AuthValue v = h.settled();
        if (c.expected == QStringLiteral("none")) {
            ASSERT_TRUE(v.hasValue());
            EXPECT_FALSE(v.value().has_value());
        } else if (c.expected.startsWith(QStringLiteral("HTTP")) || c.expected == QStringLiteral("unavailable")) {
            const auto failure = unavailableOf(v);
            ASSERT_TRUE(failure);
            // A failure with an HTTP status carries it as its detail, such as "HTTP 500". A body
            // of the wrong shape has no detail, and value_or turns that into the word used in the
            // table.
            EXPECT_EQ(failure->detail().value_or(QStringLiteral("unavailable")), c.expected);
        } else {
            ASSERT_TRUE(v.hasValue() && v.value().has_value()) << v.errorMessage().toStdString();
            EXPECT_EQ(v.value()->id, c.expected);
            if (c.expected == QStringLiteral("session")) {
                EXPECT_EQ(v.value()->name, QStringLiteral("User"));
            }
        }
    }
}

TEST(SessionCheck, VerificationAnswersWithoutAnErrorTextAndTextsThatEchoTheCode)
{
    TempAppRoot root;
    struct Case {
        int status;
        QByteArray body;
        QString expected;
    };
    // An empty body falls back to a fixed text, and a server text is shown as it came unless it
    // repeats the submitted code: the six digits of 424242 then become six dots.
    const Case cases[] = {
        {422, "", QStringLiteral("Verification failed")},
        {422, R"({"error":"Invalid code"})", QStringLiteral("Invalid code")},
        {422, R"({"error":"code 424242 is wrong"})", QStringLiteral("code •••••• is wrong")},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.setHandler([&c](const LoopbackHttpServer::Request& r) {
            if (r.path() == "/login/verify_otp")
                return Answer::json(c.status, c.body);
            // A 401 for everything else makes the start-up check settle as signed out, with no
            // error. An error found after verifyOtp can then only come from the verification.
            return Answer::json(401, "{}");
        });
        SessionHarness h(server.url(), quickSettings(server.url()));
        ASSERT_FALSE(h.settled().hasError());
        waitDone(h.auth().verifyOtp(QStringLiteral("a@b.test"), QStringLiteral("424242")));
        const AuthValue v = h.settled();
        ASSERT_TRUE(v.hasError());
        EXPECT_EQ(humanizeError(v.error()), c.expected);
    }
}

} // namespace
