/*
 * Drives the board page with Qt events and checks what it shows, what the app's container holds
 * and what the server stores. The fixture signs in to a demo server, mounts a BoardDetailScreen
 * and waits for its view. Tests then look at the held board right after an action and poll with
 * waitUntil for what arrives later, often through a second signed-in client. The tests near the
 * end need no server: they build a BoardDetailView from BoardData and check painted colours, whole
 * frames and focus order. Theme, palette, style sheet and sound factory belong to the whole
 * process, so tests that change them put them back.
 */
#include "app/router/app_routes.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/board_moves.h"
#include "features/boards/state/board_page_rules.h"
#include "features/boards/screens/board_detail_screen.h"
#include "features/boards/widgets/archive_drop_zone.h"
#include "features/boards/widgets/archived_matches_section.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/widgets/card_list_view.h"
#include "features/boards/screens/inline_move_sheet.h"
#include "features/boards/state/card_filter_provider.h"
#include "features/boards/state/move_card_with_rules.h"
#include "features/auth/auth_notifier.h"
#include "framework/state/provider_scope.h"
#include "shared/audio/audio_playback.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/media/media_headers.h"
#include "shared/move_requirement_dialog.h"
#include "shared/theme/theme.h"
#include "shared/theme/theme_controller.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/snack_bar.h"

#include "support/demo_server.h"
#include "support/settle.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using namespace qm;

namespace {

// qWaitFor runs the event loop between its checks, so timers, replies and repaints go on while a
// test waits. It returns false once ms milliseconds have passed, so callers wrap it in an
// expectation.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}

// Gives the ids in shown order, which is by position and not by place in the list; cards with
// equal positions keep their stored order. An unknown column gives an empty list, so first() on
// the result needs a column that has cards.
QStringList cardIds(const Board& board, const QString& columnId)
{
    for (const auto& column : board->columns)
        if (column->id == columnId) {
            // Sorted as a copy, since the board is const and its order has to stay as it is.
            QList<Card> cards = column->cards;
            std::stable_sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.position() < b.position(); });
            QStringList ids;
            for (const auto& c : cards)
                ids << c->id;
            return ids;
        }
    return {};
}

// Drops the payload on a column (at a point of the column) as the platform drag does.
void dropOn(boards::BoardColumnWidget* column, const CardDragData& payload, QPoint at)
{
    // The events hold only a pointer to the mime data, so it has to stay owned here until the drop
    // has been sent. sendEvent delivers directly, so the column has handled the drop when this
    // function returns.
    const auto mime = cardDragMimeData(payload);
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &drop);
}

// A point `within` card `index`'s tile, in the column's coordinates.
QPoint onCard(boards::BoardColumnWidget* column, int index, QPoint within = {20, 5})
{
    // The list gives the rectangle in its viewport's coordinates, while drop events need the
    // column's. The default point lies 5 px under the tile's top edge, which the drop tests use to
    // land above that card. Without a rectangle the result is (0, 0), the column's corner, and not
    // an error.
    const auto rect = column->list()->cardRect(index);
    return rect ? column->list()->viewport()->mapTo(column, rect->topLeft() + within) : QPoint();
}

class BoardPageTest : public ::testing::Test {
protected:
    // A failed assertion in here leaves only this function: the test that called it runs on,
    // possibly without a view.
    void open(const QString& email, const QString& boardId, QSize size = {1100, 700})
    {
        app = std::make_unique<test::SignedInApp>(server, email);
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(size);
        BoardPageEnvironment env;
        env.go = [this](const QString& location) { locations << location; };
        env.push = [this](const QString& location) { pushed << location; };
        // Copied at this point, so a test that needs its own canOpen has to set it before it calls
        // open().
        env.canOpen = canOpen;
        screen = new BoardDetailScreen(boardId, std::nullopt, env);
        scope->setChild(screen);
        scope->show();
        // view() is null until the page has its board. If that never happens, the frame's title
        // goes into the failure message.
        ASSERT_TRUE(waitUntil([this] { return screen->view() != nullptr; })) << screen->frameTitle().toStdString();
        QCoreApplication::processEvents();
    }
    // Reads the board the app holds at this moment, which already includes a move the server has
    // not answered yet.
    Board heldBoard(const QString& boardId = QStringLiteral("b1"))
    {
        return app->container().read(boardDetailProvider(boardId)).value();
    }
    // Asks the server through a client with its own sign-in, so the answer does not depend on what
    // the app under test believes. It fetches the board anew on each call and gives an empty
    // string if the sign-in fails or no column has the card, so it can be polled.
    QString serverColumnOf(const QString& email, const QString& cardId)
    {
        test::DemoClient other(server.baseUrl());
        if (!other.signIn(server, email))
            return {};
        const auto board = other.get(QStringLiteral("/boards/b1.json")).json();
        for (const auto& column : board.at("columns").as_array())
            for (const auto& card : column.at("cards").as_array())
                if (card.at("id").as_string() == cardId.toStdString())
                    return QString::fromStdString(std::string(column.at("id").as_string()));
        return {};
    }
    void TearDown() override
    {
        // The scope was built with a pointer to the app's container, so it has to go while the
        // container still exists.
        scope.reset();
        app.reset();
    }

    // Declared before the app and the scope: members are destroyed in reverse order, so the server
    // outlives both even if TearDown has not reset them.
    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    // Becomes null by itself when the widget is deleted, for instance when the scope goes.
    QPointer<BoardDetailScreen> screen;
    QStringList locations;
    QStringList pushed;
    std::function<bool(const QString&)> canOpen;
};

} // namespace

TEST_F(BoardPageTest, DragToAnotherColumnShowsAtOnceAndLandsOnTheServer)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("bruno@demo.test"), QStringLiteral("b1"));
    BoardDetailView* view = screen->view();
    const QString moved = cardIds(heldBoard(), QStringLiteral("c1")).first();
    boards::BoardColumnWidget* from = view->column(QStringLiteral("c1"));
    boards::BoardColumnWidget* to = view->column(QStringLiteral("c2"));
    ASSERT_TRUE(from && to);

    // Starting the drag also reaches columns the pointer has not entered: the target's list scroll
    // timer must already be running before the drop events are sent.
    from->beginDrag(0);
    EXPECT_TRUE(view->isDragging());
    EXPECT_TRUE(to->listScrollTimer()->isActive());
    EXPECT_EQ(to->placeholderText(), QString());
    dropOn(to, CardDragData{moved, QStringLiteral("c1"), 0}, onCard(to, 0));
    EXPECT_FALSE(view->isDragging());
    // At once, before the server answers: above the first card of the target column.
    EXPECT_EQ(cardIds(heldBoard(), QStringLiteral("c2")).first(), moved);
    EXPECT_FALSE(cardIds(heldBoard(), QStringLiteral("c1")).contains(moved));
    // The move was shown before this point; here another user's view of the board confirms that it
    // was also saved.
    EXPECT_TRUE(waitUntil([&] { return serverColumnOf(QStringLiteral("ana@demo.test"), moved) == "c2"; }));
}

// A board that stays open while the app turns dark (the settings page of
// another tab, or the desktop's own choice) takes the new look at once.
TEST_F(BoardPageTest, AnOpenBoardTakesANewLookWithoutBeingOpenedAgain)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("bruno@demo.test"), QStringLiteral("b1"));
    BoardDetailView* view = screen->view();
    // The column is looked up on each call, so no widget pointer is kept across the theme change,
    // and a missing column counts as not dark.
    const auto columnDark = [&] {
        boards::BoardColumnWidget* column = view->column(QStringLiteral("c1"));
        return column && column->inputs().isDark;
    };
    ASSERT_FALSE(columnDark());
    // Style sheet and palette apply to the whole application, so they are noted here and restored
    // at the end for the tests that follow.
    const QString sheetBefore = qApp->styleSheet();
    const QPalette paletteBefore = QApplication::palette();
    {
        // The inner block ends the controller's life before theme, palette and sheet are restored,
        // so it is no longer there to act on them.
        theme::ThemeController controller;
        controller.setMode(AppThemeMode::dark);
        EXPECT_TRUE(QTest::qWaitFor(columnDark, 3000)) << "the columns keep the light look";
        controller.setMode(AppThemeMode::light);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !columnDark(); }, 3000)) << "and back";
    }
    theme::setCurrentTheme(theme::appTheme());
    QApplication::setPalette(paletteBefore);
    qApp->setStyleSheet(sheetBefore);
}

TEST_F(BoardPageTest, RequiredValueIsAskedAndTheMoveLands)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("bruno@demo.test"), QStringLiteral("b1"));
    const QString moved = cardIds(heldBoard(), QStringLiteral("c3")).first();
    boards::BoardColumnWidget* to = screen->view()->column(QStringLiteral("c4"));
    ASSERT_TRUE(to);
    dropOn(to, CardDragData{moved, QStringLiteral("c3"), 0}, onCard(to, 0));
    MoveRequirementDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog is a window of its own and not a child to look up on the page. Hidden ones
        // are passed over, as one from an earlier test might still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<MoveRequirementDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    ASSERT_TRUE(dialog->valueField());
    // Titled with the column, over the dimmed window, "Cancelar" before "Mover".
    QString columnName;
    for (const auto& column : heldBoard()->columns)
        if (column->id == "c4")
            columnName = column->name;
    EXPECT_EQ(dialog->titleLabel()->text(), "Mover a " + columnName);
    EXPECT_TRUE(dialog->titleLabel()->isVisible());
    ASSERT_TRUE(dialog->scrim());
    EXPECT_TRUE(dialog->scrim()->isVisible());
    // Both corners are mapped to the dialog, because x() alone counts from each button's own
    // parent and the two numbers might not be comparable.
    EXPECT_LT(dialog->cancelButton()->mapTo(dialog, QPoint()).x(), dialog->moveButton()->mapTo(dialog, QPoint()).x());
    QTest::keyClicks(dialog->valueField(), QStringLiteral("1500000"));
    QTest::mouseClick(dialog->moveButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return serverColumnOf(QStringLiteral("ana@demo.test"), moved) == "c4"; }));
    EXPECT_TRUE(cardIds(heldBoard(), QStringLiteral("c4")).contains(moved));
}

TEST_F(BoardPageTest, CancellingTheRequiredValueRestoresTheBoard)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("bruno@demo.test"), QStringLiteral("b1"));
    // The board as it was before the drop, kept to compare every column with and not only the two
    // that take part.
    const Board before = heldBoard();
    const QString moved = cardIds(before, QStringLiteral("c2")).first();
    dropOn(screen->view()->column(QStringLiteral("c5")), CardDragData{moved, QStringLiteral("c2"), 0}, QPoint(20, 5));
    QDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<MoveRequirementDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    dialog->reject();
    // The message is awaited before the boards are compared, so that the refused move has run its
    // course and the comparison does not catch the board halfway.
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == kCardNotMovedText; }));
    for (const auto& column : before->columns)
        EXPECT_EQ(cardIds(heldBoard(), column->id), cardIds(before, column->id)) << column->id.toStdString();
    EXPECT_EQ(serverColumnOf(QStringLiteral("ana@demo.test"), moved), "c2");
}

TEST_F(BoardPageTest, ReaderCannotDragAndSeesNoEditorEntries)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("diego@demo.test"), QStringLiteral("b1"));
    BoardDetailView* view = screen->view();
    QWidget* tile = view->column(QStringLiteral("c1"))->list()->tileAt(0);
    ASSERT_TRUE(tile);
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(10, 10));
    // Holds the press 100 ms longer than a long press takes. A shorter hold would leave
    // isDragging() false for an editor too, and the check below would prove nothing about the
    // reader.
    QTest::qWait(int(drag::kLongPress.count()) + 100);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->settingsButton()->isVisible());
    // The settings button exists and is hidden, while the add-column button is not made at all for
    // a reader; hence a null check here. The page count below then equals the number of columns,
    // with no extra page.
    EXPECT_EQ(view->addColumnButton(), nullptr);
    QStringList texts;
    for (QAction* a : view->boardMenu()->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_FALSE(texts.contains("Labels"));
    EXPECT_TRUE(texts.contains("Members"));
    EXPECT_TRUE(texts.contains("Agenda"));  // a sales board
    EXPECT_EQ(view->pageCount(), int(view->shownColumns().size()));
}

// The board menu offers only the pages the app's route tree has.
TEST_F(BoardPageTest, TheBoardMenuLeavesOutPagesTheAppDoesNotHave)
{
    ASSERT_TRUE(server.isRunning());
    // Asks the app's own route table for a signed-in session, so the expected menu follows the
    // pages the app has.
    canOpen = [this](const QString& location) {
        return routing::matchLocation(appRouteConfig(SessionPhase::signedIn, app->container()), location).ok();
    };
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"));
    BoardDetailView* view = screen->view();
    QTest::mouseClick(view->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->boardMenu()->isVisible(); }));
    QStringList shown, hidden;
    for (QAction* a : view->boardMenu()->actions())
        if (!a->isSeparator())
            (a->isVisible() ? shown : hidden) << a->text();
    // These pages are named outright because the loop further down compares the menu only with the
    // route table: if a page were lost from the routes, the menu would drop its entry and that
    // loop would still pass.
    for (const char* page : {"Board Settings", "Members", "Base de conocimiento", "Columnas archivadas", "Segmentos",
                             "Rotación de leads",
                             "Agenda", "Informe", "Duplicar estructura", "Calendario de demos"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(page))) << page;
    // Exactly the entries whose page the app has are offered.
    const auto board = app->container().read(boardDetailProvider(QStringLiteral("b1")));
    ASSERT_TRUE(board.hasValue());
    for (const BoardMenuEntry& entry : boardMenuEntries(board.value())) {
        if (entry.isDivider())
            continue;
        EXPECT_EQ(shown.contains(entry.text), canOpen(boardSubRoute(QStringLiteral("b1"), entry.subRoute)))
            << entry.text.toStdString();
    }
    view->boardMenu()->close();
    QAction* members = nullptr;
    for (QAction* a : view->boardMenu()->actions())
        if (a->text() == QLatin1String("Members"))
            members = a;
    ASSERT_TRUE(members);
    // Triggering the action goes through the environment's go callback, which open() set to append
    // to locations, so no page is really opened.
    members->trigger();
    EXPECT_EQ(locations, QStringList{QStringLiteral("/boards/b1/members")});
}

TEST_F(BoardPageTest, FilterSetOnOneBoardAppliesToAnotherUntilCleared)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"));
    EXPECT_FALSE(screen->view()->filterBar()->isVisible());
    // The filter is set on the container's provider and not through the page, so it belongs to the
    // app as a whole. That is why the second board below starts out filtered.
    app->container().notifier(cardFilterProvider).set(CardFilter{}.copyWith({.titleQuery = QStringLiteral("a")}));
    ASSERT_TRUE(waitUntil([&] { return screen->view()->filterBar()->isVisible(); }));

    // Another board opened next shows the same filter.
    BoardPageEnvironment env;
    // Only the page is replaced; the scope and its container stay, and the filter with them. The
    // new page gets an environment without callbacks, since nothing here navigates.
    screen = new BoardDetailScreen(QStringLiteral("b2"), std::nullopt, env);
    scope->setChild(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->view() != nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->view()->filterBar()->isVisible());
    EXPECT_TRUE(screen->view()->filterCountText().startsWith("Mostrando "));

    QTest::mouseClick(screen->view()->filterBar()->findChild<QPushButton*>("clearFilter"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->view()->filterBar()->isVisible(); }));
    EXPECT_FALSE(app->container().read(cardFilterProvider).hasActiveFilters());
}

TEST_F(BoardPageTest, WidthChoosesPagesOrStrip)
{
    ASSERT_TRUE(server.isRunning());
    // One pixel below the width at which the strip begins; the resize to 768 below crosses the
    // limit.
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"), QSize(767, 700));
    EXPECT_FALSE(screen->view()->wideLayout());
    // An editor gets the add-column page as the last page.
    EXPECT_EQ(screen->view()->pageCount(), int(screen->view()->shownColumns().size()) + 1);
    scope->resize(768, 700);
    ASSERT_TRUE(waitUntil([&] { return screen->view()->wideLayout(); }));
    QCoreApplication::processEvents();
    // The strip's columns stand side by side, each 300 px with its margins.
    int right = -8;  // the first column's left margin is 8
    // Here right is the x just past the previous column. Two neighbours are at least 16 px apart,
    // 8 from each margin, and 284 + 16 makes the 300 px. Starting from -8, the first column may
    // begin at 8; it then ends at 292, and the second may begin at 308 at the earliest.
    for (const BoardColumn& c : screen->view()->shownColumns()) {
        const QWidget* w = screen->view()->column(c->id);
        ASSERT_TRUE(w);
        EXPECT_GE(w->x(), right + 16) << c->id.toStdString();
        EXPECT_EQ(w->width(), 284);
        // QRect::right() is the last pixel inside the rectangle, so one is added to get the first
        // pixel past it.
        right = w->geometry().right() + 1;
    }
}

// The narrow pager always comes to rest on a page, whatever scrolled it, and
// keeps that page across live refreshes and layout changes.
TEST_F(BoardPageTest, NarrowPagerSettlesOnTheNearestPageAndKeepsIt)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"), QSize(600, 700));
    BoardDetailView* view = screen->view();
    ASSERT_FALSE(view->wideLayout());
    ASSERT_GE(view->shownColumns().size(), 3);
    QScrollBar* bar = view->pager()->horizontalScrollBar();
    // Pages turn by page: no scroll bar under them.
    EXPECT_EQ(view->pager()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    ASSERT_EQ(view->currentPage(), 0);
    // A page takes 92 % of the viewport: a viewport 600 px wide has pages of 552 px, and page 2
    // starts at 1104.
    const auto pageWidth = [&] { return int(std::lround(view->pager()->viewport()->width() * 0.92)); };
    // Checks the bar as well as the page number, since currentPage() alone could be right while
    // the pages still stand between two stops.
    const auto restsOn = [&](int page) {
        return waitUntil([&] { return view->currentPage() == page && bar->value() == page * pageWidth(); }, 3000);
    };
    const QString first = view->shownColumns().first()->id;

    // A drag of the pages (or the bar) leaves them between two columns.
    bar->setValue(pageWidth() * 2 / 3);
    // Makes sure the bar really stands past the middle of page 0 and short of page 1. With pages
    // of 552 px that is 368, between 276 and 552, so the nearest page is 1.
    ASSERT_GT(bar->value(), pageWidth() / 2);
    ASSERT_LT(bar->value(), pageWidth());
    EXPECT_TRUE(restsOn(1)) << bar->value();
    EXPECT_EQ(view->column(first)->inputs().pageIndex, 1) << "the dots follow";
    // 1.3 pages is nearer to page 1 than to page 2: with 552 px it is 717, so the pager has to go
    // back and not forward.
    bar->setValue(int(pageWidth() * 1.3));
    EXPECT_TRUE(restsOn(1)) << bar->value();

    // A live refresh keeps the page.
    app->container().invalidate(boardDetailProvider(QStringLiteral("b1")));
    // Nothing is meant to change, so there is no condition to wait for; a fixed time gives the
    // refresh a chance to arrive before the page is checked.
    QTest::qWait(600);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(bar->value(), pageWidth());

    // Widening shows the strip with the page's column whole at the left edge,
    // with its scroll bar; narrowing again comes back to that page.
    scope->resize(1000, 700);
    ASSERT_TRUE(waitUntil([&] { return view->wideLayout(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->pager()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Strip columns are 300 px wide with their margins, so a remainder of 0 means that a column
    // starts exactly at the left edge.
    EXPECT_EQ(bar->value() % 300, 0) << bar->value();
    // Column 0 or column 1 may stand at the edge. Whichever it is becomes the page expected after
    // narrowing.
    const int shownFirst = bar->value() / 300;
    EXPECT_LE(shownFirst, 1);
    scope->resize(600, 700);
    ASSERT_TRUE(waitUntil([&] { return !view->wideLayout(); }));
    EXPECT_TRUE(restsOn(shownFirst)) << bar->value();
}

// The narrow pager turns with the mouse: a click on a page dot, a notch of a
// sideways wheel or of the wheel with Shift, a touchpad's swipe. The upright
// wheel still scrolls the cards.
TEST_F(BoardPageTest, NarrowPagerTurnsByItsDotsAndTheWheel)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"), QSize(600, 700));
    BoardDetailView* view = screen->view();
    ASSERT_FALSE(view->wideLayout());
    ASSERT_GE(view->pageCount(), 4);
    const auto restsOn = [&](int page) { return waitUntil([&] { return view->currentPage() == page; }, 3000); };
    const auto columnOn = [&](int page) { return view->column(view->shownColumns().at(page)->id); };
    QTest::qWait(300);

    boards::BoardColumnWidget* first = columnOn(0);
    // Dots count from 0, so dotRect(2) is the third one and leads to page 2. The next click lands
    // 40 px above the same dot and must do nothing.
    QTest::mouseClick(first, Qt::LeftButton, {}, first->dotRect(2).center().toPoint());
    EXPECT_TRUE(restsOn(2)) << "a click on the third dot";
    QTest::mouseClick(first, Qt::LeftButton, {}, first->dotRect(2).center().toPoint() + QPoint(0, -40));
    QTest::qWait(400);
    EXPECT_EQ(view->currentPage(), 2) << "a click off the dots turns nothing";

    // Wheel events where the pointer is: over the shown column's cards.
    const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        // The event goes to the card list's viewport, where a real pointer would be, so the page
        // sees it only by way of the list. The add-column page comes after the last column and has
        // no list of its own, so the index is held to the last column.
        QWidget* over = columnOn(std::min(view->currentPage(), int(view->shownColumns().size()) - 1))->list()->viewport();
        const QPointF at(over->width() / 2.0, 30);
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, phase, false);
        QApplication::sendEvent(over, &e);
    };
    // The fixed waits between the gestures let the pager come to rest, so that a wheel event is
    // not taken as part of the turn before it.
    QTest::qWait(400);
    // 120 is one wheel notch in Qt's units. A negative angle goes forward, from page 2 to 3, and
    // the positive one with Shift below goes back from 3 to 2.
    wheel(QPoint(-120, 0), Qt::NoModifier);
    EXPECT_TRUE(restsOn(3)) << "a sideways notch";
    QTest::qWait(400);
    wheel(QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_TRUE(restsOn(2)) << "Shift and a notch back";
    QTest::qWait(400);
    wheel(QPoint(0, -120), Qt::NoModifier);
    QTest::qWait(400);
    EXPECT_EQ(view->currentPage(), 2) << "the upright wheel is the list's";
    // A touchpad sends small steps: together they turn one page.
    wheel(QPoint(-30, 0), Qt::NoModifier, Qt::ScrollBegin);
    // With the first step this makes nine steps of -30, or -270 in all. That is more than two
    // notches, yet between begin and end it counts as one gesture and turns a single page, from 2
    // to 3.
    for (int i = 0; i < 8; ++i)
        wheel(QPoint(-30, 0), Qt::NoModifier, Qt::ScrollUpdate);
    wheel(QPoint(0, 0), Qt::NoModifier, Qt::ScrollEnd);
    EXPECT_TRUE(restsOn(3)) << "one swipe";
    // Gives a late second turn time to show itself before the page is checked again.
    QTest::qWait(600);
    EXPECT_EQ(view->currentPage(), 3) << "and only one page";
}

TEST_F(BoardPageTest, ACardDroppedOnTheArchiveStripGoesToTheTopOfTheClosingColumn)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b2"));
    BoardDetailView* view = screen->view();
    // The second card, so that arriving at the top of the other column is a real change of place;
    // beginDrag(1) below picks the same card by its index.
    const QString moved = cardIds(heldBoard("b2"), QStringLiteral("c7")).at(1);
    EXPECT_FALSE(view->archiveDropZone()->isVisible());
    view->column(QStringLiteral("c7"))->beginDrag(1);
    ASSERT_TRUE(view->archiveDropZone()->isVisible());
    EXPECT_EQ(view->archiveDropZone()->text(), "Drop here to archive");

    // The strip is a drop target of its own, so its events are sent here and not through dropOn().
    // Entering changes its text, and only the drop moves the card.
    const auto mime = cardDragMimeData(CardDragData{moved, QStringLiteral("c7"), 1});
    QDragEnterEvent enter(QPoint(20, 10), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->archiveDropZone(), &enter);
    EXPECT_EQ(view->archiveDropZone()->text(), "Release to archive");
    QDropEvent drop(QPointF(20, 10), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->archiveDropZone(), &drop);

    // All of this is checked right after the drop, without waiting: the drag is over, the strip is
    // hidden, and the card already stands first in the held board.
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->archiveDropZone()->isVisible());
    EXPECT_EQ(SnackBar::currentText(screen), "Card moved to Hecho");
    EXPECT_EQ(cardIds(heldBoard("b2"), QStringLiteral("c10")).first(), moved);
    test::DemoClient other(server.baseUrl());
    ASSERT_TRUE(other.signIn(server, QStringLiteral("ana@demo.test")));
    // Being in the column is not enough: the server has to hold the card at position 0. As long as
    // it is not found in c10 the check gives false and the polling goes on.
    EXPECT_TRUE(waitUntil([&] {
        const auto board = other.get(QStringLiteral("/boards/b2.json")).json();
        for (const auto& column : board.at("columns").as_array())
            if (column.at("id").as_string() == "c10")
                for (const auto& card : column.at("cards").as_array())
                    if (card.at("id").as_string() == moved.toStdString())
                        return card.at("position").as_int64() == 0;
        return false;
    }));
}

TEST_F(BoardPageTest, ArchivedCardsMatchingTheFilterAreListedAndOpen)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"));
    BoardDetailView* view = screen->view();
    EXPECT_EQ(view->archivedMatches(), nullptr);
    app->container().notifier(cardFilterProvider).set(CardFilter{}.copyWith({.titleQuery = QStringLiteral("ricardo")}));
    // The section may not exist yet when this is first checked, so the pointer is tested before
    // its phase is read.
    ASSERT_TRUE(waitUntil([&] { return view->archivedMatches() && view->archivedMatches()->phase() == "matches"; }));
    boards::ArchivedMatchesSection* section = view->archivedMatches();
    EXPECT_TRUE(section->isVisible());
    EXPECT_TRUE(section->headerText().startsWith("Archived matches (1)"));
    EXPECT_EQ(section->matchTitles(), QStringList{QString::fromUtf8("Ricardo Vélez (archivado)")});
    // Folding the section changes only what is drawn: the match can still be opened by its index,
    // and it goes through the push callback, not go.
    section->setExpanded(false);
    EXPECT_FALSE(section->isExpanded());
    section->openMatch(0);
    EXPECT_EQ(pushed, QStringList{"/cards/k90"});

    // A filter nothing archived matches shows nothing; clearing removes the section.
    app->container().notifier(cardFilterProvider).set(CardFilter{}.copyWith({.titleQuery = QStringLiteral("zzzz")}));
    ASSERT_TRUE(waitUntil([&] { return view->archivedMatches() && view->archivedMatches()->phase() == "empty"; }));
    // A search without a hit keeps the section but hides it, whereas clearing the filter removes
    // it, so the last check is for null.
    EXPECT_FALSE(view->archivedMatches()->isVisible());
    app->container().notifier(cardFilterProvider).clear();
    ASSERT_TRUE(waitUntil([&] { return view->archivedMatches() == nullptr; }));
}

TEST_F(BoardPageTest, AddColumnIgnoresBlankNames)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b2"));
    screen->view()->showAddColumn();
    auto* dialog = screen->view()->findChild<ui::AppDialog*>("addColumnDialog");
    ASSERT_TRUE(dialog);
    // Titled, over the dimmed window, "Cancel" before "Add".
    EXPECT_EQ(dialog->titleLabel()->text(), "Add Column");
    EXPECT_TRUE(dialog->isModal());
    ASSERT_TRUE(dialog->scrim());
    EXPECT_EQ(dialog->scrim()->parentWidget(), screen->window());
    QStringList order;
    for (auto* b : dialog->findChildren<QPushButton*>())
        order << b->text();
    EXPECT_EQ(order, (QStringList{"Cancel", "Add"}));
    auto* field = dialog->findChild<QLineEdit*>();
    // A name of spaces only counts as blank, so pressing Add has to leave the dialog open.
    QTest::keyClicks(field, QStringLiteral("   "));
    QPushButton* add = nullptr;
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Add")
            add = b;
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    // Replaces the spaces typed before. The outer blanks are cut off on the way, since the new
    // column is looked for under the exact name QA.
    field->setText(QStringLiteral("  QA  "));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(SnackBar::currentText(screen), "Column created");
    EXPECT_TRUE(waitUntil([&] {
        const auto b = app->container().read(boardDetailProvider(QStringLiteral("b2")));
        // The provider may be without a value at the moment of a check, for instance during a
        // reload; that counts as not yet and is no failure.
        if (!b.hasValue())
            return false;
        for (const auto& c : b.value()->columns)
            if (c->name == "QA")
                return true;
        return false;
    }));
}

TEST_F(BoardPageTest, PageAutoScrollFollowsThePointerOnTheNarrowLayout)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"), QSize(400, 700));
    BoardDetailView* view = screen->view();
    ASSERT_FALSE(view->wideLayout());
    // The drag is started by calling the view directly. The id x stands for no card the test
    // needs, because only the pointer's place decides whether the page turns.
    view->onDragStarted(CardDragData{QStringLiteral("x"), QStringLiteral("c1"), 0});
    EXPECT_TRUE(view->autoScrollTimer()->isActive());
    EXPECT_EQ(view->autoScrollTimer()->interval(), 16);

    // The window is 400 px wide: x 50 lies near the left edge, 350 near the right edge, and 200 in
    // the middle, where no page turns. The view takes the point in global coordinates, hence the
    // mapping.
    const auto at = [&](int x) { view->onDragUpdate(view->window()->mapToGlobal(QPoint(x, 300))); };
    // Ticks driven by hand: pointer position -> page after the tick.
    at(200);
    view->performAutoScroll();
    EXPECT_EQ(view->currentPage(), 0);
    at(50);  // left quarter on the first page: never before page 0
    view->performAutoScroll();
    EXPECT_EQ(view->currentPage(), 0);
    at(350);
    view->performAutoScroll();
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_TRUE(view->pageScrollLocked());
    // Every column's dots follow the page.
    EXPECT_EQ(view->column(view->shownColumns().first()->id)->inputs().pageIndex, 1);
    view->performAutoScroll();  // locked while the pager moves and 300 ms after
    EXPECT_EQ(view->currentPage(), 1);
    // The real 16 ms timer keeps ticking while we wait: park the pointer in
    // the middle so those ticks leave the page alone.
    at(200);
    // A turn locks the pager for a while, so the step back to page 0 can only be tried once the
    // lock is gone.
    ASSERT_TRUE(waitUntil([&] { return !view->pageScrollLocked(); }, 2000));
    at(50);
    view->performAutoScroll();
    EXPECT_EQ(view->currentPage(), 0);

    // Ending the drag has to stop the timer and forget the pointer; otherwise ticks would go on
    // turning pages with no card held.
    view->onDragEnd();
    EXPECT_FALSE(view->autoScrollTimer()->isActive());
    EXPECT_EQ(view->dragPointer(), std::nullopt);
}

TEST_F(BoardPageTest, WideLayoutNeverScrollsByItself)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("ana@demo.test"), QStringLiteral("b1"), QSize(1000, 700));
    BoardDetailView* view = screen->view();
    view->onDragStarted(CardDragData{QStringLiteral("x"), QStringLiteral("c1"), 0});
    // x 990 of 1000 is close enough to the right edge to turn a page on the narrow layout. The
    // wide layout does not even keep the pointer, so the tick that follows has nothing to act on.
    view->onDragUpdate(view->window()->mapToGlobal(QPoint(990, 300)));
    EXPECT_EQ(view->dragPointer(), std::nullopt);
    view->performAutoScroll();
    EXPECT_FALSE(view->pageScrollLocked());
    view->onDragEnd();
}

TEST_F(BoardPageTest, RealTilesOpenTheirCardAndTheMoveSheetMovesToTheTopOfAnotherColumn)
{
    ASSERT_TRUE(server.isRunning());
    open(QStringLiteral("bruno@demo.test"), QStringLiteral("b1"));
    BoardDetailView* view = screen->view();
    boards::BoardColumnWidget* column = view->column(QStringLiteral("c1"));
    ASSERT_TRUE(column);
    boards::BoardCardTile* tile = column->list()->tileAt(0);
    ASSERT_TRUE(tile);
    const QString moved = tile->card()->id;
    EXPECT_EQ(moved, cardIds(heldBoard(), QStringLiteral("c1")).first());
    EXPECT_EQ(column->inputs().pageCount, view->pageCount());
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 6));
    EXPECT_EQ(pushed, QStringList{"/cards/" + moved});

    // Collects what the view announces through moveStarted, so the test can tell that one choice
    // in the sheet starts exactly one move, with place 0 and the chosen column.
    QList<std::tuple<QString, int, std::optional<QString>>> moves;
    QObject::connect(view, &BoardDetailView::moveStarted, view,
                     [&](const QString& card, int position, const std::optional<QString>& target) {
                         moves.append({card, position, target});
                     });
    ASSERT_TRUE(tile->moveButton());
    QTest::mouseClick(tile->moveButton(), Qt::LeftButton);
    auto* sheet = view->window()->findChild<boards::InlineMoveSheet*>();
    ASSERT_TRUE(sheet);
    // The row is found by the start of its text and not by a fixed number. If none matches, -1
    // remains and the assertion stops the test before choose() is called with it.
    int target = -1;
    for (int i = 0; i < sheet->list()->count(); ++i)
        if (sheet->list()->item(i)->text().startsWith(QStringLiteral("Contactado")))
            target = i;
    ASSERT_GE(target, 0);
    sheet->choose(target);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], (std::tuple<QString, int, std::optional<QString>>{moved, 0, QStringLiteral("c2")}));
    EXPECT_EQ(cardIds(heldBoard(), QStringLiteral("c2")).first(), moved);
    EXPECT_TRUE(waitUntil([&] { return serverColumnOf(QStringLiteral("ana@demo.test"), moved) == "c2"; }));
}

namespace {

// The sound device: records what it is given to play.
class RecordingDevice : public audio::AudioPlayback {
public:
    // The factory gives each device away, so devices note themselves here for the test to find.
    // The list is static and outlives them; a QPointer turns null when its device is destroyed,
    // which is why the search below tests each entry first.
    static inline QList<QPointer<RecordingDevice>> made;
    RecordingDevice() { made << this; }
    void setSourceFile(const QString&) override {}
    // Keeps the bytes instead of playing them, so the test can compare them with what was
    // uploaded.
    void setSourceData(const QByteArray& bytes, const QUrl&) override { data = bytes; }
    void play() override
    {
        playing = true;
        // Reports at once that playback is running, though no sound comes out.
        emit playingChanged(true);
    }
    void pause() override { playing = false; }
    void seek(qint64) override {}
    bool setSpeed(double) override { return true; }
    QByteArray data;
    bool playing = false;
};

} // namespace

TEST_F(BoardPageTest, AVoiceNoteOnTheBoardPlaysWithTheSessionCookieUntilLogOut)
{
    ASSERT_TRUE(server.isRunning());
    // Set before the page opens, so that players made on the board get the recording device.
    audio::AudioPlayback::setFactory([] { return std::make_unique<RecordingDevice>(); });
    RecordingDevice::made.clear();
    open(QStringLiteral("bruno@demo.test"), QStringLiteral("b1"));
    // The session check primes the media headers, for the server's address only.
    const auto user = test::waitSettled(app->container().future(authProvider));
    ASSERT_EQ(user.index(), 1u);
    EXPECT_TRUE(mediaHeadersSnapshotFor(server.baseUrl()).contains(QStringLiteral("Cookie")));
    EXPECT_TRUE(mediaHeadersSnapshotFor(QUrl(QStringLiteral("https://elsewhere.test/a.m4a"))).isEmpty());

    // A voice note on a card of the board.
    test::DemoClient ana(server.baseUrl());
    ASSERT_TRUE(ana.signIn(server, QStringLiteral("ana@demo.test")));
    // The length is given because the data begins with zero bytes, where a plain C string would
    // end: 4 bytes and 13 characters make 17. The literal is in two parts because the f would
    // otherwise be read as one more hex digit of \x18.
    const QByteArray sound("\x00\x00\x00\x18" "ftypM4A voice", 17);
    const auto stored = ana.upload(QStringLiteral("/trix_uploads"), sound, QStringLiteral("note.m4a"), "audio/mp4");
    ASSERT_EQ(stored.status, 200);
    const QString url = QString::fromStdString(std::string(stored.json().at("url").as_string()));
    // The note reaches the card as an audio element in its description, with the address the
    // upload returned. It is created through the app's own notifier, so the open page gets the new
    // card.
    const auto created = test::waitSettled(app->container().notifier(boardDetailProvider(QStringLiteral("b1")))
                                               .createCard(QStringLiteral("c1"), QStringLiteral("Nota de voz"),
                                                           "<audio controls src=\"" + url + "\"></audio>"));
    ASSERT_EQ(created.index(), 1u);
    boards::BoardColumnWidget* column = screen->view()->column(QStringLiteral("c1"));
    // Scrolls to the end on every call, so that the note comes into view and can have a tile, and
    // finds it by title. The result is null while the card or its tile is not there yet, which
    // makes it fit for polling.
    const auto tileOfNote = [&]() -> boards::BoardCardTile* {
        column->list()->verticalScrollBar()->setValue(column->list()->verticalScrollBar()->maximum());
        for (int i = 0; i < column->list()->count(); ++i)
            if (column->list()->cardAt(i)->title == QStringLiteral("Nota de voz"))
                return column->list()->tileAt(i);
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return tileOfNote() && tileOfNote()->audioPlayer(); }));
    audio::InlineAudioPlayer* player = tileOfNote()->audioPlayer();
    player->togglePlay();
    // A failure ends the wait as well, so a refused download is reported at once by the next check
    // and not after the full timeout.
    ASSERT_TRUE(waitUntil([&] { return player->hasFailed() || (player->isPlaying()); }));
    EXPECT_FALSE(player->hasFailed());
    ASSERT_FALSE(RecordingDevice::made.isEmpty());
    QPointer<RecordingDevice> device;
    // More than one device may have been made, so the one that is playing is picked. Its bytes
    // must equal the upload, which shows that the sound really came from the server.
    for (const auto& d : RecordingDevice::made)
        if (d && d->playing)
            device = d;
    ASSERT_TRUE(device);
    EXPECT_EQ(device->data, sound);

    // After log-out's reset the same note no longer reaches the server's media.
    resetMediaHeaders(app->container());
    audio::InlineAudioPlayer after(url);
    after.togglePlay();
    EXPECT_TRUE(waitUntil([&] { return after.hasFailed(); }));
    // An empty factory takes the recording device out again for later tests in the same process.
    audio::AudioPlayback::setFactory({});
}

// The page's own background, where neither a column nor a bar covers it,
// takes the board's colour (the theme's primary colour without one), on the
// strip and on the pages.
TEST(BoardPageBackground, FreeAreasShowTheBoardColour)
{
    // The width picks the layout: 1100 gives the strip and 600 the pages.
    struct Case {
        std::optional<QString> color;
        QColor expected;
        int width;
    };
    const QColor primary = theme::currentTheme().colors.primary;
    const Case cases[] = {
        {QStringLiteral("#0079BF"), QColor(0x00, 0x79, 0xBF), 1100},
        {QStringLiteral("#FFEB3B"), QColor(0xFF, 0xEB, 0x3B), 600},
        {std::nullopt, primary, 1100},
    };
    for (const Case& c : cases) {
        BoardColumnData column;
        column.id = QStringLiteral("c1");
        column.name = QStringLiteral("Nuevos");
        BoardData data;
        data.id = QStringLiteral("b-colour");
        data.name = QStringLiteral("Colour");
        data.color = c.color;
        data.userRole = QStringLiteral("editor");
        data.columns = {BoardColumn(std::move(column))};
        BoardDetailView view(Board(std::move(data)), std::nullopt, BoardPageEnvironment{});
        view.resize(c.width, 700);
        view.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QImage frame = view.grab().toImage();
        // On the strip: around the add-column button and right of the strip;
        // on the pages: the edge left of the first page.
        const QList<QPoint> free = c.width >= 768 ? QList<QPoint>{{440, 200}, {c.width - 20, 650}}
                                                  : QList<QPoint>{{4, 350}};
        for (const QPoint& at : free)
            EXPECT_EQ(frame.pixelColor(at).rgb(), c.expected.rgb())
                << c.color.value_or(QStringLiteral("none")).toStdString() << " at " << at.x() << "," << at.y();
        EXPECT_EQ(view.boardColor().rgb(), c.expected.rgb());
    }
}

TEST(BoardPageFilterButton, OfferedOnlyWhenASheetOpensIt)
{
    // The button is found by its accessible name in both rounds: without a sheet it still exists
    // and is only hidden, which is why null fails the test.
    const auto filterButton = [](const BoardDetailView& view) -> QToolButton* {
        for (QToolButton* b : view.findChildren<QToolButton*>())
            if (b->accessibleName() == QLatin1String("Filter cards"))
                return b;
        return nullptr;
    };
    const auto board = [] {
        BoardData data;
        data.id = QStringLiteral("b-filter");
        data.name = QStringLiteral("Filter");
        data.userRole = QStringLiteral("editor");
        return Board(std::move(data));
    };
    // Counts the calls of openFilterSheet; one click has to make exactly one.
    int opened = 0;
    BoardPageEnvironment withSheet;
    withSheet.openFilterSheet = [&opened](const Board&) { ++opened; };
    for (const bool sheet : {false, true}) {
        BoardDetailView view(board(), std::nullopt, sheet ? withSheet : BoardPageEnvironment{});
        view.resize(1000, 700);
        view.show();
        QToolButton* button = filterButton(view);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), sheet);
        if (sheet) {
            button->click();
            EXPECT_EQ(opened, 1);
        }
    }
}

namespace {

// A board of three columns (or `columns`) of six cards, with titles that
// wrap, labels and a due date, so that every tile has texts and icons to draw.
Board paintedBoard(int columns = 3)
{
    BoardData data;
    data.id = QStringLiteral("b-fresh");
    data.name = QStringLiteral("Fresh");
    data.userRole = QStringLiteral("editor");
    for (int c = 0; c < columns; ++c) {
        BoardColumnData column;
        column.id = QStringLiteral("c%1").arg(c);
        column.name = QStringLiteral("Etapa %1").arg(c);
        column.position = c;
        for (int i = 0; i < 6; ++i) {
            CardData card;
            // The ids name column and place, so k0-2 is the third card of column c0; the repaint
            // test moves that card by this id.
            card.id = QStringLiteral("k%1-%2").arg(c).arg(i);
            card.title = QStringLiteral("Clínica %1-%2: renovación del contrato anual de las sedes").arg(c).arg(i);
            card.columnId = column.id;
            card.dueDate = QDateTime(QDate(2026, 1, 15), QTime(0, 0), Qt::UTC);
            card.estimation = 4.5;
            card.labels = {Label{QStringLiteral("l-1"), QStringLiteral("Urgente"), QStringLiteral("#e53935")}};
            // The card's place is passed beside its data and not inside it.
            column.cards.append(Card(std::move(card), i));
        }
        data.columns.append(BoardColumn(std::move(column)));
    }
    return Board(std::move(data));
}

// Waits in four short rounds, at least 80 ms in all, so that delayed layouts and repaints are done
// before the picture is taken. Both pictures of a comparison come through here, so neither is
// caught at an earlier stage.
QImage settledFrame(QWidget& view)
{
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }
    return view.grab().toImage();
}

} // namespace

// A page that lives through a change draws what a page opened after it
// draws: no tile keeps a text or a colour from before, none is cut.
TEST(BoardPageRepaint, AChangedPageLooksLikeAPageOpenedAfterTheChange)
{
    const Board board = paintedBoard();
    CardFilter title;
    // This text stands only in the titles of column c1, so the filter keeps that column's six
    // cards and empties the other two.
    title.titleQuery = QStringLiteral("Clínica 1-");
    // Read without a check, because k0-2 is in c0 and c2 exists, so the move is not refused.
    const Board moved = *withCardMoved(board, QStringLiteral("c0"), QStringLiteral("k0-2"), 0, QStringLiteral("c2"));
    const QString sheetBefore = qApp->styleSheet();
    const QPalette paletteBefore = QApplication::palette();
    struct Case {
        const char* change;
        QSize before, after;
        Board board;
        CardFilter filter;
        bool dark;
    };
    const Case cases[] = {
        {"a resize to the pages", {1100, 700}, {600, 700}, board, {}, false},
        {"a resize to a shorter strip", {1100, 700}, {1000, 420}, board, {}, false},
        {"a drop into another column", {1100, 700}, {1100, 700}, moved, {}, false},
        {"a filter", {1100, 700}, {1100, 700}, board, title, false},
        {"a theme change", {1100, 700}, {1100, 700}, board, {}, true},
        {"a filter and a theme change", {1100, 700}, {1100, 700}, board, title, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        theme::ThemeController controller;
        // Every case starts light, whatever look the case before it ended with.
        controller.setMode(AppThemeMode::light);
        BoardDetailView changed(board, std::nullopt, BoardPageEnvironment{});
        changed.resize(c.before);
        changed.show();
        // The picture itself is not used, but the page has to be drawn once in its old state;
        // otherwise there would be nothing stale for the change to leave behind.
        settledFrame(changed);
        changed.resize(c.after);
        changed.setState(c.board, c.filter);
        if (c.dark) {
            controller.setMode(AppThemeMode::dark);
            QTest::qWait(theme::ThemeController::changeFadeMs + 100);  // past the change's fade
        }
        const QImage after = settledFrame(changed);

        // Built while the controller is still alive and after any switch to dark, so it has the
        // same look from the start. It gets its board, filter and final size before it is first
        // shown.
        BoardDetailView fresh(c.board, std::nullopt, BoardPageEnvironment{});
        fresh.setState(c.board, c.filter);
        fresh.resize(c.after);
        fresh.show();
        const QImage expected = settledFrame(fresh);
        // The sizes are compared first, so a page of the wrong size is told apart from one with
        // wrong pixels.
        ASSERT_EQ(after.size(), expected.size());
        EXPECT_TRUE(after == expected);
    }
    theme::setCurrentTheme(theme::appTheme());
    QApplication::setPalette(paletteBefore);
    qApp->setStyleSheet(sheetBefore);
}

// The columns out of view may take their cards after the first frame, but
// every column has them before the page's first input is handled, and once
// the first frame is painted; the tiles follow their column's controls in
// the keyboard's order.
TEST(BoardPageOpening, EveryColumnHasItsCardsBeforeTheFirstInputAndAfterTheFirstFrame)
{
    // Eight columns of 300 px need 2400 px and the view is 1100 px wide, so only the first four
    // can be even partly in view.
    const Board board = paintedBoard(8);
    // Counts the columns that are not hidden in the view and hold all six of their cards.
    const auto filled = [](const BoardDetailView& view) {
        int n = 0;
        for (auto* column : view.findChildren<boards::BoardColumnWidget*>())
            n += column->isVisibleTo(&view) && column->inputs().cards.size() == 6 ? 1 : 0;
        return n;
    };
    struct Case {
        const char* input;
        std::function<void(BoardDetailView&)> send;
    };
    const Case cases[] = {
        {"a key", [](BoardDetailView& view) { QTest::keyClick(&view, Qt::Key_Right); }},
        {"a wheel", [](BoardDetailView& view) {
             QWidget* at = view.pager()->viewport();
             QWheelEvent wheel(QPointF(50, 50), at->mapToGlobal(QPointF(50, 50)), {}, QPoint(-120, 0),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(at, &wheel);
         }},
        {"a click", [](BoardDetailView& view) { QTest::mouseClick(view.pager()->viewport(), Qt::LeftButton); }},
        {"the first frame", [](BoardDetailView& view) {
             // Grabbing paints the first frame, and handling the events then lets the work put off
             // until after that frame run.
             view.grab();
             QCoreApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        BoardDetailView view(board, std::nullopt, BoardPageEnvironment{});
        view.resize(1100, 700);
        view.show();
        // No events are handled between show() and this check. Running the event loop here could
        // fill the columns early, and the case would no longer test the input.
        ASSERT_LT(filled(view), 8) << "the columns out of view wait for the first frame";
        c.send(view);
        // The input was delivered directly, so the cards must be there as soon as it returns,
        // without any waiting.
        EXPECT_EQ(filled(view), 8);
    }

    BoardDetailView view(board, std::nullopt, BoardPageEnvironment{});
    view.resize(1100, 700);
    view.show();
    settledFrame(view);
    for (const BoardColumn& column : view.shownColumns()) {
        boards::CardListView* list = view.column(column->id)->list();
        // The list, its column's own controls, then its tiles from the top.
        QList<QWidget*> tiles;
        for (int i = 0; i < list->count(); ++i)
            if (QWidget* tile = list->tileAt(i))
                tiles << tile;
        ASSERT_FALSE(tiles.isEmpty()) << column->name.toStdString();
        QWidget* w = view.column(column->id)->menuButton();
        // Follows the keyboard's order from the column's menu button to its first tile. The focus
        // chain is a ring, so the limit of 200 steps ends the walk if the tile is never met.
        for (int i = 0; i < 200 && w != tiles.first(); ++i)
            w = w->nextInFocusChain();
        ASSERT_EQ(w, tiles.first()) << column->name.toStdString();
        for (qsizetype i = 1; i < tiles.size(); ++i) {
            QWidget* next = tiles[i - 1]->nextInFocusChain();
            // Widgets inside a tile, such as its buttons, come between it and the next one and are
            // skipped. Any other widget in between ends the loop and fails the check.
            while (next != tiles[i] && tiles[i - 1]->isAncestorOf(next))
                next = next->nextInFocusChain();
            EXPECT_EQ(next, tiles[i]) << column->name.toStdString() << " tile " << i;
        }
    }
}
