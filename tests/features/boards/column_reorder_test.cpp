// Column reordering: the slot arithmetic, and dragging a column's header on
// the board page against the demo server (the overlay, the move, a refusal).
#include "features/boards/screens/board_detail_screen.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/board_page_rules.h"
#include "features/boards/state/card_filter_provider.h"
#include "features/boards/state/column_reorder.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/widgets/column_reorder_overlay.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"

#include "screen_test_support.h"
#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace qm;
using namespace qm::boards;
using qm::test::openConfirm;
using qm::test::waitUntil;

namespace {

TEST(ColumnReorderSlots, SlotsFromThePointerAndTheIndexSent)
{
    // Four columns: a row of 690, each column owning 172.5 of it.
    EXPECT_EQ(reorder::rowWidth(4), 690);
    // A slot is a gap between columns, so four columns have five, 0 to 4. The pointer goes to the
    // nearest gap: half of 172.5 is 86.25, so 86 is slot 0 and 87 is slot 1, and 600 / 172.5 =
    // 3.48 gives 3. Points outside the row are held to the first or last slot.
    const struct {
        double x;
        std::optional<int> slot;
    } hits[] = {{0, 0}, {86, 0}, {87, 1}, {345, 2}, {600, 3}, {690, 4}, {-50, 0}, {5000, 4}};
    for (const auto& hit : hits)
        EXPECT_EQ(reorderSlotAt(hit.x, 690, 4), hit.slot) << hit.x;
    // With no columns there is no slot at all.
    EXPECT_EQ(reorderSlotAt(10, 690, 0), std::nullopt);

    // Moving B of A, B, C, D.
    const QStringList ids{"A", "B", "C", "D"};
    // Slots 1 and 2 are the gaps on either side of B, so neither is a move. Past B the index is
    // one less than the slot, because B leaves its old place first: slot 3 gives index 2 and slot
    // 4 gives 3.
    const struct {
        int slot;
        std::optional<int> index;
    } moves[] = {{0, 0}, {1, std::nullopt}, {2, std::nullopt}, {3, 2}, {4, 3}};
    for (const auto& move : moves)
        EXPECT_EQ(reorderTargetIndex(ids, "B", move.slot), move.index) << move.slot;
    EXPECT_EQ(reorderTargetIndex(ids, "gone", 0), std::nullopt);
}

TEST(ColumnReorderState, TheSlotKeepsItsValueOverNoSlotAndAnEndWithoutAMoveSendsNothing)
{
    const QStringList ids{"A", "B", "C", "D"};
    ColumnReorder reorder;
    reorder.start("B", {10, 10}, ids);
    EXPECT_TRUE(reorder.active());
    // A drag starts in the slot at the column's own index, so a release without any update moves
    // nothing.
    EXPECT_EQ(reorder.slot(), 1);
    // update returns whether the slot changed. The pointer is stored either way, since the dragged
    // tile follows it.
    EXPECT_FALSE(reorder.update({20, 20}, std::nullopt));
    EXPECT_EQ(reorder.slot(), 1);
    EXPECT_EQ(reorder.pointer(), QPoint(20, 20));
    // Released where it started: nothing to send.
    EXPECT_EQ(reorder.end(ids), std::nullopt);
    EXPECT_FALSE(reorder.active());
    EXPECT_EQ(reorder.slot(), std::nullopt);

    reorder.start("B", {}, ids);
    EXPECT_TRUE(reorder.update({}, 4));
    EXPECT_FALSE(reorder.update({}, 4));
    // The column went from the board meanwhile.
    EXPECT_EQ(reorder.end({"A", "C", "D"}), std::nullopt);

    // The order passed to end() is the one at release and decides the index. Here slot 0 lies
    // before B, so the index is 0 with nothing taken off.
    reorder.start("B", {}, ids);
    reorder.update({}, 0);
    EXPECT_EQ(reorder.end(ids), (ColumnMove{"B", 0}));
}

// Drives the real board page with made-up mouse events. Tests compare three things: the drag state
// and overlay in the view, the order the app holds, and the order on the server.
class ColumnReorderPageTest : public ::testing::Test {
protected:
    ColumnReorderPageTest() : server({QStringLiteral("--test-controls")}) {}
    // Not done in SetUp because the tests sign in as different people, one of them twice. A failed
    // ASSERT in here leaves this method, not the test that called it.
    void open(const QString& email)
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, email);
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(1400, 700);
        screen = new BoardDetailScreen(QStringLiteral("b1"), std::nullopt, BoardPageEnvironment{});
        scope->setChild(screen);
        scope->show();
        // The screen has no view at first, so it must be waited for before the pointer is taken.
        // The short pause after it lets pending layout run, as the tests turn widget positions
        // into screen points.
        ASSERT_TRUE(waitUntil([this] { return screen->view() != nullptr; }));
        QTest::qWait(50);
        view = screen->view();
    }
    void TearDown() override
    {
        scope.reset();
        app.reset();
    }
    // The held and the server order go through the same sorting, so the two lists can be compared
    // directly.
    QStringList heldOrder() { return sortedIdsOf(app->container().read(boardDetailProvider(QStringLiteral("b1"))).value()); }
    static QStringList sortedIdsOf(const Board& board)
    {
        QStringList ids;
        for (const auto& c : sortedColumns(board))
            ids << c->id;
        return ids;
    }
    QStringList serverOrder()
    {
        // Signs in a new client per call, as ana, whoever has the page open. A failed sign-in
        // gives an empty list, which matches no order of a board with columns.
        test::DemoClient other(server.baseUrl());
        if (!other.signIn(server, QStringLiteral("ana@demo.test")))
            return {};
        return sortedIdsOf(Board::fromJson(other.get(QStringLiteral("/boards/b1.json")).json().as_object()));
    }
    void send(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
    {
        // The event carries both the local and the global point, worked out from the global one.
        // sendEvent delivers it before returning, so tests can check the result on the next line.
        QMouseEvent event(type, to->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    // Presses on the column's header and drags past the drag distance.
    void pickUp(BoardColumnWidget* column)
    {
        // The move of 30 pixels is well past Qt's default drag distance of 10; a shorter one would
        // still count as a click.
        const QPoint header = column->mapToGlobal(QPoint(40, 20));
        send(column, QEvent::MouseButtonPress, header, Qt::LeftButton);
        send(column, QEvent::MouseMove, header + QPoint(30, 0), Qt::LeftButton);
    }
    // The global point over slot `slot` of the overlay's row.
    QPoint overSlot(int slot, int columns)
    {
        ColumnReorderOverlay* overlay = view->reorderOverlay();
        const QRectF row = overlay->rowRect();
        // Aims at the gap itself: in a row of 690 with four columns, slot 3 is 517.5 from the
        // left. That is the middle of the range that counts as slot 3, so rounding to a whole
        // pixel cannot change the slot.
        const double x = row.left() + slot * (row.width() / columns);
        return overlay->mapToGlobal(QPoint(int(std::lround(x)), int(row.center().y())));
    }

    // The scope is given the app's container and the app signs in to the server, so they are
    // declared in that order and destroyed in reverse. The screen and view are not owned here and
    // turn null when they are deleted.
    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    QPointer<BoardDetailScreen> screen;
    QPointer<BoardDetailView> view;
};

} // namespace

TEST_F(ColumnReorderPageTest, DraggingAHeaderMovesTheColumnThereAtOnceAndOnTheServer)
{
    open(QStringLiteral("ana@demo.test"));
    const QStringList before = heldOrder();
    ASSERT_GE(before.size(), 4);
    const int n = int(before.size());
    BoardColumnWidget* second = view->column(before.at(1));
    ASSERT_NE(second, nullptr);

    pickUp(second);
    ASSERT_NE(view->reorderOverlay(), nullptr);
    EXPECT_TRUE(view->reorderOverlay()->isVisible());
    // The 30 pixels of the pick-up do not count as a change of slot; the drag begins at the
    // column's own index.
    EXPECT_EQ(view->columnReorder().slot(), 1);
    EXPECT_EQ(view->reorderOverlay()->columns().size(), n);
    QTest::qWait(250);  // the overlay has entered

    // Over the slot after the fourth column: the column goes to index 2.
    send(second, QEvent::MouseMove, overSlot(3, n), Qt::LeftButton);
    EXPECT_EQ(view->columnReorder().slot(), 3);
    EXPECT_EQ(view->reorderOverlay()->slot(), 3);
    ASSERT_TRUE(view->reorderOverlay()->floatingTileRect().has_value());
    // Move and release go to the header that was pressed, as Qt does with a real mouse while a
    // button is held.
    send(second, QEvent::MouseButtonRelease, overSlot(3, n), Qt::NoButton);
    EXPECT_EQ(view->reorderOverlay(), nullptr);
    QStringList expected = before;
    // Slot 3 less the column's own place is index 2, so A, B, C, D becomes A, C, B, D.
    expected.move(1, 2);
    EXPECT_EQ(heldOrder(), expected);  // at once
    EXPECT_TRUE(waitUntil([&] { return serverOrder() == expected; }));
}

TEST_F(ColumnReorderPageTest, ARefusedMoveRestoresTheOrderAndSaysSo)
{
    open(QStringLiteral("ana@demo.test"));
    const QStringList before = heldOrder();
    const int n = int(before.size());
    ASSERT_TRUE(server.forceAnswer("PATCH", "/boards/b1/columns/" + before.at(0) + "/move", 422));
    BoardColumnWidget* first = view->column(before.at(0));
    pickUp(first);
    QTest::qWait(250);
    send(first, QEvent::MouseMove, overSlot(n, n), Qt::LeftButton);
    send(first, QEvent::MouseButtonRelease, overSlot(n, n), Qt::NoButton);
    QStringList moved = before;
    // The slot after the last column is n, which is index n - 1 once the first column has been
    // taken out.
    moved.move(0, n - 1);
    // Checked before the event loop runs again, so the refusal cannot have arrived yet.
    EXPECT_EQ(heldOrder(), moved);
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(view) == "Exception: Failed to move column"; }));
    EXPECT_TRUE(waitUntil([&] { return heldOrder() == before; }));
    EXPECT_EQ(serverOrder(), before);
}

TEST_F(ColumnReorderPageTest, EscapeAndAReleaseInPlaceSendNothing)
{
    open(QStringLiteral("ana@demo.test"));
    const QStringList before = heldOrder();
    const int n = int(before.size());
    BoardColumnWidget* first = view->column(before.at(0));
    pickUp(first);
    QTest::qWait(250);
    // Drags to the far end first, so that there is a real move for Escape to drop.
    send(first, QEvent::MouseMove, overSlot(n, n), Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(view->reorderOverlay(), nullptr);
    EXPECT_FALSE(view->columnReorder().active());
    // Released without moving.
    pickUp(first);
    // The point where pickUp left the pointer, 40 + 30 pixels in, so the slot is still the
    // column's own.
    send(first, QEvent::MouseButtonRelease, first->mapToGlobal(QPoint(70, 20)), Qt::NoButton);
    // Time for a request sent by mistake to arrive, since none is expected and there is nothing to
    // wait for.
    QTest::qWait(300);
    EXPECT_EQ(heldOrder(), before);
    EXPECT_EQ(serverOrder(), before);
}

TEST_F(ColumnReorderPageTest, NoReorderWhileAFilterHidesColumnsNorForViewers)
{
    open(QStringLiteral("ana@demo.test"));
    const QStringList before = heldOrder();
    CardFilter filter;
    filter.holdStatus = QStringLiteral("active");
    app->container().notifier(cardFilterProvider).set(filter);
    QTest::qWait(50);
    // The filter has to leave at least one column, or there would be no header to press. The
    // column is taken from those shown, as the first of the full order may be hidden.
    ASSERT_FALSE(view->shownColumns().isEmpty());
    BoardColumnWidget* column = view->column(view->shownColumns().first()->id);
    pickUp(column);
    EXPECT_EQ(view->reorderOverlay(), nullptr);
    EXPECT_FALSE(view->columnReorder().active());
    // Ends the press even though no drag began, so that no button counts as held.
    send(column, QEvent::MouseButtonRelease, column->mapToGlobal(QPoint(300, 20)), Qt::NoButton);
    app->container().notifier(cardFilterProvider).clear();
    // The same order as in TearDown, by hand, so that open() can build a second session on the
    // same server. TearDown then resets that one.
    scope.reset();
    app.reset();

    open(QStringLiteral("diego@demo.test"));  // a viewer of the board
    pickUp(view->column(before.at(0)));
    EXPECT_EQ(view->reorderOverlay(), nullptr);
}
