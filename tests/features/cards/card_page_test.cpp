/*
 * Drives the card page as a user would, against a demo server that lives as long as one test. A
 * test signs in, mounts the screen in a provider scope and waits for the card and usually its
 * board, then clicks or types and checks the page, the snack bar and the providers' state. Answers
 * arrive through the event loop, so results are awaited with qWaitFor, not read straight after a
 * click. A new value can make the page build its widgets again, so view() and the widgets under it
 * are looked up afresh after a change. Where the first fetch must fail, the forced answer is
 * queued before the screen is mounted by hand.
 */
#include "features/boards/state/board_detail_notifier.h"
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/card_section_rows.h"
#include "framework/state/provider_scope.h"
#include "shared/move_requirement_dialog.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "features/cards/shown_widget.h"
#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace qm;
using namespace qm::cards;

namespace {

class CardPageTest : public ::testing::Test {
protected:
    // Waits in two steps, because the view appears as soon as the card is there, while the editing
    // controls and the column block depend on the board. Without the second wait a test could look
    // at the page while it is still read-only.
    void open(const QString& email, const QString& cardId, QSize size = {900, 800}, bool waitForBoard = true)
    {
        app = std::make_unique<test::SignedInApp>(server, email);
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(size);
        // Navigation is recorded instead of carried out: a pushed location lands in the list and a
        // step back adds one to the counter, so tests can check where the page wanted to go
        // without a router.
        CardPageEnvironment env;
        env.push = [this](const QString& location) { pushed << location; };
        env.back = [this] { ++backs; };
        screen = new CardDetailScreen(cardId, env);
        scope->setChild(screen);
        scope->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return screen->view() != nullptr; })) << screen->frameTitle().toStdString();
        if (waitForBoard) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return screen->view()->facts().boardKnown; }));
        }
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The scope works on the app's container through a plain pointer, so it and the widgets in
        // it have to go while the app still exists.
        scope.reset();
        app.reset();
    }
    CardDetailView* view() { return screen->view(); }
    Card held(const QString& id)
    {
        const auto v = app->container().read(cardDetailProvider(id));
        return v.valueOrNull() ? *v.valueOrNull() : Card();
    }
    QString snack() { return SnackBar::currentText(screen); }

    // Declared first and so destroyed last: the app that talks to the server and the scope that
    // uses the app are gone before it stops.
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    // A QPointer, because the scope is what holds the screen: it turns null when the screen is
    // deleted and does not dangle.
    QPointer<CardDetailScreen> screen;
    QStringList pushed;
    int backs = 0;
};

// Opens the same card twice, first as an editor and then as a reader, so the differences come from
// the role and not from the card.
TEST_F(CardPageTest, EditorSeesTheEditingControlsAndReaderDoesNot)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    EXPECT_EQ(screen->frameTitle(), QStringLiteral("Card Detail"));
    EXPECT_TRUE(view()->editor());
    EXPECT_TRUE(screen->holdButton()->isVisible());
    EXPECT_EQ(screen->holdButton()->toolTip(), QStringLiteral("Hold"));
    ASSERT_TRUE(view()->columnBox());
    EXPECT_EQ(view()->columnBox()->currentData().toString(), QStringLiteral("c1"));
    EXPECT_TRUE(view()->blocks().contains(CardBlock::nextStep) == false) << "plain layout";
    EXPECT_TRUE(view()->blocks().contains(CardBlock::segment));
    EXPECT_TRUE(view()->blocks().contains(CardBlock::timeInColumn));
    // The first page is taken down here, scope before app. open() replaces the app before the
    // scope, which would leave the old scope pointing at a container already destroyed.
    scope.reset();
    app.reset();

    open(QStringLiteral("diego@demo.test"), QStringLiteral("k1"));
    EXPECT_FALSE(view()->editor());
    EXPECT_FALSE(screen->holdButton()->isVisible());
    EXPECT_FALSE(screen->menuButton()->isVisible());
    EXPECT_EQ(view()->columnBox(), nullptr);
    // For a reader the column block is still there, but as a row whose value is a plain label with
    // the column's name, in place of the drop-down.
    auto* row = qobject_cast<SectionRow*>(view()->blockWidget(CardBlock::column));
    ASSERT_TRUE(row);
    EXPECT_EQ(qobject_cast<QLabel*>(row->value())->text(), QStringLiteral("Nuevos"));
    const auto labels = view()->blockWidget(CardBlock::dueDate)->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("None"); }));
    EXPECT_FALSE(view()->blocks().contains(CardBlock::teleport));
}

// Mounts the screen by hand, since the board's failure has to be queued before the page asks for
// the board. Only one answer is forced, so the next fetch gets the real board.
TEST_F(CardPageTest, ReadOnlyUntilTheBoardArrives)
{
    app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
    ASSERT_TRUE(app->ok());
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/boards/b2.json"), 503, 1));
    scope = std::make_unique<state::ProviderScope>(&app->container());
    scope->resize(900, 800);
    screen = new CardDetailScreen(QStringLiteral("k100"), {});
    scope->setChild(screen);
    scope->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->view() != nullptr; }));
    // Waits for the failure itself. Checked earlier, the page would be read-only merely because
    // the board was still on its way, and the test would say nothing about a failed one.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->container().read(boardDetailProvider(QStringLiteral("b2"))).hasError(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view()->editor());
    EXPECT_FALSE(view()->blocks().contains(CardBlock::column));
    EXPECT_FALSE(screen->holdButton()->isVisible());
    // Drops the failed value so the board is fetched again. The page is not touched: it has to
    // pick up the new board by itself and turn editable.
    app->container().invalidate(boardDetailProvider(QStringLiteral("b2")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() && view()->editor(); })) << "editable once the board arrives";
    EXPECT_TRUE(view()->blocks().contains(CardBlock::column));
    EXPECT_TRUE(screen->holdButton()->isVisible());
}

// A card that fails to load leaves the screen without a view: the error widget takes its place and
// the frame's title changes with it. The retry button must lead from there to the normal page on
// the same screen.
TEST_F(CardPageTest, FailedFirstFetchShowsRetry)
{
    app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/cards/k1.json"), 404, 2));
    scope = std::make_unique<state::ProviderScope>(&app->container());
    screen = new CardDetailScreen(QStringLiteral("k1"), {});
    scope->setChild(screen);
    scope->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->errorView() != nullptr; }));
    EXPECT_EQ(screen->frameTitle(), QStringLiteral("Error"));
    auto* error = qobject_cast<ErrorRetry*>(screen->errorView());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("Exception: Failed to load card"));
    QTest::qWait(100);
    error->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->view() != nullptr; }));
}

// A card's id becomes part of the request path, as in /cards/k1.json, so ../boards would name
// something else. The page goes straight to its error, offers no retry because the id would be
// just as wrong the next time, and does not even create the card's provider.
TEST_F(CardPageTest, AnIdThatIsNoRecordIdIsNeverFetched)
{
    app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
    scope = std::make_unique<state::ProviderScope>(&app->container());
    screen = new CardDetailScreen(QStringLiteral("../boards"), {});
    scope->setChild(screen);
    scope->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->errorView() != nullptr; }));
    auto* error = qobject_cast<ErrorRetry*>(screen->errorView());
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->retryButton()->isVisible());
    // Leaves time for a late fetch to start, so the check below does not pass only by being early.
    QTest::qWait(50);
    EXPECT_FALSE(app->container().contains(cardDetailProvider(QStringLiteral("../boards"))));
}

TEST_F(CardPageTest, WidthIsLimitedFrom768)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"), {767 + 2, 700});
    // The sections that load on their own have grown the page (and its scroll bar) first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->container().read(chatListsProvider).hasValue(); }));
    QCoreApplication::processEvents();
    // The limit goes by the viewport, not by the window, so the scroll area is resized by what it
    // has beyond its viewport. If frame and scroll bar take 14 pixels, the area becomes 767 + 14 =
    // 781 and the viewport 767. The next step computes 768 + (781 - 767) = 782 for a viewport of
    // 768.
    const int body = view()->scrollArea()->viewport()->width();
    view()->scrollArea()->resize(767 + (view()->scrollArea()->width() - body), 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(view()->scrollArea()->viewport()->width(), 767);
    EXPECT_EQ(view()->content()->maximumWidth(), QWIDGETSIZE_MAX);
    // Narrow, every card's content takes the whole width less the page's margins.
    EXPECT_TRUE(QTest::qWaitFor([this] { return view()->content()->width() == 767 - 32; }))
        << view()->content()->width();
    view()->scrollArea()->resize(768 + (view()->scrollArea()->width() - 767), 700);
    QCoreApplication::processEvents();
    // Makes sure the viewport really has the width under test. If the scroll bar came or went
    // meanwhile, this stops the test before the width checks can mislead.
    ASSERT_EQ(view()->scrollArea()->viewport()->width(), 768);
    EXPECT_EQ(view()->content()->maximumWidth(), 600);
    EXPECT_TRUE(QTest::qWaitFor([this] { return view()->content()->width() == 600; }));
}

TEST_F(CardPageTest, EditingTheTitleAndTheHoldShowsAtOnceAndTheBoardFollows)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    // The subscription is kept in a variable for the whole test and stands for a board open behind
    // the card, the one that has to follow the edit.
    const auto boardWatch = app->container().listen(boardDetailProvider(QStringLiteral("b1")), [](const auto&, const auto&) {});
    // editTitle returns with its dialog open instead of waiting for it, so the test can fetch the
    // dialog next and work it. The empty last field is the callback for leaving the page, which a
    // title edit does not need.
    editTitle(CardEditorScope{screen.data(), &app->container(), app->container().context(), QStringLiteral("k1"), {}}, view()->card());
    auto* dialog = test::shownWidget<TitleDialog>();
    ASSERT_TRUE(dialog);
    dialog->field()->setText(QStringLiteral("  Laura Pérez Gil "));
    dialog->saveButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Title updated"); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() && view()->card()->title == QStringLiteral("Laura Pérez Gil"); }));
    // Looks for k1 in the columns of the board as the container holds it. Any answer of false,
    // whether the board is absent, the card is not found or the title is still the old one, only
    // means wait longer.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        const auto b = app->container().read(boardDetailProvider(QStringLiteral("b1")));
        if (!b.valueOrNull())
            return false;
        for (const auto& col : (*b.valueOrNull())->columns)
            for (const auto& card : col->cards)
                if (card->id == QStringLiteral("k1"))
                    return card->title == QStringLiteral("Laura Pérez Gil");
        return false;
    })) << "the open board follows";

    screen->holdButton()->click();
    // Read straight after the click with no event loop in between: the message does not wait for
    // the server.
    EXPECT_EQ(snack(), QStringLiteral("Card put on hold"));
    // The button does the opposite of the present state, so the second click has to wait until the
    // page shows the card as held.
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->holdButton()->toolTip() == QStringLiteral("Resume"); }));
    screen->holdButton()->click();
    EXPECT_EQ(snack(), QStringLiteral("Card resumed"));
}

// The success message comes before the server has answered, and the refusal then replaces it with
// the server's own reason in an error bar. Both are awaited in that order, and at the end the card
// has its stored title again.
TEST_F(CardPageTest, ARefusedTitleIsShownAndTheTruthComesBack)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/columns/c1/cards/k1.json"), 422, 1,
                                   boost::json::parse(R"({"errors":["Title is too long"]})")));
    editTitle(CardEditorScope{screen.data(), &app->container(), app->container().context(), QStringLiteral("k1"), {}}, view()->card());
    auto* dialog = test::shownWidget<TitleDialog>();
    ASSERT_TRUE(dialog);
    dialog->field()->setText(QStringLiteral("Nuevo"));
    dialog->saveButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Title updated"); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Title is too long"); }));
    EXPECT_EQ(SnackBar::current(screen)->kind(), SnackKind::error);
    EXPECT_EQ(view()->card()->title, QStringLiteral("Laura Pérez"));
}

TEST_F(CardPageTest, EstimationAndDueDateAreSaved)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k100"));
    // One scope serves the three edits in this test, but the card is taken from the view each
    // time, so a dialog starts from the value just saved: after the 14 hours it offers Clear.
    const CardEditorScope scope{screen.data(), &app->container(), app->container().context(), QStringLiteral("k100"), {}};
    editEstimation(scope, view()->card());
    auto* dialog = test::shownWidget<EstimationDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->unit(), QStringLiteral("hours")) << "0.5 hours";
    // Index 0 is days, so the 2 typed next is saved as 2 * 7 = 14 hours.
    dialog->unitBox()->setCurrentIndex(0);
    dialog->field()->setText(QStringLiteral("2"));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() && view()->card()->estimation == 14.0; }));

    editEstimation(scope, view()->card());
    dialog = test::shownWidget<EstimationDialog>();
    ASSERT_TRUE(dialog && dialog->clearButton());
    dialog->clearButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Estimation cleared"); }, 2000));
    // Cleared means that the card has no estimation at all, which is different from one of 0
    // hours.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() && !view()->card()->estimation; }));

    pickDueDate(scope, view()->card());
    auto* picker = test::shownWidget<DueDateDialog>();
    ASSERT_TRUE(picker);
    picker->calendar()->setSelectedDate(QDate(2027, 6, 15));
    picker->accept();
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() && view()->card()->dueDate && view()->card()->dueDate->date() == QDate(2027, 6, 15); }));
}

// Covers the three ways a choice in the drop-down can end: the requirement is cancelled, it is
// met, or the chosen column is the one the card is already in.
TEST_F(CardPageTest, AColumnMoveAsksForTheRequiredValue)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    QComboBox* box = view()->columnBox();
    ASSERT_TRUE(box);
    const int won = box->findData(QStringLiteral("c4"));
    ASSERT_GE(won, 0);
    box->setCurrentIndex(won);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test
    // emits it by hand after setting the index.
    emit box->activated(won);
    auto* dialog = test::shownWidget<MoveRequirementDialog>();
    ASSERT_TRUE(dialog);
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("La tarjeta no se movió."); }));
    EXPECT_EQ(view()->columnBox()->currentData().toString(), QStringLiteral("c1")) << "the dropdown is put back";

    box = view()->columnBox();
    box->setCurrentIndex(won);
    emit box->activated(won);
    dialog = test::shownWidget<MoveRequirementDialog>();
    ASSERT_TRUE(dialog);
    // The value is filled in only when the dialog has a field for it.
    if (dialog->valueField())
        dialog->valueField()->setText(QStringLiteral("1500"));
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() && view()->card()->columnId == QStringLiteral("c4"); }));
    // c4 counts as a closing column, so the time spent in the column gives way to the cycle time
    // once the card is there.
    EXPECT_TRUE(view()->blocks().contains(CardBlock::cycleTime));
    EXPECT_FALSE(view()->blocks().contains(CardBlock::timeInColumn));

    // Choosing the present column sends nothing.
    box = view()->columnBox();
    emit box->activated(box->findData(QStringLiteral("c4")));
    QTest::qWait(100);
    EXPECT_EQ(test::shownWidget<MoveRequirementDialog>(), nullptr);
}

TEST_F(CardPageTest, DeleteLeavesThePageAndTheBoardDropsTheCard)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k3"));
    const auto boardWatch = app->container().listen(boardDetailProvider(QStringLiteral("b1")), [](const auto&, const auto&) {});
    // Refuses one deletion and lets the next through. The first goes straight through the
    // function, the second through the page's menu, and both count a step back in the same
    // counter, so it must still be 0 after the refusal and exactly 1 at the end.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/columns/c1/cards/k3.json"), 403, 1));
    deleteCardFromDetail(CardEditorScope{screen.data(), &app->container(), app->container().context(), QStringLiteral("k3"), [this] { ++backs; }},
                         view()->card());
    auto* confirm = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(confirm);
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Failed to delete card"); }));
    EXPECT_EQ(backs, 0);

    screen->menu()->actions().first()->trigger();
    confirm = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(confirm);
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return backs == 1; }));
    EXPECT_EQ(snack(), QStringLiteral("Card deleted"));
    ASSERT_TRUE(QTest::qWaitFor([this] {
        const auto b = app->container().read(boardDetailProvider(QStringLiteral("b1")));
        // A board being fetched again can still hold its former value, so a loading one is not
        // judged yet.
        if (!b.valueOrNull() || b.isLoading())
            return false;
        for (const auto& col : (*b.valueOrNull())->columns)
            for (const auto& card : col->cards)
                if (card->id == QStringLiteral("k3"))
                    return false;
        return true;
    })) << "the board no longer holds the card";
}

TEST_F(CardPageTest, ParentLinkAndRefresh)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k130"));
    QWidget* link = view()->blockWidget(CardBlock::parentLink);
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/cards/k100")});

    // The title is changed by a second user's client, so the page's own container had no part in
    // it and has to learn the new title from the server. Refreshing must also end, not just bring
    // the value.
    test::DemoClient other(server.baseUrl());
    ASSERT_TRUE(other.signIn(server, QStringLiteral("carla@demo.test")));
    ASSERT_EQ(other.patch(QStringLiteral("/columns/c7/cards/k130.json"), boost::json::parse(R"({"card":{"title":"Medir"}})")).status, 200);
    QTest::keyClick(screen, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() && view()->card()->title == QStringLiteral("Medir"); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->refreshing(); }));
}

} // namespace
