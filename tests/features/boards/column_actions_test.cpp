// The column menu's actions against the demo workspace server: what each
// sends, what it says at once, and what a refusal after the message does.
#include "features/boards/screens/column_actions.h"
#include "core/api_error.h"
#include "features/boards/state/board_detail_notifier.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <boost/json/parse.hpp>

using namespace qm;
using namespace qm::boards;

namespace {

// Goes through the same fromJson a server reply would use. Malformed text makes parse throw and
// anything but an object makes as_object throw, so a slip in a literal ends the test instead of
// giving an empty board.
Board boardFrom(const char* json)
{
    return Board::fromJson(boost::json::parse(json).as_object());
}

TEST(ColumnMenu, EntriesFollowTheColumnAndTheBoard)
{
    // The boards vary two things, the role and enable_sales_view. The sixth entry, "Dato
    // obligatorio al entrar", needs both admin and the sales view; either one alone gives the
    // plain five.
    const Board plain = boardFrom(R"({"id":"b","name":"B","user_role":"editor","columns":[
        {"id":"c","name":"C","closure":true}]})");
    const Board salesEditor = boardFrom(R"({"id":"b","name":"B","user_role":"editor","enable_sales_view":true})");
    const Board salesAdmin = boardFrom(R"({"id":"b","name":"B","user_role":"admin","enable_sales_view":true})");
    const Board plainAdmin = boardFrom(R"({"id":"b","name":"B","user_role":"admin"})");
    const BoardColumn closing = plain->columns.first();
    // Reduces the entries to their texts, so one comparison checks both which entries are there
    // and their order.
    const auto texts = [](const QList<ColumnMenuEntry>& entries) {
        QStringList out;
        for (const auto& e : entries)
            out << e.text;
        return out;
    };
    const QStringList five{"Unmark as Done", "Rename", "Background color", "Archive", "Delete"};
    EXPECT_EQ(texts(columnMenuEntries(closing, plain)), five);
    EXPECT_EQ(texts(columnMenuEntries(closing, salesEditor)), five);
    EXPECT_EQ(texts(columnMenuEntries(closing, plainAdmin)), five);
    EXPECT_EQ(texts(columnMenuEntries(closing, salesAdmin)),
              (QStringList{"Unmark as Done", "Rename", "Background color", "Archive", "Dato obligatorio al entrar",
                           "Delete"}));
    // A default-built column is not closed, so its first entry offers the opposite of the closing
    // column's "Unmark as Done".
    EXPECT_EQ(columnMenuEntries(BoardColumn(), plain).first().text, "Mark as Done");
    EXPECT_TRUE(columnMenuEntries(closing, plain).last().destructive);
    // Asserted, not just expected, because first() and last() below need a list that is not empty.
    ASSERT_EQ(columnPalette().size(), 10);
    EXPECT_EQ(columnPalette().first().color, "#D4EDDA");
    EXPECT_EQ(columnPalette().last().name, "Slate");
}

// Runs the event loop while it polls, which replies and resumed coroutines need in order to
// arrive. The condition is called many times, so one that reads the server sends a request per
// poll; false means the time ran out.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}

// Two signed-in clients look at one demo server. The app holds the board that the actions change,
// while `other` asks the server directly, so a test can tell what the page shows from what was
// really stored. gtest builds a new fixture for each test, so one test's deletions do not reach
// the next.
class ColumnActionsTest : public ::testing::Test {
protected:
    ColumnActionsTest() : server({QStringLiteral("--test-controls")}) {}

    // The order matters: the app signs in to a running server, the scope takes the app's
    // container, and the page goes into the scope. The wait for the board comes before any action
    // because held() reads the loaded value.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        page = new QWidget;
        scope->setChild(page);
        scope->resize(900, 700);
        scope->show();
        app->container().read(boardDetailProvider(QStringLiteral("b1")));
        ASSERT_TRUE(waitUntil([&] { return app->container().read(boardDetailProvider(QStringLiteral("b1"))).hasValue(); }));
        ASSERT_TRUE(other.signIn(server, QStringLiteral("ana@demo.test")));
    }
    // The scope was given the address of the app's container, so it goes first.
    void TearDown() override
    {
        scope.reset();
        app.reset();
    }
    // An unknown id gives a blank column rather than an error, so a test for presence has to look
    // at whether the id is empty.
    BoardColumn held(const QString& id)
    {
        const auto board = app->container().read(boardDetailProvider(QStringLiteral("b1")));
        for (const auto& c : board.value()->columns)
            if (c->id == id)
                return c;
        return BoardColumn();
    }
    // The column is read anew at each call, so a second toggleClosure sees the result of the
    // first. The returned object ends with the calling statement, while the dialog or request it
    // started goes on; an action has to carry what it needs with it.
    ColumnActions actionsOn(const QString& id) { return ColumnActions(page, QStringLiteral("b1"), held(id)); }
    // The column as the server has it now; a null value when it is gone.
    boost::json::value serverColumn(const QString& id)
    {
        // A fresh request each time, past the app's held state. Reading a field of the null result
        // throws, so callers ask for fields where the column is expected to exist and use
        // is_null() where it may be gone.
        const auto board = other.get(QStringLiteral("/boards/b1.json")).json();
        for (const auto& c : board.at("columns").as_array())
            if (c.at("id").as_string() == id.toStdString())
                return c;
        return nullptr;
    }
    // Finds an open dialog by type, since a dialog is a window of its own and not necessarily
    // found under the page. Hidden ones are skipped, so a dialog closed earlier in the test is not
    // taken for the new one. An empty name matches any dialog of the type.
    template <typename T>
    T* shown(const char* name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible() && (!*name || d->objectName() == name))
                return d;
        return nullptr;
    }

    // `other` is initialised from server.baseUrl(), so the server has to be declared before it;
    // being first, it is also destroyed last.
    test::DemoServer server;
    test::DemoClient other{server.baseUrl()};
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    QPointer<QWidget> page;
};

} // namespace

TEST_F(ColumnActionsTest, MarkAsDoneAnswersAtOnceAndARefusalShowsTheFailureAndTheTruth)
{
    // The message is checked with no wait in between, which holds it to appearing before the
    // server has answered.
    actionsOn("c1").toggleClosure();
    EXPECT_EQ(SnackBar::currentText(page), "Column marked as Done");
    EXPECT_TRUE(waitUntil([&] { return serverColumn("c1").at("closure").as_bool(); }));
    EXPECT_TRUE(waitUntil([&] { return held("c1")->closure; }));

    // Refused after the message: the failure shows and the board is fetched again.
    SnackBar::hideCurrent(page);
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/boards/b1/columns/c1.json"), 422));
    // The column is closed by now, so this toggle asks for false. The 422 refuses it, and both the
    // server and the held board must still say true afterwards.
    actionsOn("c1").toggleClosure();
    EXPECT_EQ(SnackBar::currentText(page), "Column unmarked as Done");
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(page) == "Exception: Failed to update column"; }));
    EXPECT_TRUE(serverColumn("c1").at("closure").as_bool());
    EXPECT_TRUE(held("c1")->closure);
}

TEST_F(ColumnActionsTest, RenameIgnoresBlanksAndSavesTheTrimmedName)
{
    auto* dialog = qobject_cast<ui::AppDialog*>(actionsOn("c2").rename());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "Rename Column");
    auto* field = dialog->findChild<QLineEdit*>();
    EXPECT_EQ(field->text(), "Contactados");
    auto* save = dialog->findChild<QPushButton*>("renameColumnSave");
    // Three spaces trim to nothing, so the click must leave the dialog open.
    field->setText("   ");
    QTest::mouseClick(save, Qt::LeftButton);
    // There is no event for "nothing happened"; the pause gives a save that should not happen time
    // to close the dialog.
    QTest::qWait(200);
    EXPECT_TRUE(dialog->isVisible());
    // Closing may delete the dialog or merely hide it, so the wait accepts either, and the guard
    // keeps it from reading a deleted object.
    QPointer<ui::AppDialog> guard(dialog);
    field->setText("  En contacto ");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    EXPECT_EQ(SnackBar::currentText(page), "Column renamed");
    // Read once without polling: the new name has to be on the server by the time the dialog is
    // gone.
    EXPECT_EQ(serverColumn("c2").at("name").as_string(), "En contacto");
}

TEST_F(ColumnActionsTest, BackgroundSwatchAndDefaultReachTheServer)
{
    // The current colour, in any case, is the chosen swatch.
    QWidget* sheet = actionsOn("c3").pickBackgroundColor();
    ASSERT_TRUE(sheet);
    // The swatches carry no text to search for, so they are picked out by tooltip; both must be
    // found before either is used.
    QAbstractButton* yellow = nullptr;
    QAbstractButton* blue = nullptr;
    for (auto* b : sheet->findChildren<QAbstractButton*>()) {
        if (b->toolTip() == "Yellow")
            yellow = b;
        if (b->toolTip() == "Blue")
            blue = b;
    }
    ASSERT_TRUE(yellow && blue);
    EXPECT_TRUE(yellow->isChecked());
    QTest::mouseClick(blue, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return serverColumn("c3").at("background_color").as_string() == "#D4E7F5"; }));
    EXPECT_EQ(ui::BottomSheet::current(page), nullptr);

    // A new sheet is opened because the first one closed on the choice; its pointer must not be
    // used again.
    sheet = actionsOn("c3").pickBackgroundColor();
    QTest::mouseClick(sheet->findChild<QPushButton*>("defaultBackground"), Qt::LeftButton);
    // Null and an empty string both count as no colour. The null test comes first because
    // as_string throws on a null.
    EXPECT_TRUE(waitUntil([&] {
        const auto c = serverColumn("c3");
        return c.at("background_color").is_null() || c.at("background_color").as_string().empty();
    }));
}

TEST_F(ColumnActionsTest, DeleteAndArchiveAskFirstAndCancellingSendsNothing)
{
    // The dialog may not be up when remove() returns, so it is polled for. The returned task is
    // kept in a variable while the event loop runs.
    auto cancelled = actionsOn("c1").remove();
    ConfirmDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = shown<ConfirmDialog>("")) != nullptr; }));
    EXPECT_EQ(confirm->windowTitle(), "Delete Column?");
    confirm->cancelButton()->click();
    // Gives a request sent by mistake time to reach the server before the column is looked up.
    QTest::qWait(300);
    EXPECT_FALSE(serverColumn("c1").is_null());

    auto deleting = actionsOn("c1").remove();
    ASSERT_TRUE(waitUntil([&] { return (confirm = shown<ConfirmDialog>("")) != nullptr; }));
    confirm->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(page) == "Column deleted"; }));
    // The message can come before the server has deleted the column, so this is polled as well.
    EXPECT_TRUE(waitUntil([&] { return serverColumn("c1").is_null(); }));

    auto archiving = actionsOn("c5").archive();
    ASSERT_TRUE(waitUntil([&] { return (confirm = shown<ConfirmDialog>("")) != nullptr; }));
    EXPECT_EQ(confirm->windowTitle(), "Archive Column?");
    EXPECT_EQ(confirm->confirmButton()->text(), "Archive");
    confirm->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(page) == "Column archived"; }));
    // Unlike the delete above, the server is read just once, so the archiving must be done when
    // its message shows. An archived column is no longer in the board's JSON.
    EXPECT_TRUE(serverColumn("c5").is_null());
}

TEST_F(ColumnActionsTest, ARefusedDeleteAfterItsMessageShowsTheFailure)
{
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/boards/b1/columns/c1.json"), 403));
    auto deleting = actionsOn("c1").remove();
    ConfirmDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = shown<ConfirmDialog>("")) != nullptr; }));
    confirm->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return SnackBar::currentText(page) == "Exception: Failed to delete column"; }));
    EXPECT_FALSE(serverColumn("c1").is_null());
    // held() gives a blank column for a missing id, so a non-empty id means the column is still on
    // the page's board.
    EXPECT_FALSE(held("c1")->id.isEmpty());
}

TEST_F(ColumnActionsTest, RequiredValueIsChosenKeptOrRemoved)
{
    // The ASSERT and FAIL macros leave this lambda and not the test; after a failed pick the wait
    // that follows still runs.
    const auto pick = [&](const QString& column, const QString& text) {
        QWidget* sheet = actionsOn(column).pickRequirement();
        ASSERT_TRUE(sheet);
        auto* list = sheet->findChild<QListWidget*>("requirementChoices");
        ASSERT_TRUE(list);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) {
                // Emitting the signal needs no item position or scrolling. The return right after
                // matters too: the choice may close the sheet, and the loop must not touch the
                // list again.
                emit list->itemClicked(list->item(i));
                return;
            }
        FAIL() << text.toStdString();
    };
    pick("c2", "Ciudad");
    EXPECT_TRUE(waitUntil([&] {
        const auto c = serverColumn("c2");
        // The label "Ciudad" is stored as the key "ciudad". The checks run from left to right
        // because at() throws on a missing key and as_string on another kind.
        return c.as_object().contains("required_property_key") && c.at("required_property_key").is_string()
               && c.at("required_property_key").as_string() == "ciudad";
    }));
    // Removing it sends "".
    pick("c4", "Quitar el dato obligatorio");
    EXPECT_TRUE(waitUntil([&] {
        // Kept in a local because if_contains returns a pointer into it; with a temporary the
        // pointer would dangle on the next line.
        const boost::json::value column = serverColumn("c4");
        const auto key = column.as_object().if_contains("required_property_key");
        return !key || key->is_null() || (key->is_string() && key->as_string().empty());
    }));
}

TEST_F(ColumnActionsTest, ARefusedColumnMoveBringsTheOldOrderBack)
{
    // Sorts a copy by position, since the held list need not be in that order. The stable sort
    // leaves columns with equal positions as they were held.
    const auto order = [&] {
        QList<BoardColumn> columns = app->container().read(boardDetailProvider(QStringLiteral("b1"))).value()->columns;
        std::stable_sort(columns.begin(), columns.end(),
                         [](const BoardColumn& a, const BoardColumn& b) { return a->position < b->position; });
        QStringList ids;
        for (const auto& c : columns)
            ids << c->id;
        return ids;
    };
    const QStringList before = order();
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/boards/b1/columns/c1/move"), 422));
    auto& notifier = app->container().notifier(boardDetailProvider(QStringLiteral("b1")));
    bool failed = false;
    // The lambda captures nothing on purpose: its closure object dies with this statement, while
    // the coroutine still runs and would read captures from a dead object. References passed as
    // parameters are kept in the coroutine's frame, and both targets live to the end of the test.
    [](BoardDetailNotifier& n, bool& failed) -> QCoro::Task<void> {
        try {
            co_await n.moveColumn(QStringLiteral("c1"), 3);
        } catch (const AppException& e) {
            failed = e.message() == "Failed to move column";
        }
    }(notifier, failed);
    // A QCoro task runs at once up to its first suspension, so the new order is already held here,
    // before the event loop has delivered any answer.
    EXPECT_NE(order(), before) << "shown at once";
    EXPECT_TRUE(waitUntil([&] { return failed; }));
    // No wait here: the old order has to be back by the time the exception reaches the caller.
    EXPECT_EQ(order(), before);
}
