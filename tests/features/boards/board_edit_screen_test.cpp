// The board settings page against the demo server: the form and its save,
// the delete, and the linked WhatsApp lines.
#include "features/boards/screens/board_admin_routes.h"
#include "features/boards/screens/board_edit_screen.h"
#include "features/boards/screens/create_board_sheet.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "screen_test_support.h"
#include "support/demo_server.h"

#include <boost/json/parse.hpp>
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace qm;
using namespace qm::boards;
using qm::test::openConfirm;
using qm::test::waitUntil;

namespace {

// A missing key, a null and a value that isn't a string all give an empty string, so tests that
// must tell null apart look at the JSON value itself. The value passed in has to be an object.
QString text(const boost::json::value& v, const char* key)
{
    const auto* s = v.as_object().if_contains(key);
    return s && s->is_string() ? QString::fromStdString(std::string(s->as_string())) : QString();
}

// Shows the page in a provider scope over a signed-in app's container, while a second client reads
// and changes the server's data past the app. The page's two callbacks are recorded instead of
// navigating.
class BoardEditScreenTest : public ::testing::Test {
protected:
    BoardEditScreenTest() : server({QStringLiteral("--test-controls")}) {}
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        // The scope is given a plain pointer to the app's container, so the app has to exist first
        // and outlive it.
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(800, 900);
        // Its own sign-in keeps its requests independent of the app's state; what it reads is the
        // server's answer, not a value the app holds.
        ASSERT_TRUE(other.signIn(server, QStringLiteral("ana@demo.test")));
    }
    void TearDown() override
    {
        // The scope goes first, with the page in it, because both still use the container that
        // belongs to the app.
        scope.reset();
        app.reset();
    }
    // Returns once the frame shows its content in place of whatever it shows while loading, so
    // callers can read filled fields straight away. The scope holds the page; the returned pointer
    // is only borrowed.
    BoardEditScreen* open(const QString& board)
    {
        auto* screen = new BoardEditScreen(board, [this](const QString& l) { went << l; }, [this] { ++closed; });
        scope->setChild(screen);
        scope->show();
        EXPECT_EQ(screen->frame()->titleLabel()->text(), "Edit Board");
        EXPECT_TRUE(waitUntil([&] { return screen->frame()->currentBody() == screen->frame()->content(); }));
        return screen;
    }
    boost::json::value serverBoard(const QString& board) { return other.get("/boards/" + board + ".json").json(); }

    test::DemoServer server;
    test::DemoClient other{server.baseUrl()};
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    // Locations the page asked to go to, in order. Comparing the whole list also shows that it
    // went nowhere else.
    QStringList went;
    // Counts the page's requests to close, so a save that closes twice would be told apart from
    // one that closes once.
    int closed = 0;
};

} // namespace

TEST(BoardEditRoute, TheBoardsEditRouteBuildsTheSettingsPage)
{
    const auto routes = boardAdminRoutes();
    const auto edit = std::find_if(routes.begin(), routes.end(), [](const auto& r) { return r.path == "edit"; });
    ASSERT_NE(edit, routes.end());
    routing::RouterState at;
    at.location = QStringLiteral("/boards/b1/edit");
    // The router is not running here, so the id it would take from the location is filled in by
    // hand for the builder.
    at.pathParams[QStringLiteral("id")] = QStringLiteral("b1");
    // The page has no parent widget, so the test owns it and deletes it.
    std::unique_ptr<QWidget> page(edit->builder(at));
    EXPECT_NE(qobject_cast<BoardEditScreen*>(page.get()), nullptr);
}

TEST_F(BoardEditScreenTest, FilledOnceSavedTrimmedAndRefusedWithTheServersText)
{
    BoardEditScreen* screen = open("b1");
    EXPECT_EQ(screen->nameField()->text(), "Ventas");
    EXPECT_EQ(screen->descriptionField()->toPlainText(), "Embudo de ventas de la línea principal");
    EXPECT_EQ(screen->chosenColor(), "#0079BF");
    // Every swatch is compared, so a second checked swatch fails as well as a missing check.
    for (ColorSwatch* s : screen->swatches())
        EXPECT_EQ(s->isChecked(), s->colorText() == "#0079BF");
    EXPECT_EQ(screen->boardType(), "lead_generation");
    EXPECT_EQ(screen->typeBox()->currentText(), "Lead generation");
    EXPECT_TRUE(screen->captureSwitch()->isVisibleTo(screen));
    EXPECT_TRUE(screen->agentsRow()->isVisibleTo(screen));
    EXPECT_EQ(screen->agentsText()->text(), "Claude (Anthropic)");
    EXPECT_FALSE(screen->ticketsRow()->isVisibleTo(screen));

    // A live refresh leaves what the user typed.
    screen->nameField()->setText("Ventas en curso");
    app->container().invalidate(boardDetailProvider(QStringLiteral("b1")));
    // Gives the refetch time to start and land before the loading state is asked for; otherwise
    // the name could be compared before the new board had reached the form.
    QTest::qWait(400);
    ASSERT_TRUE(waitUntil([&] { return !app->container().read(boardDetailProvider(QStringLiteral("b1"))).isLoading(); }));
    EXPECT_EQ(screen->nameField()->text(), "Ventas en curso");

    // Blanks can't be saved.
    screen->nameField()->setText("   ");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->nameError()->isVisibleTo(screen));
    EXPECT_EQ(screen->nameError()->text(), "Name is required");
    // Time for a wrongly sent save to arrive, so that the unchanged name on the server means
    // something.
    QTest::qWait(200);
    EXPECT_EQ(text(serverBoard("b1"), "name"), "Ventas");

    // Refused: the server's reason, the page and its fields stay.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/boards/b1.json"), 422, 1,
                                   boost::json::parse(R"({"errors":["Name taken"]})")));
    screen->nameField()->setText("  Ventas 2027 ");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    // Read right after the click, before the answer can arrive. While a save is under way the
    // board must not be deletable from the same page.
    EXPECT_TRUE(screen->busy());
    EXPECT_FALSE(screen->deleteButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Exception: Name taken"; }));
    EXPECT_FALSE(screen->busy());
    EXPECT_EQ(closed, 0);
    // Trimming applies to what is sent, not to the field: after a refusal the user finds the text
    // as typed, blanks included.
    EXPECT_EQ(screen->nameField()->text(), "  Ventas 2027 ");

    // The type "none" hides the capture switch but its value is still sent.
    screen->captureSwitch()->setChecked(true);
    screen->typeBox()->setCurrentIndex(0);
    // Setting the index in code doesn't emit activated(), which Qt sends only when the user picks
    // an entry, so the test emits it.
    emit screen->typeBox()->activated(0);
    EXPECT_EQ(screen->boardType(), "none");
    EXPECT_FALSE(screen->captureSwitch()->isVisibleTo(screen));
    screen->chooseColor("#EB5A46");
    screen->descriptionField()->setPlainText("  ");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    EXPECT_EQ(SnackBar::currentText(screen), "Board updated");
    const auto saved = serverBoard("b1");
    EXPECT_EQ(text(saved, "name"), "Ventas 2027");
    EXPECT_EQ(text(saved, "board_type"), "none");
    EXPECT_EQ(text(saved, "color"), "#EB5A46");
    EXPECT_TRUE(saved.at("capture_group_chats").as_bool());
    // A description of blanks only is stored as null, not as an empty string; text() would not
    // show the difference.
    EXPECT_TRUE(saved.at("description").is_null());
    // The board page beneath fetches the board again.
    EXPECT_TRUE(waitUntil([&] {
        const auto b = app->container().read(boardDetailProvider(QStringLiteral("b1")));
        return b.hasValue() && b.value()->name == "Ventas 2027";
    }));
}

TEST_F(BoardEditScreenTest, ALowerCaseColourShowsNoCheckAndIsSentBackAsItIs)
{
    // Changed on the server before the page opens, because the form is filled only once.
    ASSERT_EQ(other.patch("/boards/b2.json", boost::json::parse(R"({"board":{"color":"#c377e0"}})")).status, 200);
    BoardEditScreen* screen = open("b2");
    EXPECT_EQ(screen->chosenColor(), "#c377e0");
    // Colours are matched by their exact text. The chosen colour must survive with no swatch
    // checked, so that a save without edits doesn't alter it.
    for (ColorSwatch* s : screen->swatches())
        EXPECT_FALSE(s->isChecked()) << s->colorText().toStdString();
    EXPECT_FALSE(screen->agentsRow()->isVisibleTo(screen));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    EXPECT_EQ(text(serverBoard("b2"), "color"), "#c377e0");
}

TEST_F(BoardEditScreenTest, TicketIntakeAgentModelAndTheMembersRow)
{
    // Starts from the server's real answer and changes only the fields under test. This read must
    // come before forceAnswer(), or it would use up the single forced answer meant for the page.
    auto board = serverBoard("b2");
    board.as_object()["tickets_enabled"] = true;
    board.as_object()["ticket_public_host"] = "https://soporte.demo.test";
    board.as_object()["ticket_public_slug"] = "acme";
    board.as_object()["llm_provider"] = "openai";
    board.as_object()["llm_model"] = nullptr;
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/boards/b2.json"), 200, 1, board));
    BoardEditScreen* screen = open("b2");
    EXPECT_TRUE(screen->ticketsRow()->isVisibleTo(screen));
    // The address is put together from the host, "/t/" and the slug.
    EXPECT_EQ(screen->ticketsText()->text(), "https://soporte.demo.test/t/acme");
    // The null model shows as "sin modelo" after the provider's label.
    EXPECT_EQ(screen->agentsText()->text(), "OpenAI-compatible · sin modelo");
    QTest::mouseClick(screen->membersRow(), Qt::LeftButton);
    EXPECT_EQ(went, QStringList{"/boards/b2/members"});
}

TEST_F(BoardEditScreenTest, DeleteAsksThenLeavesForTheBoardsList)
{
    BoardEditScreen* screen = open("b2");
    // Not waited for, since it can't settle before the dialog is answered; the test goes on to
    // find that dialog and answer it.
    auto dismissed = screen->deleteBoard();
    ConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    EXPECT_EQ(dialog->windowTitle(), "Delete Board?");
    EXPECT_EQ(dialog->confirmButton()->text(), "Delete");
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    dialog->reject();
    // Leaves time for a request that should not have been sent, before the server is asked whether
    // the board still exists.
    QTest::qWait(200);
    EXPECT_EQ(other.get("/boards/b2.json").status, 200);
    EXPECT_TRUE(went.isEmpty());

    // Only the next delete is refused; the third attempt below gets through to the server.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/boards/b2.json"), 403));
    auto refused = screen->deleteBoard();
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Exception: Failed to delete board"; }));
    EXPECT_FALSE(screen->busy());
    // A refused delete keeps the user on the page, so nothing may have been recorded yet. The
    // final check relies on this too, as it expects exactly one location.
    EXPECT_TRUE(went.isEmpty());

    auto deleting = screen->deleteBoard();
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return went == QStringList{"/boards"}; }));
    EXPECT_EQ(SnackBar::currentText(screen), "Board deleted");
    EXPECT_EQ(other.get("/boards/b2.json").status, 404);
}

TEST_F(BoardEditScreenTest, LinkedLinesAreLinkedAndUnlinked)
{
    BoardEditScreen* screen = open("b1");
    WhatsappSessionsSection* section = screen->sessionsSection();
    // The linked lines load separately from the board, so open() returning doesn't mean that they
    // are shown.
    ASSERT_TRUE(waitUntil([&] { return section->shownRows() == QStringList{"acme-ventas"}; }));
    EXPECT_TRUE(section->linkButton()->isVisibleTo(screen));

    // Before the workspace's lines are read, the picker offers none.
    EXPECT_TRUE(section->linkableSessions().isEmpty());
    auto picking = section->openSessionPicker();
    ui::BottomSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = ui::BottomSheet::current(screen)) != nullptr; }));
    auto* picker = qobject_cast<SessionPickerSheet*>(sheet->content());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->list()->count(), 0);
    EXPECT_EQ(picker->emptyText()->text(), "No available sessions to link.");
    sheet->finish(false);
    // Lets the closed sheet go away, so that the next search for the current sheet finds the new
    // one.
    QTest::qWait(200);

    // Once read, the linked line is never offered.
    ASSERT_TRUE(waitUntil([&] { return app->container().read(sessionsProvider).hasValue(); }));
    QStringList offered;
    for (const auto& s : section->linkableSessions())
        offered << s.sessionId;
    ASSERT_EQ(offered, QStringList({"acme-oficial", "acme-soporte"})) << offered.join('|').toStdString();
    auto linking = section->openSessionPicker();
    ASSERT_TRUE(waitUntil([&] { return (sheet = ui::BottomSheet::current(screen)) != nullptr; }));
    // The second opening makes a new sheet with its own picker; the pointer from the first must
    // not be used again.
    picker = qobject_cast<SessionPickerSheet*>(sheet->content());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->list()->count(), 2);
    // Stands in for a click on the first row, acme-oficial. The linked line then appears after
    // acme-ventas, which the next check relies on for its order.
    emit picker->list()->itemClicked(picker->list()->item(0));
    ASSERT_TRUE(waitUntil([&] { return section->shownRows() == QStringList({"acme-ventas", "acme-oficial"}); }));

    // Unlinking asks with the line's session id and sends the link's id.
    QString linkId;
    // The link has an id of its own, bw1, apart from the session id acme-ventas. The test makes
    // sure of this first, so that the two can't be mixed up unnoticed when unlinking.
    const auto serverLinks = other.get("/boards/b1/whatsapp_sessions").json();
    for (const auto& l : serverLinks.as_array())
        if (text(l, "session_id") == "acme-ventas")
            linkId = text(l, "id");
    ASSERT_EQ(linkId, "bw1");
    const auto links = app->container().read(boardWhatsappSessionsProvider(QStringLiteral("b1"))).value();
    // The first link is acme-ventas, the first row shown above.
    auto unlinking = section->unlink(links.first());
    ConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    EXPECT_EQ(dialog->windowTitle(), "Unlink session?");
    EXPECT_EQ(dialog->confirmButton()->text(), "Unlink");
    QStringList texts;
    // The session id may stand in any label of the dialog, so the texts of all of them are
    // collected.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("acme-ventas")) << texts.join('|').toStdString();
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return section->shownRows() == QStringList{"acme-oficial"}; }));

    // A refused unlink says so and leaves the row.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/boards/b1/unlink_whatsapp_session"), 403));
    // Read again, because `links` was taken before the unlink and still begins with the removed
    // line.
    const auto rest = app->container().read(boardWhatsappSessionsProvider(QStringLiteral("b1"))).value();
    auto refused = section->unlink(rest.first());
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Exception: Failed to unlink session"; }));
    EXPECT_EQ(section->shownRows(), QStringList{"acme-oficial"});
}

TEST_F(BoardEditScreenTest, LinkedLinesThatFailToLoadOfferNoLinkButton)
{
    // Set before the page opens, so that its first request for the linked lines is the one that
    // fails. The board itself still loads, which open() needs.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/boards/b1/whatsapp_sessions"), 500));
    BoardEditScreen* screen = open("b1");
    WhatsappSessionsSection* section = screen->sessionsSection();
    ASSERT_TRUE(waitUntil([&] { return section->message()->isVisibleTo(screen); }));
    EXPECT_TRUE(section->message()->text().startsWith("Error: "));
    // Without the list the page can't tell which lines are already linked, so the button stays
    // hidden along with the error.
    EXPECT_FALSE(section->linkButton()->isVisibleTo(screen));
}
