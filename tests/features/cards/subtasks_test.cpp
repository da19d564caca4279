/*
 * Drives the subtasks block of the card detail screen against a demo server, once as a reader and
 * once as an editor. The fixture signs a user in, hosts the screen in a provider scope and waits
 * until the board is known. The tests then act through the real buttons, dialogs and menus, and
 * poll for the snack bar text or the changed rows, since the answers arrive asynchronously. The
 * editor test is one chain: the move changes the column that the later delete request names.
 */
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/subtasks_section.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "features/cards/shown_widget.h"
#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace qm;
using namespace qm::cards;

namespace {

// Surrounding spaces are trimmed and the decimal mark is a point, so a comma gives no value rather
// than 1 or 15. Hours keep one decimal even when whole.
TEST(SubtaskTexts, EstimationAndWorkedHours)
{
    EXPECT_EQ(subtaskEstimation(QStringLiteral(" 1.5 ")), 1.5);
    EXPECT_EQ(subtaskEstimation(QStringLiteral("1,5")), std::nullopt);
    EXPECT_EQ(subtaskEstimation(QString()), std::nullopt);
    EXPECT_EQ(workedHoursText(3), QStringLiteral("3.0h"));
    EXPECT_EQ(workedHoursText(2.5), QStringLiteral("2.5h"));
}

// Holds the server, the signed-in app and the widget tree for one test. The members depend on each
// other in declaration order, with the server first so that it is destroyed last.
class SubtasksTest : public ::testing::Test {
protected:
    // Call once at the start of a test, before section() or row(), which go through the screen and
    // its view.
    void open(const QString& email, const QString& cardId = QStringLiteral("k100"))
    {
        app = std::make_unique<test::SignedInApp>(server, email);
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(900, 900);
        CardPageEnvironment env;
        // Navigation is recorded instead of performed, so a test can compare the locations the
        // screen asked for.
        env.push = [this](const QString& location) { pushed << location; };
        screen = new CardDetailScreen(cardId, env);
        scope->setChild(screen);
        scope->show();
        // The wait covers the board as well as the card, so that the checks on controls do not run
        // while the board is still unknown.
        ASSERT_TRUE(QTest::qWaitFor([this] { return screen->view() && screen->view()->facts().boardKnown; }));
        QCoreApplication::processEvents();
    }
    // Null while the screen shows no subtasks block, so waits test it before use.
    SubtasksSection* section() { return qobject_cast<SubtasksSection*>(screen->view()->blockWidget(CardBlock::subtasks)); }
    // Looks the row up afresh at each call. Keep calling it rather than storing the pointer,
    // because a reload of the list may replace the row widgets.
    SubtaskRow* row(const QString& id)
    {
        if (!section())
            return nullptr;
        for (SubtaskRow* r : section()->rows())
            if (r->subtask().id == id)
                return r;
        return nullptr;
    }
    void TearDown() override
    {
        // The scope refers to the container inside the app, so the widgets must go before the app
        // does.
        scope.reset();
        app.reset();
    }
    QString snack() { return SnackBar::currentText(screen); }

    test::DemoServer server{{QStringLiteral("--test-controls")}};
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    // A guarded pointer: it turns null when the screen is destroyed together with the scope.
    QPointer<CardDetailScreen> screen;
    QStringList pushed;
};

TEST_F(SubtasksTest, ReaderSeesTheListWithoutControls)
{
    open(QStringLiteral("bruno@demo.test")); // a viewer of the engineering board
    ASSERT_TRUE(section());
    EXPECT_EQ(section()->headerText(), QStringLiteral("Subtasks (2)"));
    EXPECT_EQ(section()->addButton(), nullptr);
    ASSERT_TRUE(row(QStringLiteral("k130")));
    EXPECT_EQ(row(QStringLiteral("k130"))->columnButton(), nullptr);
    EXPECT_EQ(row(QStringLiteral("k130"))->deleteButton(), nullptr);
    EXPECT_TRUE(row(QStringLiteral("k130"))->detailTexts().contains(QStringLiteral("Backlog")));
    // The click lands near the top left of the row itself, and opening the card is expected from
    // there.
    QTest::mouseClick(row(QStringLiteral("k131")), Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/cards/k131")});
}

TEST_F(SubtasksTest, EditorCreatesMovesAndDeletes)
{
    open(QStringLiteral("ana@demo.test"));
    ASSERT_TRUE(section() && section()->addButton());
    section()->addButton()->click();
    auto* dialog = test::shownWidget<CreateSubtaskDialog>();
    ASSERT_TRUE(dialog);
    dialog->createButton()->click();
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Title is required"));
    dialog->titleField()->setText(QStringLiteral("Perfilar pintado"));
    dialog->columnBox()->setCurrentIndex(dialog->columnBox()->findData(QStringLiteral("c8")));
    // Zero is refused as well as negative numbers, so the bound is exclusive. The title and column
    // set above stay in place, which leaves the estimation as the sole reason for refusal.
    for (const char* refused : {"-2", "0", "-0.5"}) {
        dialog->estimationField()->setText(QString::fromLatin1(refused));
        dialog->createButton()->click();
        EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Must be greater than 0")) << refused;
        // The button keeping its label shows that the dialog did not enter a sending state.
        EXPECT_EQ(dialog->createButton()->text(), QStringLiteral("Create Subtask")) << "nothing is sent";
    }
    dialog->estimationField()->setText(QStringLiteral("1.5"));
    dialog->createButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Subtask created"); }));
    // The snack bar can appear before the list is reloaded, so the third row needs a wait of its
    // own.
    ASSERT_TRUE(QTest::qWaitFor([this] { return section() && section()->rows().size() == 3; }));
    EXPECT_EQ(section()->headerText(), QStringLiteral("Subtasks (3)"));

    // Move k130 from Backlog to En curso through the row's column menu.
    ASSERT_TRUE(row(QStringLiteral("k130")) && row(QStringLiteral("k130"))->columnButton());
    // The menu is held by a guarded pointer because it may delete itself after an action; deleting
    // null further down is then harmless.
    QPointer<QMenu> menu = section()->columnMenu(row(QStringLiteral("k130"))->subtask(), row(QStringLiteral("k130"))->columnButton());
    QAction* current = nullptr;
    QAction* target = nullptr;
    for (QAction* a : menu->actions()) {
        // Actions carry the column id as data, so the lookup does not depend on the visible column
        // names.
        if (a->data() == QStringLiteral("c7"))
            current = a;
        if (a->data() == QStringLiteral("c8"))
            target = a;
    }
    ASSERT_TRUE(current && target);
    EXPECT_FALSE(current->isEnabled()) << "the present column cannot be chosen";
    target->trigger();
    // Waits for the row's own record to name the new column, since the delete below is addressed
    // through c8.
    ASSERT_TRUE(QTest::qWaitFor([this] { return row(QStringLiteral("k130")) && row(QStringLiteral("k130"))->subtask().columnId == QStringLiteral("c8"); }));
    delete menu.data();

    // A refused delete puts the row back and says why.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/columns/c8/cards/k130.json"), 403, 1));
    // The path forced above contains c8, the column after the move; with the earlier column the
    // forced 403 would not match this request.
    row(QStringLiteral("k130"))->deleteButton()->click();
    auto* confirm = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(confirm);
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Failed to delete subtask"); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return row(QStringLiteral("k130")) && row(QStringLiteral("k130"))->isVisible(); }));

    // The forced answer was good for one request, so the same steps now reach the server's normal
    // handling and the row goes away for good.
    row(QStringLiteral("k130"))->deleteButton()->click();
    confirm = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(confirm);
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Subtask deleted"); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return section() && !row(QStringLiteral("k130")); }));
}

} // namespace
