// One line's record, status, QR, pairing code, share link, public pages and
// members against the demo server.
#include "sessions_fixture.h"

#include "core/models/json_reader.h"
#include "features/whatsapp/screens/session_detail_screen.h"

#include <QImage>

using namespace qm;
using namespace qm::test;

namespace {

class SessionAdminTest : public SessionsFixture {};

// Providers keep the value they last fetched, so after each change on the server the matching
// provider is invalidated before it is read again.
TEST_F(SessionAdminTest, RecordStatusAndQrFollowThePairing)
{
    const QString id = createLine(QStringLiteral("acme-pareo"));
    const WhatsappSession line = valueOf(sessionDetailProvider(id));
    EXPECT_EQ(line.sessionId, QStringLiteral("acme-pareo"));
    EXPECT_FALSE(line.phoneNumber);
    EXPECT_EQ(valueOf(sessionStatusProvider(id)), QStringLiteral("qr"));

    // A real PNG image behind a data address.
    const auto qr = valueOf(sessionQrProvider(id));
    ASSERT_TRUE(qr);
    EXPECT_TRUE(qr->startsWith(QStringLiteral("data:image/png;base64,")));
    // Decoding to bytes and loading them as PNG proves that the text after the prefix is an image;
    // the prefix alone would not.
    const auto bytes = qrImageBytes(*qr);
    ASSERT_TRUE(bytes);
    QImage image;
    EXPECT_TRUE(image.loadFromData(*bytes, "PNG"));
    EXPECT_GT(image.width(), 80);

    // Without a target, moveStatus goes one step on: from "qr" to "connecting", and with the
    // second call to "connected".
    moveStatus(id);
    container().invalidate(sessionStatusProvider(id));
    EXPECT_EQ(valueOf(sessionStatusProvider(id)), QStringLiteral("connecting"));
    moveStatus(id);
    container().invalidate(sessionStatusProvider(id));
    // The QR provider still holds the image read earlier, so it needs its own invalidation. A
    // connected line then yields no QR, which is a normal empty value and not a failure.
    container().invalidate(sessionQrProvider(id));
    EXPECT_EQ(valueOf(sessionStatusProvider(id)), QStringLiteral("connected"));
    EXPECT_FALSE(valueOf(sessionQrProvider(id)));

    // Refusals: the record fails, the status reads "error", a QR is none.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral(".json"), 404));
    container().invalidate(sessionDetailProvider(id));
    EXPECT_EQ(failureText(waitSettled(container().future(sessionDetailProvider(id)))),
              QStringLiteral("Exception: Failed to load session"));
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/status"), 403));
    container().invalidate(sessionStatusProvider(id));
    EXPECT_EQ(valueOf(sessionStatusProvider(id)), QStringLiteral("error"));
    // A successful answer without a status reads "unknown", while a refused request reads "error".
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/status"), 200, 1,
                                   boost::json::object{}));
    container().invalidate(sessionStatusProvider(id));
    EXPECT_EQ(valueOf(sessionStatusProvider(id)), QStringLiteral("unknown"));
}

TEST(SessionQrText, CandidatesAndDecoding)
{
    namespace json = boost::json;
    // At the top level "qr" wins over "qrCode".
    EXPECT_EQ(extractQr(json::object{{"qr", "AAA"}, {"qrCode", "BBB"}}), QStringLiteral("AAA"));
    // An empty string counts as absent, so the search moves into "data". There the order is
    // reversed: "qrCode" gives CCC before "qr" could give DDD.
    EXPECT_EQ(extractQr(json::object{{"qr", ""}, {"data", json::object{{"qrCode", "CCC"}, {"qr", "DDD"}}}}),
              QStringLiteral("CCC"));
    // Values that are not text are passed over like missing ones: 5 and the object are skipped and
    // data.qr is used.
    EXPECT_EQ(extractQr(json::object{{"qr", 5}, {"qrCode", json::object{}}, {"data", json::object{{"qr", "DDD"}}}}),
              QStringLiteral("DDD"));
    // A null "qr" and a "data" that is no object leave nothing to try, and the result is empty
    // rather than an error.
    EXPECT_FALSE(extractQr(json::object{{"qr", nullptr}, {"data", "x"}}));

    // The hex escape ends at P, which is no hex digit, so the first byte is 0x89. The bytes need
    // not form a picture, because only the base64 step is tested here.
    const QByteArray png = QByteArray("\x89PNG-bytes");
    EXPECT_EQ(qrImageBytes(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())), png);
    // Everything up to the last comma is dropped, so a prefix with two commas works. Base64 has no
    // comma of its own, and text without any comma is decoded whole.
    EXPECT_EQ(qrImageBytes(QStringLiteral("a,b,") + QString::fromLatin1(png.toBase64())), png);
    EXPECT_EQ(qrImageBytes(QString::fromLatin1(png.toBase64())), png);
    // Bad characters must give no result. Qt's default base64 decoding skips them and would return
    // leftover bytes.
    EXPECT_FALSE(qrImageBytes(QStringLiteral("data:image/png;base64,@@not base64@@")));
}

TEST_F(SessionAdminTest, PairingCodeSendsTheDigitsAndReadsEveryAnswer)
{
    EXPECT_EQ(pairingDigits(QStringLiteral(" +57 300 123 4567 ")), QStringLiteral("573001234567"));
    EXPECT_EQ(pairingDigits(QStringLiteral("(57) 300-123.4567")), QStringLiteral("573001234567"));
    // With no digit left the result is empty, which the line's page refuses before it sends
    // anything.
    EXPECT_EQ(pairingDigits(QStringLiteral(" + ")), QString());

    const QString id = createLine(QStringLiteral("acme-codigo"));
    const QString path = QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/pairing_code");
    ApiClient* api = app.client();
    // Awaited directly, because refusals and unreadable answers come back inside PairingResult
    // instead of as an exception.
    const PairingResult ok = QCoro::waitFor(requestPairingCode(api, id, pairingDigits(QStringLiteral("+57 300 123 4567"))));
    ASSERT_TRUE(ok.code);
    EXPECT_EQ(ok.code->size(), 9);
    EXPECT_EQ(app.lastBody("POST", path), (boost::json::value(boost::json::object{{"phone", "573001234567"}})));

    struct Case {
        int status;
        boost::json::value body;
        std::optional<QString> code;
        QString error;
    };
    // A code is accepted only when it is not empty, even on a 200. For a refusal the server's own
    // "error" text comes first, then "Failed" with the status number. A body that is not an object
    // counts as unreadable.
    const std::vector<Case> cases{
        {201, boost::json::object{{"code", "WXYZ-1234"}}, QStringLiteral("WXYZ-1234"), QString()},
        {200, boost::json::object{{"code", ""}}, std::nullopt, QStringLiteral("No code returned")},
        {422, boost::json::object{}, std::nullopt, QStringLiteral("Failed (422)")},
        {400, boost::json::object{{"error", "Número inválido"}}, std::nullopt, QStringLiteral("Número inválido")},
        {200, boost::json::array{}, std::nullopt, QStringLiteral("Exception: The server's answer could not be read")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.forceAnswer("POST", path, c.status, 1, c.body));
        const PairingResult r = QCoro::waitFor(requestPairingCode(api, id, QStringLiteral("573001234567")));
        EXPECT_EQ(r.code, c.code) << c.status;
        EXPECT_EQ(r.error, c.error) << c.status;
    }
    ASSERT_TRUE(server.forceAnswer("POST", path, 503));
    const PairingResult failed = QCoro::waitFor(requestPairingCode(api, id, QStringLiteral("573001234567")));
    // The wording for a 503 is left open; what matters is that there is no code and some error to
    // show.
    EXPECT_FALSE(failed.code);
    EXPECT_FALSE(failed.error.isEmpty());
}

TEST_F(SessionAdminTest, ShareLinkOpensThePublicPagesWithoutTheSession)
{
    auto actions = container().read(sessionActionsProvider);
    const auto first = waitSettled(actions->generateShareLink(QStringLiteral("wa1")));
    ASSERT_EQ(first.index(), 1u);
    const QString url = std::get<1>(first);
    // The token is the last path segment of the address, and it is all the public providers need.
    const QString token = url.section(QLatin1Char('/'), -1);
    EXPECT_TRUE(url.contains(QStringLiteral("/shared/whatsapp/")));
    EXPECT_GE(token.size(), 30);
    EXPECT_EQ(valueOf(sessionDetailProvider(QStringLiteral("wa1"))).shareToken, token);

    const auto shared = valueOf(sharedSessionProvider(token));
    EXPECT_EQ(jsonTextForm(shared.at("session_id")), QStringLiteral("acme-ventas"));
    EXPECT_EQ(valueOf(sharedSessionStatusProvider(token)), QStringLiteral("connected"));
    EXPECT_FALSE(valueOf(sharedSessionQrProvider(token)));
    for (const QString& page : {QStringLiteral(".json"), QStringLiteral("/status"), QStringLiteral("/qr_code")}) {
        const ApiRequest sent = spy->sent.value(QStringLiteral("/shared/whatsapp/") + token + page);
        // Checks first that the request was sent. For a path never requested, value() returns a
        // default-made request, and the two header checks below would hold for that as well.
        EXPECT_EQ(sent.method, QByteArrayLiteral("GET")) << page.toStdString();
        EXPECT_FALSE(sent.hasHeader("Cookie")) << page.toStdString();
        EXPECT_FALSE(sent.hasHeader("X-Tenant-Slug")) << page.toStdString();
    }
    // The signed-in requests still carry the session.
    EXPECT_TRUE(spy->sent.value(QStringLiteral("/whatsapp/sessions/wa1.json")).hasHeader("Cookie"));

    // A new link ends the old one; a token that holds path characters stays one segment.
    ASSERT_EQ(waitSettled(actions->generateShareLink(QStringLiteral("wa1"))).index(), 1u);
    // The earlier good answer for this token is still held, so it must be fetched again to see
    // that the link has ended.
    container().invalidate(sharedSessionProvider(token));
    EXPECT_EQ(failureText(waitSettled(container().future(sharedSessionProvider(token)))),
              QStringLiteral("Exception: Link expired or invalid"));
    EXPECT_EQ(failureText(waitSettled(container().future(sharedSessionProvider(QStringLiteral("../sessions/wa1"))))),
              QStringLiteral("Exception: Link expired or invalid"));
    // The slashes are escaped as %2F, so the token cannot change which page the path names. Left
    // as they are, they would split it into several segments.
    EXPECT_TRUE(spy->sent.contains(QStringLiteral("/shared/whatsapp/..%2Fsessions%2Fwa1.json")));
    EXPECT_TRUE(valueOf(sessionsProvider).size() > 0); // a 404 from the public pages keeps the session

    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/wa1/generate_share_link.json"), 403));
    // A refused share link is reported with a fixed text, whereas logout and restart below pass on
    // the server's reason when there is one.
    EXPECT_EQ(failureText(waitSettled(actions->generateShareLink(QStringLiteral("wa1")))),
              QStringLiteral("Exception: Failed to generate share link"));
}

TEST_F(SessionAdminTest, MembersAreAddedChangedAndRemovedWithRefusalsReported)
{
    const QString id = createLine(QStringLiteral("acme-equipo"));
    auto& members = container().notifier(sessionMembersProvider(id));
    keepWatched(sessionMembersProvider(id));
    // A new line already has one member, so the counts below run 1, 2 and back to 1.
    EXPECT_EQ(valueOf(sessionMembersProvider(id)).size(), 1);

    EXPECT_EQ(failureText(waitSettled(members.addMember(QStringLiteral("bruno@demo.test"), QStringLiteral("viewer")))), QString());
    EXPECT_EQ(app.lastBody("POST", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/add_member.json")),
              (boost::json::value(boost::json::object{{"email", "bruno@demo.test"}, {"role", "viewer"}})));
    // The second identical request reaches the server, which gives the reason; the notifier does
    // not filter duplicates itself.
    EXPECT_EQ(failureText(waitSettled(members.addMember(QStringLiteral("bruno@demo.test"), QStringLiteral("viewer")))),
              QStringLiteral("Exception: User is already a member"));
    EXPECT_EQ(failureText(waitSettled(members.addMember(QStringLiteral("nadie@demo.test"), QStringLiteral("admin")))),
              QStringLiteral("Exception: User not found in this workspace"));

    // The list is fetched again on its own after the change, so the new size is waited for and not
    // read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return valueOf(sessionMembersProvider(id)).size() == 2; }, 10000));
    BoardMembership bruno;
    // Role changes and removals go by the membership's id, which the server assigns, so the new
    // member is looked up by email.
    for (const BoardMembership& m : valueOf(sessionMembersProvider(id)))
        if (m.user.email == QLatin1String("bruno@demo.test"))
            bruno = m;
    EXPECT_EQ(failureText(waitSettled(members.updateMemberRole(bruno.id, QStringLiteral("admin")))), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return valueOf(sessionMembersProvider(id)).last().role == QLatin1String("admin"); }, 10000));

    // A refusal fails (it was silent before) and the list is fetched again.
    const QString remove = QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/remove_member.json");
    // Counted before the refused removal. The later check for a higher count then proves that a
    // failure also fetches the list again.
    const int loads = requests("GET", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/members.json"));
    ASSERT_TRUE(server.forceAnswer("DELETE", remove, 403, 1, boost::json::object{{"error", "Not allowed"}}));
    EXPECT_EQ(failureText(waitSettled(members.removeMember(bruno.id))), QStringLiteral("Exception: Not allowed"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests("GET", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/members.json")) > loads; }, 10000));
    EXPECT_EQ(valueOf(sessionMembersProvider(id)).size(), 2);
    // The forced refusal covered one request, so the same call now succeeds.
    EXPECT_EQ(failureText(waitSettled(members.removeMember(bruno.id))), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return valueOf(sessionMembersProvider(id)).size() == 1; }, 10000));
}

TEST(SessionMemberEmail, ThePatternOfTheSheet)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QString(), QStringLiteral("Email is required")},
        {QStringLiteral("   "), QStringLiteral("Email is required")},
        {QStringLiteral("ana@demo"), QStringLiteral("Enter a valid email address")},
        {QStringLiteral("ana@@demo.test"), QStringLiteral("Enter a valid email address")},
        {QStringLiteral("ana maria@demo.test"), QStringLiteral("Enter a valid email address")},
        {QStringLiteral("@demo.test"), QStringLiteral("Enter a valid email address")},
        {QStringLiteral("  ana@demo.test "), QString()},
        {QStringLiteral("a@b.c"), QString()},
    };
    for (const auto& [typed, problem] : cases)
        EXPECT_EQ(AddMemberSheet::emailProblem(typed), problem) << typed.toStdString();
}

TEST_F(SessionAdminTest, LogoutRestartAndDeleteSucceedOnlyOn2xx)
{
    auto actions = container().read(sessionActionsProvider);
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/wa1/logout.json"), 403, 1,
                                   boost::json::object{{"error", "Only admins"}}));
    EXPECT_EQ(failureText(waitSettled(actions->logout(QStringLiteral("wa1")))), QStringLiteral("Exception: Only admins"));
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/wa1/restart.json"), 404));
    EXPECT_EQ(failureText(waitSettled(actions->restart(QStringLiteral("wa1")))), QStringLiteral("Exception: Forced failure"));
    // An empty object carries no reason, so the action falls back to its own text. The case before
    // shows that a reason in the answer is used when there is one.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/wa1/restart.json"), 404, 1, boost::json::object{}));
    EXPECT_EQ(failureText(waitSettled(actions->restart(QStringLiteral("wa1")))), QStringLiteral("Exception: Failed to restart session"));
    EXPECT_EQ(failureText(waitSettled(actions->restart(QStringLiteral("wa1")))), QString());
    // A successful restart leaves the line connecting, not connected at once.
    EXPECT_EQ(valueOf(sessionStatusProvider(QStringLiteral("wa1"))), QStringLiteral("connecting"));
}

} // namespace
