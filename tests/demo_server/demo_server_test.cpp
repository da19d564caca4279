/*
 * Tests the demo server's sessions, boards, uploads, mail snippets and cable channels with HTTP
 * and socket clients. The fixture holds a fresh server for each test, so a test may change the
 * seeded data freely. Small helpers turn JSON answers into strings that can be compared before and
 * after a request. Some tests join both paths: one user makes a change over HTTP and another
 * user's open socket has to report it. For that the socket must first be welcomed and its
 * subscription confirmed, or the notice could be sent before anyone listens.
 */
#include "support/demo_cable.h"
#include "support/demo_server.h"

#include <gtest/gtest.h>

#include <QImage>

namespace json = boost::json;
using qm::test::DemoCable;
using qm::test::DemoClient;
using qm::test::DemoReply;
using qm::test::DemoServer;

namespace {

// Gives the string under the key, or an empty string when the value is no object, the key is
// absent or it holds another type. An empty result can thus mean a missing field, which is why
// tests check a stream name for emptiness before they use it.
std::string text(const json::value& v, const char* key)
{
    const auto* found = v.is_object() ? v.get_object().if_contains(key) : nullptr;
    return found && found->is_string() ? std::string(found->get_string()) : std::string();
}

// What a board is made of, without the figures that follow the clock (hours and
// days in a stage, the board's date).
std::string boardShape(const json::value& board)
{
    std::string out = text(board, "name") + "|" + text(board, "color");
    for (const auto& column : board.at("columns").get_array()) {
        // The ids, the order and the positions are all part of the shape, so a card moved within
        // its column changes the string even when no text did. at() throws when a field is absent,
        // so a changed answer format fails the test instead of comparing equal.
        out += "\n" + text(column, "id") + ":" + text(column, "name") + "@" + json::serialize(column.at("position"))
               + json::serialize(column.at("required_property_key"));
        for (const auto& card : column.at("cards").get_array())
            out += " " + text(card, "id") + "/" + text(card, "title") + "@" + json::serialize(card.at("position"))
                   + json::serialize(card.at("labels")) + json::serialize(card.at("properties"));
    }
    return out;
}

// Gives one line per board, in the order of the answer, so a board that was added, removed,
// renamed or moved in the list changes the string.
std::string listShape(const json::value& boards)
{
    std::string out;
    for (const auto& b : boards.get_array())
        out += text(b, "id") + ":" + text(b, "name") + ":" + json::serialize(b.at("column_count")) + "\n";
    return out;
}

class DemoServerTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the server
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.output().toStdString(); }

    // ASSERT macros return without a value and cannot be used in a function that returns one. A
    // failed login is therefore recorded with EXPECT, and the test goes on with the client it
    // gets.
    DemoClient signedIn(const QString& email)
    {
        DemoClient client(server.baseUrl());
        EXPECT_TRUE(client.signIn(server, email)) << email.toStdString();
        return client;
    }

    // Clients and cables are locals of the test bodies, so they are gone before the server they
    // talk to is destroyed.
    DemoServer server;
};

TEST_F(DemoServerTest, SignedInUserReadsUsersWithHerselfFirst)
{
    DemoClient bruno = signedIn(QStringLiteral("bruno@demo.test"));
    const DemoReply users = bruno.get(QStringLiteral("/users.json"));
    ASSERT_EQ(users.status, 200);
    const json::value list = users.json();
    ASSERT_TRUE(list.is_array());
    ASSERT_GE(list.get_array().size(), 5u);
    EXPECT_EQ(text(list.get_array()[0], "email"), "bruno@demo.test");
    EXPECT_TRUE(list.get_array()[0].get_object().at("id").is_string());
}

TEST_F(DemoServerTest, SessionCookieIsHttpOnlyAndEndsAtLogout)
{
    DemoClient client(server.baseUrl());
    // Login takes two steps: this request makes the server issue a code for the address, and the
    // second one trades address and code for the session cookie.
    ASSERT_EQ(client.post(QStringLiteral("/login"), json::object{{"email", "ana@demo.test"}}).status, 200);
    const QString code = server.codeFor(QStringLiteral("ana@demo.test"));
    ASSERT_EQ(code.size(), 6);
    const DemoReply verified = client.post(QStringLiteral("/login/verify_otp"),
                                           json::object{{"email", "ana@demo.test"}, {"otp", code.toStdString()}});
    ASSERT_EQ(verified.status, 200);
    EXPECT_EQ(text(verified.json().at("user"), "email"), "ana@demo.test");
    const QByteArray setCookie = verified.header("Set-Cookie");
    EXPECT_TRUE(setCookie.contains("HttpOnly")) << setCookie.toStdString();

    // A second client that is given just the cookie counts as signed in, so the session hangs on
    // the cookie and not on the client that logged in.
    DemoClient other(server.baseUrl());
    other.setCookie(QNetworkCookie::parseCookies(setCookie).value(0));
    EXPECT_EQ(other.get(QStringLiteral("/boards.json")).status, 200);
    EXPECT_EQ(other.del(QStringLiteral("/logout")).status, 204);
    EXPECT_EQ(other.get(QStringLiteral("/boards.json")).status, 401);
}

TEST_F(DemoServerTest, EndpointsAnswer401WithoutAValidSession)
{
    DemoClient anonymous(server.baseUrl());
    DemoClient forged(server.baseUrl());
    // The value looks like a session id but no login issued it. It must get the same 401 as no
    // cookie at all, so the mere presence of a cookie is not enough.
    forged.setCookie(QNetworkCookie("_quelmar_session", "0123456789abcdef0123456789abcdef"));
    const QStringList paths{QStringLiteral("/boards.json"), QStringLiteral("/users.json"), QStringLiteral("/tenants.json"),
                            QStringLiteral("/notifications.json"), QStringLiteral("/boards/b1.json"),
                            QStringLiteral("/boards/b1/members.json")};
    for (const QString& path : paths) {
        EXPECT_EQ(anonymous.get(path).status, 401) << path.toStdString();
        EXPECT_EQ(forged.get(path).status, 401) << path.toStdString();
    }
    EXPECT_EQ(anonymous.upload(QStringLiteral("/trix_uploads"), "abc", QStringLiteral("a.txt"), "text/plain").status, 401);
}

TEST_F(DemoServerTest, FiveWrongCodesEndTheCode)
{
    DemoClient client(server.baseUrl());
    ASSERT_EQ(client.post(QStringLiteral("/login"), json::object{{"email", "carla@demo.test"}}).status, 200);
    const QString code = server.codeFor(QStringLiteral("carla@demo.test"));
    // The wrong code must differ from the real one whatever the server drew: for 000000 the test
    // sends 111111, for any other code 000000.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    for (int i = 0; i < 5; ++i) {
        const DemoReply r = client.post(QStringLiteral("/login/verify_otp"),
                                        json::object{{"email", "carla@demo.test"}, {"otp", wrong.toStdString()}});
        EXPECT_EQ(r.status, 422);
        EXPECT_FALSE(text(r.json(), "error").empty());
    }
    // The right code comes as the sixth try. The five failures have used it up, so it gets the
    // same 422 as a wrong one and no session cookie.
    const DemoReply late = client.post(QStringLiteral("/login/verify_otp"),
                                       json::object{{"email", "carla@demo.test"}, {"otp", code.toStdString()}});
    EXPECT_EQ(late.status, 422);
    EXPECT_TRUE(late.header("Set-Cookie").isEmpty());
}

TEST_F(DemoServerTest, TenantHeaderSelectsTheWorkspace)
{
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    ana.setTenant(QStringLiteral("globex"));
    const json::value boards = ana.get(QStringLiteral("/boards.json")).json();
    ASSERT_TRUE(boards.is_array());
    ASSERT_EQ(boards.get_array().size(), 1u);
    EXPECT_EQ(text(boards.get_array()[0], "id"), "b3");
    EXPECT_EQ(ana.get(QStringLiteral("/boards/b1.json")).status, 404); // a board of the other workspace

    // Asking for a workspace the user does not belong to gives 403 for the request itself, while a
    // board outside the selected workspace gives 404 above, as if it did not exist.
    DemoClient bruno = signedIn(QStringLiteral("bruno@demo.test"));
    bruno.setTenant(QStringLiteral("globex")); // not his workspace
    EXPECT_EQ(bruno.get(QStringLiteral("/boards.json")).status, 403);
}

TEST_F(DemoServerTest, BoardChangeByOneClientReachesAnotherClientsSubscription)
{
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    const json::value board = ana.get(QStringLiteral("/boards/b1.json")).json();
    // The signed name comes from the board's own JSON and is passed on unchanged, because the
    // server rejects a name whose signature does not fit.
    const std::string stream = text(board, "turbo_stream_name");
    ASSERT_FALSE(stream.empty());

    DemoCable cable(server.cableUrl(), ana.cookie());
    ASSERT_TRUE(cable.waitForType(QStringLiteral("welcome")));
    const QString id = DemoCable::identifier(QStringLiteral("Turbo::StreamsChannel"),
                                             json::object{{"signed_stream_name", stream}});
    cable.subscribe(id);
    ASSERT_TRUE(cable.waitForType(QStringLiteral("confirm_subscription")));

    DemoClient bruno = signedIn(QStringLiteral("bruno@demo.test"));
    const DemoReply created = bruno.post(QStringLiteral("/columns/c1/cards.json"),
                                         json::object{{"card", {{"title", "Lead de la feria"}}}});
    ASSERT_EQ(created.status, 201);
    const std::string newId = text(created.json(), "id");

    // Pings carry a message too and confirmations an identifier, so a change notice is a frame
    // that has both, with the identifier of this subscription.
    const auto notice = cable.waitFor([&](const json::object& f) {
        return f.contains("message") && f.contains("identifier") && f.at("identifier") == json::value(id.toStdString());
    });
    ASSERT_TRUE(notice) << "no change notice on the board's stream";

    // The change is in the shared state: Ana's fetch shows Bruno's card.
    const json::value again = ana.get(QStringLiteral("/boards/b1.json")).json();
    bool found = false;
    for (const auto& column : again.at("columns").get_array())
        for (const auto& card : column.at("cards").get_array())
            found |= text(card, "id") == newId;
    EXPECT_TRUE(found);
}

TEST_F(DemoServerTest, NewNotificationReachesTheUsersNotificationsChannel)
{
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    DemoCable cable(server.cableUrl(), ana.cookie());
    ASSERT_TRUE(cable.waitForType(QStringLiteral("welcome")));
    // The identifier names no user: the session cookie given to the connection decides whose
    // notifications arrive.
    const QString id = DemoCable::identifier(QStringLiteral("NotificationsChannel"));
    cable.subscribe(id);
    ASSERT_TRUE(cable.waitForType(QStringLiteral("confirm_subscription")));

    DemoClient bruno = signedIn(QStringLiteral("bruno@demo.test"));
    ASSERT_EQ(bruno.patch(QStringLiteral("/columns/c1/cards/k1.json"),
                          json::object{{"card", {{"assigned_user_ids", json::array{"u2", "u1"}}}}})
                  .status,
              200);
    const auto notice = cable.waitFor([&](const json::object& f) {
        return f.contains("message") && f.at("identifier") == json::value(id.toStdString());
    });
    ASSERT_TRUE(notice);
    const json::value& message = notice->at("message");
    EXPECT_EQ(text(message, "kind"), "assignment");
    EXPECT_TRUE(message.at("read_at").is_null());
    // The frame and the first entry of the fetched list share an id, so both describe the same
    // notification and the newest one comes first.
    EXPECT_EQ(text(ana.get(QStringLiteral("/notifications.json")).json().get_array()[0], "id"), text(message, "id"));
}

TEST_F(DemoServerTest, ForgedOrUnknownSubscriptionsAreRejected)
{
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    const std::string stream = text(ana.get(QStringLiteral("/boards/b1.json")).json(), "turbo_stream_name");
    ASSERT_FALSE(stream.empty());
    std::string tampered = stream;
    // The replacement is chosen so that it differs from what was there: a final 0 becomes 1, and
    // anything else becomes 0. Writing a fixed character could leave the name valid by chance.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    // Joined below with two dashes and 64 letters, this gives a readable stream name with a
    // made-up signature.
    const std::string unsigned_ = QByteArray("board:b1").toBase64().toStdString();

    const std::vector<QString> identifiers{
        DemoCable::identifier(QStringLiteral("Turbo::StreamsChannel"), json::object{{"signed_stream_name", tampered}}),
        DemoCable::identifier(QStringLiteral("Turbo::StreamsChannel"),
                              json::object{{"signed_stream_name", unsigned_ + "--" + std::string(64, 'a')}}),
        DemoCable::identifier(QStringLiteral("Turbo::StreamsChannel")),
        DemoCable::identifier(QStringLiteral("WhatsappChatsChannel"), json::object{{"session_id", "no-such-line"}}),
        DemoCable::identifier(QStringLiteral("SecretChannel")),
    };
    DemoCable cable(server.cableUrl(), ana.cookie());
    ASSERT_TRUE(cable.waitForType(QStringLiteral("welcome")));
    for (const QString& id : identifiers) {
        cable.subscribe(id);
        // The same connection serves all the identifiers, so a rejection must leave it open for
        // the next subscription. Matching on the identifier skips pings that arrive in between.
        const auto answer = cable.waitFor([&](const json::object& f) {
            return f.contains("identifier") && f.at("identifier") == json::value(id.toStdString());
        });
        ASSERT_TRUE(answer) << id.toStdString();
        EXPECT_EQ(text(*answer, "type"), "reject_subscription") << id.toStdString();
    }
}

TEST_F(DemoServerTest, SocketWithoutSessionIsToldUnauthorizedAndClosed)
{
    DemoCable cable(server.cableUrl(), QNetworkCookie());
    const auto goodbye = cable.waitForType(QStringLiteral("disconnect"));
    ASSERT_TRUE(goodbye);
    EXPECT_EQ(text(*goodbye, "reason"), "unauthorized");
    // Trying again without a session would fail the same way, so the client is told not to, unlike
    // at a server shutdown, where the flag is true.
    EXPECT_EQ(goodbye->at("reconnect"), json::value(false));
    EXPECT_TRUE(cable.waitForClosed());
    // Asked after the close and with a wait of 0: no further frame can arrive by then, so a
    // welcome sent at any time would already be here.
    EXPECT_FALSE(cable.waitForType(QStringLiteral("welcome"), 0));
}

TEST_F(DemoServerTest, UploadUrlServesTheSameBytes)
{
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    QByteArray data;
    // The bytes run through all values from 0 to 255, zero included, so handling them as text
    // would damage them. For i = 9 the value is 279 % 256 = 23.
    for (int i = 0; i < 70000; ++i)
        data.append(char(i * 31 % 256));
    // The file name contains steps out of its folder; the checks below make sure that its folder
    // part does not end up in the address.
    const DemoReply stored = ana.upload(QStringLiteral("/trix_uploads"), data, QStringLiteral("../../evil/audio_note.m4a"),
                                        "audio/mp4");
    ASSERT_EQ(stored.status, 200);
    const QUrl url(QString::fromStdString(text(stored.json(), "url")));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), server.baseUrl().host());
    EXPECT_FALSE(url.path().contains(QStringLiteral("evil")));

    // Media answer to a signed-in session only.
    DemoClient stranger(server.baseUrl());
    EXPECT_EQ(stranger.get(url.path()).status, 401);
    // The reader is another user than the uploader: a valid session is enough, and the content
    // type given at upload comes back with the bytes.
    DemoClient player = signedIn(QStringLiteral("bruno@demo.test"));
    const DemoReply fetched = player.get(url.path());
    ASSERT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, data);
    EXPECT_EQ(fetched.header("Content-Type"), "audio/mp4");
    // %2F is an encoded slash. Once decoded, the name would point outside the uploads folder, so
    // it must be answered like a file that does not exist.
    EXPECT_EQ(player.get(QStringLiteral("/uploads/..%2F..%2Fetc%2Fpasswd")).status, 404);
}

TEST_F(DemoServerTest, BadRequestsGet422Or404AndChangeNothing)
{
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    // Both shapes are taken before the first bad request and compared after the last, so a change
    // that was half applied by any of the cases shows up.
    const std::string boardsBefore = listShape(ana.get(QStringLiteral("/boards.json")).json());
    const std::string boardBefore = boardShape(ana.get(QStringLiteral("/boards/b1.json")).json());

    struct Case {
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
    };
    // The board PATCH joins a valid name with a color of the wrong type: neither may be stored, so
    // a request has to be checked in full before anything is written. The move to c5 is well
    // formed but fails because that column asks for a value.
    const std::vector<Case> cases{
        {"POST", QStringLiteral("/boards.json"), "{\"board\": {\"name\": ", 422},             // malformed JSON
        {"POST", QStringLiteral("/boards.json"), "[1, 2]", 422},                              // not an object
        {"POST", QStringLiteral("/boards.json"), "{\"board\": {}}", 422},                     // missing name
        {"POST", QStringLiteral("/boards.json"), "{\"board\": {\"name\": 7}}", 422},          // wrong type
        {"PATCH", QStringLiteral("/boards/b1.json"), "{\"board\": {\"name\": \"X\", \"color\": 3}}", 422},
        {"POST", QStringLiteral("/columns/c1/cards.json"), "{\"card\": {\"title\": \"  \"}}", 422},
        {"PATCH", QStringLiteral("/columns/c1/cards/k1/move"), "{\"position\": \"first\"}", 422},
        {"PATCH", QStringLiteral("/columns/c1/cards/k1/move"), "{\"column_id\": \"c5\", \"position\": 0}", 422},
        {"PATCH", QStringLiteral("/boards/b1/columns/c2.json"), "{\"column\": {\"required_property_key\": \"nope\"}}", 422},
        {"GET", QStringLiteral("/no/such/path"), "", 404},
        {"GET", QStringLiteral("/boards/b999.json"), "", 404},
        {"PATCH", QStringLiteral("/columns/c1/cards/k999/move"), "{\"position\": 0}", 404},
    };
    for (const Case& c : cases) {
        // The body goes out as written, which the malformed JSON needs: a JSON object could not
        // express it.
        const DemoReply r = ana.sendRaw(c.method, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.method.toStdString() << " " << c.path.toStdString() << " " << c.body.toStdString();
        EXPECT_TRUE(r.json().is_object() && r.json().get_object().contains("error")) << r.body.toStdString();
    }
    EXPECT_EQ(listShape(ana.get(QStringLiteral("/boards.json")).json()), boardsBefore);
    EXPECT_EQ(boardShape(ana.get(QStringLiteral("/boards/b1.json")).json()), boardBefore);
}

TEST_F(DemoServerTest, MoveIntoAColumnThatRequiresAValueIsRefusedThenAcceptedWithIt)
{
    DemoClient bruno = signedIn(QStringLiteral("bruno@demo.test"));
    const DemoReply refused = bruno.patch(QStringLiteral("/columns/c1/cards/k1/move"),
                                          json::object{{"column_id", "c5"}, {"position", 0}});
    ASSERT_EQ(refused.status, 422);
    const json::value body = refused.json();
    EXPECT_FALSE(text(body, "error").empty());
    // The refusal says what is wanted, so a client can ask the user for the value and send the
    // move again.
    const json::value& requirement = body.at("requirement");
    EXPECT_EQ(text(requirement, "label"), "Motivo de pérdida");
    EXPECT_EQ(text(requirement, "column_name"), "Perdidos");
    EXPECT_EQ(requirement.at("free_text"), json::value(false));
    ASSERT_TRUE(requirement.at("options").is_array());

    // The refused move left the card in c1, so the same path still finds it.
    const DemoReply moved = bruno.patch(QStringLiteral("/columns/c1/cards/k1/move"),
                                        json::object{{"column_id", "c5"},
                                                     {"position", 99},
                                                     {"requirement", {{"value", "Precio"}, {"detail", "Muy caro"}}}});
    ASSERT_EQ(moved.status, 200);
    EXPECT_EQ(text(moved.json(), "column_id"), "c5");
    EXPECT_EQ(moved.json().at("position"), json::value(3)); // clamped to the end of the three others
}

TEST_F(DemoServerTest, ViewerMayReadButNotChangeABoard)
{
    DemoClient diego = signedIn(QStringLiteral("diego@demo.test"));
    EXPECT_EQ(diego.get(QStringLiteral("/boards/b1.json")).status, 200);
    // An equally well-formed request from another member is answered with 201 in the subscription
    // test, so the refusal comes from this user's role and not from the data.
    EXPECT_EQ(diego.post(QStringLiteral("/columns/c1/cards.json"), json::object{{"card", {{"title", "x"}}}}).status, 403);
    EXPECT_EQ(diego.del(QStringLiteral("/boards/b1.json")).status, 403);
    EXPECT_EQ(diego.get(QStringLiteral("/boards/b2.json")).status, 403); // not a member
}

} // namespace

TEST_F(DemoServerTest, ThreadSnippetsReadAsTextCutBetweenWords)
{
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    ana.setTenant(QStringLiteral("acme"));
    // A reply whose quote names its sender as HTML does, and whose text runs
    // past a snippet's length.
    QString html = QStringLiteral("<p>Gracias &amp; saludos.</p><div>Laura P&eacute;rez &lt;laura@cliente.test&gt; escribi&oacute;:</div>"
                                  "<blockquote>");
    // Thirty times eight characters make 240, so the text has to be cut inside the quote.
    for (int i = 0; i < 30; ++i)
        html += QStringLiteral("palabra ");
    html += QStringLiteral("</blockquote>");
    ASSERT_EQ(ana.post(QStringLiteral("/email/threads/th-reunion/reply.json"),
                       json::object{{"to", "bruno@acme.test"}, {"body_html", html.toStdString()}})
                  .status,
              201);
    const json::value list = ana.get(QStringLiteral("/email/threads.json?folder=all")).json();
    std::string snippet;
    // If the thread is not in the list, the snippet stays empty and the first check below fails.
    for (const auto& t : list.at("threads").get_array())
        if (text(t, "id") == "th-reunion")
            snippet = text(t, "snippet");
    const QString s = QString::fromStdString(snippet);
    // Tags are dropped and entities decoded, and the end of a block becomes a space: without it
    // "saludos." and "Laura" would run together.
    EXPECT_TRUE(s.startsWith(QStringLiteral("Gracias & saludos. Laura Pérez <laura@cliente.test> escribió: palabra")))
        << snippet;
    EXPECT_TRUE(s.endsWith(QStringLiteral("palabra…"))) << "cut after a whole word: " << snippet;
    // The bound leaves room for 140 characters of text and the ellipsis, which counts as one.
    EXPECT_LE(s.size(), 141);
}

TEST_F(DemoServerTest, ProfilePicturesLookLikePictures)
{
    // A flat square in an avatar colour would pass for an avatar without a
    // picture (a blank circle): each picture has a figure on its ground.
    DemoClient ana = signedIn(QStringLiteral("ana@demo.test"));
    for (int i = 0; i < 3; ++i) {
        const DemoReply r = ana.get(QStringLiteral("/whatsapp/profile-pictures/%1.png").arg(i));
        ASSERT_EQ(r.status, 200);
        const QImage image = QImage::fromData(r.body, "PNG");
        // Bytes that are no valid PNG give a null image, which has no pixels to read below.
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 64);
        // The corner stands for the ground, and a point at half the width and a third of the
        // height for the figure; in a picture of 64 by 64 that is (32, 21).
        const QRgb ground = image.pixel(0, 0);
        const QRgb figure = image.pixel(image.width() / 2, image.height() / 3);
        EXPECT_NE(ground, figure) << i;
    }
}
