// The archived columns and board duplication pages against the demo server.
#include "features/boards/screens/archived_columns_screen.h"
#include "features/boards/screens/board_duplicate_screen.h"
#include "features/boards/screens/board_members_screen.h"
#include "features/boards/state/members_provider.h"
#include "features/boards/state/archived_columns_provider.h"
#include "features/boards/state/board_detail_notifier.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"

#include "support/api_answer.h"
#include "screen_test_support.h"
#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <boost/json/parse.hpp>

using namespace qm;
using namespace qm::boards;
using qm::test::openConfirm;
using qm::test::waitUntil;

namespace {

// archivedColumnsFrom is lenient about what is missing and strict about what is wrong. A record
// with only an id still gives a column, named "Sin nombre" and without a date, while a position
// sent as text makes the whole call throw.
TEST(ArchivedColumnRecord, NamesDatesAndTheCheckedPosition)
{
    const auto list = archivedColumnsFrom(test::apiAnswer(
        200, R"([{"id":"c1","name":"Viejos","archived_at":"2026-03-01T10:00:00Z","position":2},{"id":"c2"}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "Viejos");
    EXPECT_TRUE(list[0].archivedAt.has_value());
    EXPECT_EQ(list[1].name, "Sin nombre");
    EXPECT_FALSE(list[1].archivedAt.has_value());
    // The body [] is a well-formed list, so in the 403 case only the status can cause the failure.
    // That case has to end in an AppException, because the second handler accepts status 200
    // alone. The two cases with 200 may fail with either kind of exception.
    for (const auto& [status, body] : {std::pair{200, R"([{"id":"c1","position":"2"}])"}, std::pair{403, "[]"},
                                       std::pair{200, R"({"id":"c1"})"}}) {
        try {
            archivedColumnsFrom(test::apiAnswer(status, body));
            ADD_FAILURE() << body;
        } catch (const AppException& e) {
            EXPECT_EQ(e.text(), "Exception: Failed to load archived columns") << body;
        } catch (const std::exception&) {
            EXPECT_EQ(status, 200) << "a bad value fails the parse: " << body;
        }
    }
}

// Texts listed by the server win and are joined one per line. A 404 gets a message of its own even
// though its body carries an "error", and whatever else fails falls back to the general sentence.
// A null pointer is valid input and gives that sentence too.
TEST(BoardDuplication, FailureTexts)
{
    const auto two = test::apiAnswer(422, R"({"errors":["Name taken","Too long"]})");
    EXPECT_EQ(duplicationFailureText(&two), "Name taken\nToo long");
    const auto missing = test::apiAnswer(404, R"({"error":"not found"})");
    EXPECT_EQ(duplicationFailureText(&missing), "Actualiza el servidor para duplicar tableros.");
    const auto forbidden = test::apiAnswer(403, "");
    EXPECT_EQ(duplicationFailureText(&forbidden), "No se pudo crear el tablero.");
    EXPECT_EQ(duplicationFailureText(nullptr), "No se pudo crear el tablero.");
}

// The result is the problem found, so nullopt means the address is accepted. Blanks around the
// address are ignored, which makes a text of spaces count as empty, but a blank inside it is an
// error.
TEST(BoardMembers, EmailCheck)
{
    EXPECT_EQ(memberEmailProblem("   "), "Email is required");
    EXPECT_EQ(memberEmailProblem("ana@demo"), "Enter a valid email address");
    EXPECT_EQ(memberEmailProblem("a b@demo.test"), "Enter a valid email address");
    EXPECT_EQ(memberEmailProblem("  ana@demo.test "), std::nullopt);
}

// Holds two sign-ins of the same user on one server. The screens work through app and its
// container, while other asks the server directly, so a test can tell what the server really
// stores from what the app shows.
class BoardAdminScreensTest : public ::testing::Test {
protected:
    BoardAdminScreensTest() : server({QStringLiteral("--test-controls")}) {}
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which may
    // then find app or scope null.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(800, 800);
        ASSERT_TRUE(other.signIn(server, QStringLiteral("ana@demo.test")));
    }
    void TearDown() override
    {
        // The scope goes first, since it was built on a pointer to the container that app owns.
        scope.reset();
        app.reset();
    }
    // Reads the board afresh through the second client at each call and returns the column ids in
    // the server's order. A missing key or a value of another type throws out of the Boost.JSON
    // accessors and so fails the test.
    QStringList serverColumns(const QString& board)
    {
        QStringList ids;
        const auto json = other.get("/boards/" + board + ".json").json();
        for (const auto& c : json.at("columns").as_array())
            ids << QString::fromStdString(std::string(c.at("id").as_string()));
        return ids;
    }

    // Declared before other, whose initialiser reads the server's base URL. Members are destroyed
    // in reverse order, so the server also outlives both clients.
    test::DemoServer server;
    test::DemoClient other{server.baseUrl()};
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
};

} // namespace

// Runs the restore twice, first cancelled and then confirmed, and follows column c6 in three
// places: the server's board, the page of archived columns and the app's own copy of the board.
TEST_F(BoardAdminScreensTest, AnArchivedColumnRestoredComesBackToTheBoard)
{
    auto* screen = new ArchivedColumnsScreen(QStringLiteral("b1"));
    scope->setChild(screen);
    scope->show();
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "Columnas archivadas");
    ASSERT_TRUE(waitUntil([&] { return screen->shownNames() == QStringList{"Antiguos"}; }));
    ASSERT_FALSE(serverColumns("b1").contains("c6"));
    // The board is asked for while c6 is still archived, so the last wait of this test also shows
    // that a board read earlier learns of the restored column.
    app->container().read(boardDetailProvider(QStringLiteral("b1")));

    // Taking the first element relies on the wait above, which has already seen the page list
    // exactly one column.
    const ArchivedColumn column = app->container().read(archivedColumnsProvider(QStringLiteral("b1"))).value().first();
    // restore returns while its dialog is still open, which lets the test go on to find the dialog
    // and answer it.
    auto cancelled = screen->restore(column);
    ConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    EXPECT_EQ(dialog->windowTitle(), "Restaurar columna?");
    dialog->cancelButton()->click();
    // That nothing was sent cannot be waited for as a condition, so a fixed pause gives an
    // unwanted request time to reach the server before the check.
    QTest::qWait(300);
    EXPECT_FALSE(serverColumns("b1").contains("c6"));

    auto restoring = screen->restore(column);
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    dialog->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Columna restaurada"; }));
    // Checked without waiting: the message may appear only once the server has the column back.
    EXPECT_TRUE(serverColumns("b1").contains("c6"));
    EXPECT_TRUE(waitUntil([&] { return screen->frame()->currentBody() == screen->frame()->emptyView(); }));
    // Polls the board, since it may still be loading or hold the older columns. Until it has a
    // value with c6 in it, the answer is false and the wait goes on.
    EXPECT_TRUE(waitUntil([&] {
        const auto board = app->container().read(boardDetailProvider(QStringLiteral("b1")));
        if (!board.hasValue())
            return false;
        for (const auto& c : board.value()->columns)
            if (c->id == "c6")
                return true;
        return false;
    }));
}

// Takes one form through a local refusal, a server failure and a success. Nothing is filled in
// again between the last two, so the final checks also prove that the failure left the form as it
// was.
TEST_F(BoardAdminScreensTest, DuplicationCopiesTheChosenLabelsAndOpensTheNewBoard)
{
    QStringList went;
    auto* screen = new BoardDuplicateScreen(QStringLiteral("b1"), [&went](const QString& l) { went << l; });
    scope->setChild(screen);
    scope->show();
    ASSERT_TRUE(waitUntil([&] { return screen->nameField()->text() == "Ventas (copia)"; }));
    ASSERT_TRUE(waitUntil([&] { return screen->labelBoxes().size() == 4; }));
    EXPECT_EQ(screen->labelIds()->size(), 4);
    for (QCheckBox* box : screen->labelBoxes())
        EXPECT_TRUE(box->isChecked());

    // A name of spaces sends nothing; the field fills again.
    screen->nameField()->setText("   ");
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return screen->errorLabel()->isVisible(); }));
    EXPECT_EQ(screen->errorLabel()->text(), "Escribe un nombre para el tablero nuevo.");

    screen->nameField()->setText("Ventas 2027");
    // A copy, taken before any box changes, because the list behind labelIds is reordered by the
    // clicks that follow.
    const QStringList shown = *screen->labelIds();
    screen->labelBoxes().first()->setChecked(false);
    EXPECT_EQ(screen->labelIds()->size(), 3);
    // A label ticked again comes last: the ids go out in the order chosen.
    screen->labelBoxes().first()->setChecked(true);
    // With the labels numbered 0 to 3, the list is 1,2,3 after the first untick, 1,2,3,0 when
    // label 0 is ticked again and 1,2,3 after this line. Unticking label 1 leaves 2,3 and ticking
    // it again gives 2,3,1, the order expected below.
    screen->labelBoxes().first()->setChecked(false);
    screen->labelBoxes()[1]->setChecked(false);
    screen->labelBoxes()[1]->setChecked(true);
    const QStringList chosen{shown[2], shown[3], shown[1]};
    EXPECT_EQ(*screen->labelIds(), chosen);

    // A server failure says so and keeps the form.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/boards/b1/duplicate.json"), 503));
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return screen->errorLabel()->isVisible(); }));
    EXPECT_EQ(screen->errorLabel()->text(), "No se pudo crear el tablero.");
    EXPECT_TRUE(went.isEmpty());
    EXPECT_FALSE(screen->createButton()->busy());

    // The forced 503 answered one request only, so the same click now reaches the server's real
    // handling.
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !went.isEmpty(); }));
    EXPECT_FALSE(screen->createButton()->busy());
    ASSERT_TRUE(went.first().startsWith("/boards/"));
    // "/boards/" is eight characters long, so what follows is the id: "/boards/b9" would give
    // "b9".
    const QString id = went.first().mid(8);
    const auto copy = other.get("/boards/" + id + ".json").json();
    EXPECT_EQ(copy.at("name").as_string(), "Ventas 2027");
    EXPECT_EQ(serverColumns(id).size(), serverColumns("b1").size());
}

// Changes are announced before the server has answered. Each refused change is therefore checked
// twice, once for the failure message and once for the row being back as the server has it.
TEST_F(BoardAdminScreensTest, MembersChangeAtOnceAndARefusalBringsTheTruthBack)
{
    auto* screen = new BoardMembersScreen(QStringLiteral("b1"));
    scope->setChild(screen);
    scope->show();
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().size() == 4; }));
    EXPECT_TRUE(screen->shownRows().contains("bruno@demo.test editor qa"));
    // Looks the member up again at each call, so a change starts from the current record: toggleQa
    // below gets bruno as an admin and not as the editor he was. An unknown address gives an empty
    // membership.
    const auto member = [&](const QString& email) {
        const auto members = app->container().read(membersProvider(QStringLiteral("b1")));
        for (const auto& m : members.value())
            if (m.user.email == email)
                return m;
        return BoardMembership{};
    };

    screen->changeRole(member("bruno@demo.test"), "admin");
    // Read straight after the call, with no wait in between, because the message must not depend
    // on the reply.
    EXPECT_EQ(SnackBar::currentText(screen), "Role updated to admin");
    EXPECT_TRUE(waitUntil([&] { return screen->shownRows().contains("bruno@demo.test admin qa"); }));
    screen->toggleQa(member("bruno@demo.test"));
    EXPECT_EQ(SnackBar::currentText(screen), "Removed QA flag");
    EXPECT_TRUE(waitUntil([&] { return screen->shownRows().contains("bruno@demo.test admin"); }));

    // Refused after the message: the failure shows and the row keeps the server's truth.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/boards/b1/update_member.json"), 403));
    screen->changeRole(member("carla@demo.test"), "viewer");
    EXPECT_EQ(SnackBar::currentText(screen), "Role updated to viewer");
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(screen).startsWith("Exception: "); }));
    EXPECT_TRUE(screen->shownRows().contains("carla@demo.test editor"));

    // A refused removal brings the row back.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/boards/b1/remove_member.json"), 403));
    auto removing = screen->remove(member("diego@demo.test"));
    ConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    EXPECT_EQ(dialog->windowTitle(), "Remove " + member("diego@demo.test").user.name + "?");
    // The message of the refused role change also starts with "Exception: ". Without clearing it,
    // the wait after the click could be met by the old text.
    SnackBar::hideCurrent(screen);
    dialog->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(screen).startsWith("Exception: "); }));
    EXPECT_TRUE(waitUntil([&] { return screen->shownRows().size() == 4; }));

    // Removal accepted.
    auto removed = screen->remove(member("diego@demo.test"));
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    dialog->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Member removed"; }));
    // Leaves time for a late reload to bring the row back, so the count of three is checked once
    // things have settled.
    QTest::qWait(500);
    EXPECT_EQ(screen->shownRows().size(), 3);

    // Adding: the button waits for an address.
    AddMemberSheet* sheet = screen->showAddMember();
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    QTest::keyClicks(sheet->emailField(), "elena@demo");
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return sheet->emailError()->isVisible(); }));
    EXPECT_EQ(sheet->emailError()->text(), "Enter a valid email address");
    sheet->emailField()->setText("  elena@demo.test ");
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    // The new row shows the address without its blanks, and the role is editor although the test
    // chose none.
    EXPECT_TRUE(waitUntil([&] { return screen->shownRows().contains("elena@demo.test editor"); }));
    // The sheet closes by itself once the member is added.
    EXPECT_EQ(ui::BottomSheet::current(screen), nullptr);
}
