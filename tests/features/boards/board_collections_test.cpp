/*
 * Drives the providers for boards, members, linked WhatsApp lines and rotation against a demo
 * server, without any screens. A typical test loads a provider through the container, runs an
 * operation on its notifier and then compares the failure text, the body the server received and
 * the resulting state. Refusals are brought about by forcing the server's next reply to one method
 * and path. Boards, members and lines are read again from the server after a change, whereas
 * rotation takes its new state from the reply itself, which is why the tests count GET requests.
 */
#include "features/boards/state/board_whatsapp_sessions_provider.h"
#include "features/boards/state/boards_provider.h"
#include "features/boards/state/members_provider.h"
#include "features/boards/state/rotation_provider.h"

#include "signed_in_client.h"

#include <gtest/gtest.h>

#include <functional>

namespace json = boost::json;
using namespace qm;
using namespace qm::boards;
using qm::test::runOperation;
using qm::test::SignedInClient;
using qm::test::waitSettled;

namespace {

// Keeps the order of the list, so comparing the names checks the order as well.
QStringList boardNames(const QList<Board>& boards)
{
    QStringList names;
    for (const auto& b : boards)
        names << b->name;
    return names;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own SignedInClient
// and sees none of the changes made by another.
class BoardCollections : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.ready()) << app.server.output().toStdString(); }

    template <typename T>
    auto load(const T& provider)
    {
        // Waits until the provider has either a value or an error. The result is read like a
        // variant: std::get<1> is the value, to be taken only after succeeded has said yes, and
        // failureText gives the error as text.
        return waitSettled(app.container->future(provider));
    }
    // ASSERT macros work only in functions returning void, so a failed load is reported with
    // EXPECT and an empty list is returned in its place.
    QList<Board> boards()
    {
        const auto settled = load(boardsProvider);
        EXPECT_TRUE(test::succeeded(settled)) << test::failureText(settled).toStdString();
        return test::succeeded(settled) ? std::get<1>(settled) : QList<Board>();
    }
    // Gives the body of the latest request with this method and path, so it has to be read before
    // the next request of the same kind replaces it.
    json::value sentBody(const QByteArray& method, const QString& path)
    {
        return app.demo.lastBody(method, path);
    }

    SignedInClient app;
};

// The two values left out when creating a board still go out as explicit nulls. The list with the
// new board comes from a second fetch and is not put together locally.
TEST_F(BoardCollections, BoardsLoadInTheServersOrderAndCreatingSendsNullsThenFetchesAgain)
{
    EXPECT_EQ(boardNames(boards()), (QStringList{QStringLiteral("Ventas"), QStringLiteral("Ingeniería")}));

    auto& notifier = app.container->notifier(boardsProvider);
    // runOperation returns the failure as text, so an empty string means that the operation
    // succeeded.
    EXPECT_EQ(runOperation(notifier.createBoard(QStringLiteral("Nuevo"), std::nullopt, std::nullopt, true)), QString());
    EXPECT_EQ(sentBody("POST", QStringLiteral("/boards.json")),
              (json::object{{"board", {{"name", "Nuevo"}, {"description", nullptr}, {"color", nullptr},
                                       {"enable_vexa_projects", true}}}}));
    EXPECT_EQ(boardNames(boards()).last(), QStringLiteral("Nuevo"));
    // One request is the first load and one follows the creation. Reading the names just above
    // used the list already fetched and added no third.
    EXPECT_EQ(app.demo.requestsTo("GET", QStringLiteral("/boards.json")), 2);
}

// The two optional fields are treated differently: a missing description is sent as null, while a
// missing colour leaves its key out of the body altogether.
TEST_F(BoardCollections, UpdateSendsTheColourOnlyWhenGivenAndDeleteFetchesAgain)
{
    auto& notifier = app.container->notifier(boardsProvider);
    // The fields are filled by position, and the two flags differ on purpose. The body below has
    // capture_group_chats true and enable_vexa_projects false, so swapping them would show.
    BoardUpdate update{QStringLiteral("b2"), QStringLiteral("lead_generation"), true, std::nullopt,
                       std::nullopt, false, QStringLiteral("Producto")};
    EXPECT_EQ(runOperation(notifier.updateBoard(update)), QString());
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b2.json")),
              (json::object{{"board", {{"name", "Producto"}, {"description", nullptr}, {"enable_vexa_projects", false},
                                       {"board_type", "lead_generation"}, {"capture_group_chats", true}}}}));
    update.color = QStringLiteral("#61BD4F");
    EXPECT_EQ(runOperation(notifier.updateBoard(update)), QString());
    // Looking the key up with at throws if it is absent, so this also proves that the colour is
    // now sent.
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b2.json")).at("board").at("color"), json::value("#61BD4F"));
    EXPECT_EQ(boardNames(boards()), (QStringList{QStringLiteral("Ventas"), QStringLiteral("Producto")}));

    EXPECT_EQ(runOperation(notifier.deleteBoard(QStringLiteral("b2"))), QString());
    EXPECT_EQ(boardNames(boards()), QStringList{QStringLiteral("Ventas")});
}

// Each status takes its own path to a message. A 401 passes the server's text on alone, other
// refusals below 500 put a fixed sentence in front of it or stand without it, and a 500 never gets
// as far as the list's own handling.
TEST_F(BoardCollections, BoardListRefusals)
{
    const test::ForcedAnswer cases[] = {
        {401, json::object{{"error", "Unauthorized"}}, "Exception: Unauthorized"},
        // A refusal other than 401 is read as the list and fails because it is none.
        {403, json::object{{"error", "You are not a member of this workspace"}},
         "Exception: Failed to load boards: You are not a member of this workspace"},
        {404, json::object{}, "Exception: Failed to load boards"},
        // 500 and above fail in the HTTP client.
        {500, json::object{{"error", "Internal server error"}}, "the server answered with status 500"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.server.forceAnswer("GET", QStringLiteral("/boards.json"), c.status, 1, c.body));
        // Drops the earlier result so that the next load really asks the server. The reply is
        // forced beforehand, so it is in place whenever the new request goes out.
        app.container->invalidate(boardsProvider);
        EXPECT_EQ(test::failureText(load(boardsProvider)), QString::fromUtf8(c.message)) << c.status;
    }
    // An answer of 200 whose items are no boards fails the whole list.
    ASSERT_TRUE(app.server.forceAnswer("GET", QStringLiteral("/boards.json"), 200, 1,
                                       json::array{json::object{{"id", "b1"}, {"name", "A"}}, json::object{{"id", 7}}}));
    app.container->invalidate(boardsProvider);
    // The message names the place of the bad value, counting from zero: item 0 is a valid board,
    // and the number 7 as the id of item 1 is what fails.
    EXPECT_TRUE(test::failureText(load(boardsProvider)).startsWith(QStringLiteral("boards[1] > Board.id")))
        << test::failureText(load(boardsProvider)).toStdString();
}

// The flag for QA members travels as the text "1" or "0" and not as a JSON boolean. Removal names
// the membership in the body of the DELETE, since the path holds only the board.
TEST_F(BoardCollections, MembersSendQaAsTextAndTheRemovedIdInTheDeleteBody)
{
    const QString board = QStringLiteral("b1");
    auto& notifier = app.container->notifier(membersProvider(board));
    const auto first = load(membersProvider(board));
    ASSERT_TRUE(test::succeeded(first));
    EXPECT_EQ(std::get<1>(first).size(), 4);

    EXPECT_EQ(runOperation(notifier.addMember(QStringLiteral("elena@demo.test"), QStringLiteral("editor"), true)), QString());
    EXPECT_EQ(sentBody("POST", QStringLiteral("/boards/b1/add_member.json")),
              (json::object{{"email", "elena@demo.test"}, {"role", "editor"}, {"qa_member", "1"}}));
    EXPECT_EQ(runOperation(notifier.updateMemberRole(QStringLiteral("bm3"), QStringLiteral("admin"), false)), QString());
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b1/update_member.json")),
              (json::object{{"membership_id", "bm3"}, {"role", "admin"}, {"qa_member", "0"}}));
    EXPECT_EQ(runOperation(notifier.removeMember(QStringLiteral("bm4"))), QString());
    ASSERT_EQ(app.demo.requestsTo("DELETE", QStringLiteral("/boards/b1/remove_member.json")), 1);
    EXPECT_EQ(sentBody("DELETE", QStringLiteral("/boards/b1/remove_member.json")), (json::object{{"membership_id", "bm4"}}));

    const auto after = load(membersProvider(board));
    ASSERT_TRUE(test::succeeded(after));
    QStringList ids;
    // Packs each member into one word, such as "bm3:admin" or, with the QA flag set, an id
    // followed by ":editor+qa", so a single comparison covers id, role and flag.
    for (const auto& m : std::get<1>(after))
        ids << m.id + QLatin1Char(':') + m.role + (m.qaMember ? QStringLiteral("+qa") : QString());
    EXPECT_EQ(ids.first(), QStringLiteral("bm1:admin"));
    EXPECT_TRUE(ids.contains(QStringLiteral("bm3:admin")));
    EXPECT_FALSE(ids.join(QLatin1Char(' ')).contains(QStringLiteral("bm4")));
    // The server chooses the id of the added member, so only the role and flag at the end of the
    // last entry can be checked.
    EXPECT_TRUE(ids.last().endsWith(QStringLiteral(":editor+qa")));

    // The server's reason for a refused addition: "error", else "errors".
    EXPECT_EQ(runOperation(notifier.addMember(QStringLiteral("nadie@demo.test"), QStringLiteral("editor"), false)),
              QStringLiteral("Exception: No user with that email in this workspace"));
    ASSERT_TRUE(app.server.forceAnswer("POST", QStringLiteral("/boards/b1/add_member.json"), 422, 1,
                                       json::object{{"errors", json::array{"Email is taken", "Role is odd"}}}));
    // Several reasons are joined with a comma into a single line.
    EXPECT_EQ(runOperation(notifier.addMember(QStringLiteral("x@demo.test"), QStringLiteral("editor"), false)),
              QStringLiteral("Exception: Email is taken, Role is odd"));
}

TEST_F(BoardCollections, LinkedLinesParseEitherSessionKey)
{
    struct Case {
        json::object map;
        const char* sessionId;
    };
    // session_id wins when it holds a value. When it is absent or null, whatsapp_session_id is
    // used, and with neither key the result is an empty string and no error.
    const Case cases[] = {
        {{{"id", "bw1"}, {"session_id", "s1"}, {"whatsapp_session_id", "wa1"}}, "s1"},
        {{{"id", "bw1"}, {"whatsapp_session_id", "wa1"}}, "wa1"},
        {{{"id", "bw1"}, {"session_id", nullptr}, {"whatsapp_session_id", "wa1"}}, "wa1"},
        {{{"id", "bw1"}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoardWhatsappLink::fromJson(c.map).sessionId, QString::fromUtf8(c.sessionId));
    // Missing keys are tolerated but wrong types are not: a number is refused both as an id and as
    // a phone number and is never turned into text.
    EXPECT_THROW(BoardWhatsappLink::fromJson(json::object{{"id", 5}}), RecordParseError);
    EXPECT_THROW(BoardWhatsappLink::fromJson(json::object{{"id", "bw1"}, {"phone_number", 573001112233}}), RecordParseError);
}

// Mixes real replies with forced ones. A forced reply stands in for the server's own handling, so
// the operations on wa9 and bw9 succeed for the caller without changing what the server stores.
TEST_F(BoardCollections, LinkAndUnlinkAcceptBothSuccessStatuses)
{
    const QString board = QStringLiteral("b1");
    auto& notifier = app.container->notifier(boardWhatsappSessionsProvider(board));
    const auto first = load(boardWhatsappSessionsProvider(board));
    ASSERT_TRUE(test::succeeded(first));
    ASSERT_EQ(std::get<1>(first).size(), 1);
    EXPECT_EQ(std::get<1>(first).first(),
              (BoardWhatsappLink{QStringLiteral("bw1"), QStringLiteral("acme-ventas"), QStringLiteral("+573001112233"),
                                 QStringLiteral("connected")}));

    // The server answers 201 to a link and 204 to an unlink; 200 counts as well.
    EXPECT_EQ(runOperation(notifier.link(QStringLiteral("wa2"))), QString());
    EXPECT_EQ(sentBody("POST", QStringLiteral("/boards/b1/link_whatsapp_session")), (json::object{{"whatsapp_session_id", "wa2"}}));
    ASSERT_TRUE(app.server.forceAnswer("POST", QStringLiteral("/boards/b1/link_whatsapp_session"), 200, 1, json::object{}));
    EXPECT_EQ(runOperation(notifier.link(QStringLiteral("wa9"))), QString());
    EXPECT_EQ(runOperation(notifier.unlink(QStringLiteral("bw1"))), QString());
    EXPECT_EQ(sentBody("DELETE", QStringLiteral("/boards/b1/unlink_whatsapp_session")),
              (json::object{{"board_whatsapp_session_id", "bw1"}}));
    ASSERT_TRUE(app.server.forceAnswer("DELETE", QStringLiteral("/boards/b1/unlink_whatsapp_session"), 200, 1, json::object{}));
    EXPECT_EQ(runOperation(notifier.unlink(QStringLiteral("bw9"))), QString());

    const auto after = load(boardWhatsappSessionsProvider(board));
    ASSERT_TRUE(test::succeeded(after));
    // The board began with bw1, gained wa2 and then lost bw1. Since wa9 was never stored, exactly
    // one link is left, and it is the one made for wa2.
    ASSERT_EQ(std::get<1>(after).size(), 1);
    EXPECT_EQ(std::get<1>(after).first().sessionId, QStringLiteral("acme-oficial"));

    // wa2 is still linked, so linking it again is refused by the server itself, and its reason
    // comes through.
    EXPECT_EQ(runOperation(notifier.link(QStringLiteral("wa2"))),
              QStringLiteral("Exception: That session is already linked to this board"));
}

// Each reply to a rotation change carries the new configuration, which the notifier takes over as
// its state. The checks therefore read that state directly after each operation, and the request
// count at the end proves that no reload took place.
TEST_F(BoardCollections, RotationChangesAdoptTheAnswerWithoutFetching)
{
    const QString board = QStringLiteral("b1");
    auto& notifier = app.container->notifier(rotationProvider(board));
    const auto first = load(rotationProvider(board));
    ASSERT_TRUE(test::succeeded(first));
    EXPECT_TRUE(std::get<1>(first).enabled);
    // Lists the pool in order and marks inactive members, so "r2(off)" is r2 switched off but
    // still in the pool. It reads the notifier's current state and starts no load.
    const auto poolIds = [&] {
        QStringList ids;
        for (const auto& m : notifier.state().value().pool)
            ids << m.id + (m.active ? QString() : QStringLiteral("(off)"));
        return ids;
    };
    EXPECT_EQ(poolIds(), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));

    // The flag means upwards, so false sends "down". The pool r1,r2 becomes r2,r1 here, and the
    // call with true brings r1 back to the front.
    EXPECT_EQ(runOperation(notifier.reorder(QStringLiteral("r1"), false)), QString());
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b1/rotation_members/r1.json")), (json::object{{"direction", "down"}}));
    EXPECT_EQ(poolIds(), (QStringList{QStringLiteral("r2"), QStringLiteral("r1")}));
    EXPECT_EQ(runOperation(notifier.reorder(QStringLiteral("r1"), true)), QString());
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b1/rotation_members/r1.json")), (json::object{{"direction", "up"}}));
    EXPECT_EQ(runOperation(notifier.setActive(QStringLiteral("r2"), false)), QString());
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b1/rotation_members/r2.json")), (json::object{{"active", false}}));
    EXPECT_EQ(poolIds(), (QStringList{QStringLiteral("r1"), QStringLiteral("r2(off)")}));
    EXPECT_EQ(runOperation(notifier.addMember(QStringLiteral("u1"))), QString());  // answered 201
    EXPECT_EQ(sentBody("POST", QStringLiteral("/boards/b1/rotation_members.json")), (json::object{{"user_id", "u1"}}));
    EXPECT_EQ(poolIds().size(), 3);
    EXPECT_EQ(runOperation(notifier.removeMember(QStringLiteral("r1"))), QString());
    EXPECT_EQ(app.demo.requestsTo("DELETE", QStringLiteral("/boards/b1/rotation_members/r1.json")), 1);
    // Unlike the removal of a board member, this one names its target in the path and sends no
    // body at all.
    EXPECT_TRUE(sentBody("DELETE", QStringLiteral("/boards/b1/rotation_members/r1.json")).is_null()) << "no body";
    EXPECT_EQ(poolIds().first(), QStringLiteral("r2(off)"));

    // With neither setting given, a PATCH is still sent, with an empty object: settings left out
    // are absent from the body and not null.
    EXPECT_EQ(runOperation(notifier.updateConfig(std::nullopt, std::nullopt)), QString());
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b1/rotation.json")), json::object{});
    EXPECT_EQ(runOperation(notifier.updateConfig(false, QStringLiteral("least_assigned"))), QString());
    EXPECT_EQ(sentBody("PATCH", QStringLiteral("/boards/b1/rotation.json")),
              (json::object{{"rotation_enabled", false}, {"rotation_strategy", "least_assigned"}}));
    EXPECT_FALSE(notifier.state().value().enabled);
    EXPECT_EQ(notifier.state().value().strategy, QStringLiteral("least_assigned"));

    // The only GET is the load at the start of the test. A notifier that fetched again after a
    // change would raise this count.
    EXPECT_EQ(app.demo.requestsTo("GET", QStringLiteral("/boards/b1/rotation.json")), 1);
}

// A failed change must leave the state as it was, whatever the reply contains. The table covers a
// reason, an empty reason, a body that is no object and a success status that does not belong to
// this operation.
TEST_F(BoardCollections, RotationRefusalsKeepTheStateAndSayWhy)
{
    const QString board = QStringLiteral("b1");
    auto& notifier = app.container->notifier(rotationProvider(board));
    ASSERT_TRUE(test::succeeded(load(rotationProvider(board))));
    const QString path = QStringLiteral("/boards/b1/rotation_members/r1.json");
    const test::ForcedAnswer cases[] = {
        {422, json::object{{"error", "Ya no está en la rotación"}}, "Exception: Ya no está en la rotación"},
        {422, json::object{{"error", ""}}, "Exception: La operación falló"},
        {422, json::array{"error"}, "Exception: La operación falló"},
        {201, json::object{{"enabled", false}}, "Exception: La operación falló"},  // 201 counts only for additions
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.server.forceAnswer("PATCH", path, c.status, 1, c.body));
        EXPECT_EQ(runOperation(notifier.setActive(QStringLiteral("r1"), false)), QString::fromUtf8(c.message)) << c.status;
        // The case with 201 answers "enabled": false, so this still being true shows that the body
        // of a refused reply is not taken over.
        EXPECT_TRUE(notifier.state().value().enabled);
        // r1 stays active although each round asked to switch it off, so the change is not shown
        // ahead of the server's consent.
        EXPECT_TRUE(notifier.state().value().pool.first().active);
    }
    // The real server's refusal of an unknown user.
    EXPECT_EQ(runOperation(notifier.addMember(QStringLiteral("u9"))),
              QStringLiteral("Exception: That user is not a member of the board"));
}

// Each refused operation fails with its fixed text when the server gives no reason.
TEST_F(BoardCollections, RefusalsWithoutReasonGiveTheFixedTexts)
{
    const QString b = QStringLiteral("b1");
    auto& boardsN = app.container->notifier(boardsProvider);
    auto& membersN = app.container->notifier(membersProvider(b));
    auto& linesN = app.container->notifier(boardWhatsappSessionsProvider(b));
    auto& rotationN = app.container->notifier(rotationProvider(b));
    ASSERT_TRUE(test::succeeded(load(rotationProvider(b))));
    struct Case {
        QByteArray method;
        QString path;
        int status;  // a success status of another operation is a refusal too
        // Kept as a function because a QCoro task starts running as soon as it is created. Tasks
        // stored in the table would send their requests before the matching reply had been forced.
        std::function<QCoro::Task<void>()> run;
        const char* message;
    };
    // Several rows use a status that is a success elsewhere. Creating a board, for example, is
    // refused on 200 and deleting one is refused on 200 as well, so each operation accepts only
    // its own success status.
    const std::vector<Case> cases{
        {"POST", "/boards.json", 200, [&] { return boardsN.createBoard("A", std::nullopt, std::nullopt, false); },
         "Failed to create board"},
        {"PATCH", "/boards/b1.json", 204,
         [&] { return boardsN.updateBoard({b, "none", false, std::nullopt, std::nullopt, false, "A"}); },
         "Failed to update board"},
        {"DELETE", "/boards/b1.json", 200, [&] { return boardsN.deleteBoard(b); }, "Failed to delete board"},
        {"POST", "/boards/b1/add_member.json", 200, [&] { return membersN.addMember("e@x", "editor", false); },
         "Failed to add member"},
        {"DELETE", "/boards/b1/remove_member.json", 200, [&] { return membersN.removeMember("bm2"); },
         "Failed to remove member"},
        {"PATCH", "/boards/b1/update_member.json", 204, [&] { return membersN.updateMemberRole("bm2", "admin", true); },
         "Failed to update role"},
        {"POST", "/boards/b1/link_whatsapp_session", 422, [&] { return linesN.link("wa2"); }, "Failed to link session"},
        {"DELETE", "/boards/b1/unlink_whatsapp_session", 201, [&] { return linesN.unlink("bw1"); },
         "Failed to unlink session"},
        {"PATCH", "/boards/b1/rotation.json", 204, [&] { return rotationN.updateConfig(true, std::nullopt); },
         "La operación falló"},
        {"POST", "/boards/b1/rotation_members.json", 422, [&] { return rotationN.addMember("u4"); }, "La operación falló"},
        {"DELETE", "/boards/b1/rotation_members/r2.json", 204, [&] { return rotationN.removeMember("r2"); },
         "La operación falló"},
    };
    for (const auto& c : cases) {
        // The "errors" key is present but its list is empty. That counts as no reason given, so
        // the fixed text has to appear and not a blank message.
        ASSERT_TRUE(app.server.forceAnswer(c.method, c.path, c.status, 1, json::object{{"errors", json::array{}}}));
        EXPECT_EQ(runOperation(c.run()), QStringLiteral("Exception: ") + QString::fromUtf8(c.message)) << c.path.toStdString();
    }
    // The builds of the family notifiers.
    const struct {
        // These loads use board b2, while the operations above worked on b1. Each provider is thus
        // built for the first time here and meets the forced reply without being invalidated.
        QString path;
        std::function<QString()> load;
        const char* message;
    } loads[] = {
        {"/boards/b2/members.json", [&] { return test::failureText(load(membersProvider("b2"))); }, "Failed to load members"},
        {"/boards/b2/whatsapp_sessions", [&] { return test::failureText(load(boardWhatsappSessionsProvider("b2"))); },
         "Failed to load linked sessions"},
        {"/boards/b2/rotation.json", [&] { return test::failureText(load(rotationProvider("b2"))); },
         "Failed to load rotation config"},
    };
    for (const auto& l : loads) {
        // The reply is forced before load is called, since that call is what builds the provider
        // and sends its request.
        ASSERT_TRUE(app.server.forceAnswer("GET", l.path, 403));
        EXPECT_EQ(l.load(), QStringLiteral("Exception: ") + QString::fromUtf8(l.message)) << l.path.toStdString();
    }
}

} // namespace
