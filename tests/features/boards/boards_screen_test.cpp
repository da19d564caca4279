/*
 * Checks the boards list helpers on plain values, then drives the boards screen in a real window
 * against a server held by a signed-in client. The fixture shares that client, the widget scope,
 * the screen and the ids opened so far. A screen test sets up server state first when the first
 * load must see it, opens the screen, waits for loading to end and then clicks, types and reads
 * the widgets. Requests counted on the server side show what was sent, not just what was
 * displayed. The last test builds its screen from the shell's route and a router instead of the
 * fixture's callback.
 */
#include "app/router/app_routes.h"
#include "core/router/router_provider.h"
#include "features/boards/widgets/board_list.h"
#include "features/boards/state/boards_provider.h"
#include "features/boards/screens/boards_screen.h"
#include "features/boards/screens/create_board_sheet.h"
#include "framework/state/provider_scope.h"
#include "app/shell/app_shell.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/snack_bar.h"

#include "signed_in_client.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using namespace qm::boards;
using qm::test::SignedInClient;

namespace {

// The id is the same text as the name, so a board made here is identified by its name alone;
// description and other fields keep their defaults.
Board boardNamed(const QString& name, std::optional<QString> color = std::nullopt, std::optional<qint64> columns = {})
{
    BoardData d;
    d.id = name;
    d.name = name;
    d.color = std::move(color);
    d.columnCount = columns;
    return Board(std::move(d));
}

// Keeps the order of the boards, so comparing its result also checks ordering.
QStringList names(const QList<Board>& boards)
{
    QStringList out;
    for (const auto& b : boards)
        out << b->name;
    return out;
}

TEST(BoardList, SearchKeepsNamesContainingTheQueryInAnyCase)
{
    const QList<Board> boards{boardNamed("Ventas"), boardNamed("Tablero AB"), boardNamed("Cabina")};
    struct Case {
        const char* query;
        QStringList kept;
    };
    // "ab" keeps "Tablero AB" and "Cabina" (C-ab-ina) but not "Ventas". The kept names stay in
    // their input order, and an empty query keeps the whole list.
    const Case cases[] = {
        {"", {"Ventas", "Tablero AB", "Cabina"}},
        {"ab", {"Tablero AB", "Cabina"}},
        {"AB", {"Tablero AB", "Cabina"}},
        {" ", {"Tablero AB"}},  // not trimmed: a blank keeps the names with one
        {"zz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(filterBoards(boards, QString::fromUtf8(c.query))), c.kept) << c.query;
}

TEST(BoardList, CardShowsCountLineAndColourBar)
{
    struct CountCase {
        std::optional<qint64> count;
        const char* text;
    };
    // A count of 0 gives the same empty text as a missing count, and only 1 takes the singular
    // form.
    for (const auto& c : {CountCase{1, "1 columna"}, CountCase{3, "3 columnas"}, CountCase{0, ""}, CountCase{std::nullopt, ""}})
        EXPECT_EQ(columnCountText(c.count), QString::fromUtf8(c.text));

    // Read from the current theme rather than written as a number, so the expectation for a board
    // without a colour follows the theme.
    const QColor primary = theme::currentTheme().colors.primary;
    struct BarCase {
        std::optional<QString> color;
        QColor bar;
    };
    // The leading # is optional, but six hex digits are required: "#FFF" is too short and
    // "#12345G" has a letter outside hex. Both give the fixed grey, while a board with no colour
    // at all gives the theme's primary.
    const BarCase bars[] = {
        {std::nullopt, primary},
        {"#0079BF", QColor(0x00, 0x79, 0xBF)},
        {"0079BF", QColor(0x00, 0x79, 0xBF)},
        {"#FFF", QColor(0x9E, 0x9E, 0x9E)},
        {"#12345G", QColor(0x9E, 0x9E, 0x9E)},
    };
    for (const auto& c : bars)
        EXPECT_EQ(BoardCardDelegate::barColor(boardNamed("B", c.color)), c.bar) << c.color.value_or("none").toStdString();
}

TEST(BoardList, BoardLocationKeepsTheIdOneSegment)
{
    EXPECT_EQ(boardLocation(QStringLiteral("b1")), QStringLiteral("/boards/b1"));
    // The slash inside the id becomes %2F, so "../x" adds one path segment after /boards instead
    // of two.
    EXPECT_EQ(boardLocation(QStringLiteral("../x")), QStringLiteral("/boards/..%2Fx"));
}

class BoardsScreenTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, and the server's output is printed
    // with it. TearDown still runs, with scope still null, which delete accepts.
    void SetUp() override { ASSERT_TRUE(app.ready()) << app.server.output().toStdString(); }
    void TearDown() override
    {
        // The widgets go before the fixture's members are destroyed, because the scope was built
        // on the container reached through app.
        delete scope;
        scope = nullptr;
    }

    // Opens the screen in a window; `opened` collects the boards it opens.
    void openScreen()
    {
        scope = new state::ProviderScope(app.container);
        screen = new BoardsScreen([this](const QString& id) { opened << id; });
        scope->setChild(screen);
        scope->resize(800, 600);
        scope->show();
        scope->activateWindow();
        // Keyboard focus needs an active window, and hasFocus() checks in the tests depend on it.
        // ASSERT_TRUE returns from the enclosing function, so this helper has to return void, and
        // a failure here leaves the helper only.
        ASSERT_TRUE(QTest::qWaitForWindowActive(scope));
    }
    bool waitForList()
    {
        // Needs both the screen to have left its loading view and the provider to have finished,
        // since during a reload the body may be something other than the loading view. A load that
        // ended in an error also satisfies it, so tests go on to check the names or the body.
        return QTest::qWaitFor([&] { return screen->currentBody() != static_cast<QWidget*>(screen->loadingView()) && !loading(); }, 10000);
    }
    // Looks up app.container on each call, so it follows a test that swaps the container.
    bool loading() const { return app.container->read(boardsProvider).isLoading(); }
    QStringList shownNames() const { return names(screen->listModel()->boards()); }
    QString currentId() const
    {
        // With no current row the index is invalid and this gives an empty string.
        return screen->listView()->currentIndex().data(BoardListModel::BoardIdRole).toString();
    }

    SignedInClient app;
    // Null until a test opens a screen; owned by the fixture and deleted in TearDown.
    state::ProviderScope* scope = nullptr;
    BoardsScreen* screen = nullptr;
    QStringList opened;
};

TEST_F(BoardsScreenTest, ListsTheSeededBoardsInTheServersOrderAndOpensOneByClick)
{
    openScreen();
    ASSERT_TRUE(waitForList());
    // The search field sits inside the list body, so its parent being current means the list is
    // shown.
    EXPECT_EQ(screen->currentBody(), screen->searchField()->parentWidget());
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Ventas"), QStringLiteral("Ingeniería")}));
    EXPECT_TRUE(screen->addButton()->isVisible());

    auto* view = screen->listView();
    const QModelIndex second = screen->listModel()->index(1, 0);
    // visualRect() is in viewport coordinates, which is why the click below goes to the viewport
    // and not to the view. The card's own rectangle is used because a row also has space around
    // the card.
    const QRect card = BoardCardDelegate::cardRect(view->visualRect(second), second);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, card.center());
    EXPECT_EQ(opened, QStringList{QStringLiteral("b2")});
    // The space kept free under the last card opens nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(card.center().x(), card.bottom() + 40));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(BoardsScreenTest, SearchNarrowsAsYouTypeAndTheClearButtonBringsAllBack)
{
    // A second client adds two boards before the screen opens, so the first load already returns
    // four: two seeded and two new.
    test::DemoClient other(app.server.baseUrl());
    ASSERT_TRUE(other.signIn(app.server, QStringLiteral("ana@demo.test")));
    for (const char* name : {"Tablero AB", "Cabina"})
        ASSERT_EQ(other.post(QStringLiteral("/boards.json"), json::object{{"board", {{"name", name}}}}).status, 201);
    openScreen();
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(shownNames().size(), 4);

    QLineEdit* search = screen->searchField();
    QTest::keyClicks(search, QStringLiteral("ab"));
    EXPECT_EQ(screen->query(), QStringLiteral("ab"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Tablero AB"), QStringLiteral("Cabina")}));
    QAction* clear = nullptr;
    // The clear button is an action of the line edit and is found by its tooltip, so changing that
    // text breaks this search.
    for (QAction* a : search->actions())
        if (a->toolTip() == QStringLiteral("Clear"))
            clear = a;
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());

    // These keys are appended to "ab", making the query "abzz", which no name contains. The field
    // must stay visible so the query can still be changed.
    QTest::keyClicks(search, QStringLiteral("zz"));
    EXPECT_TRUE(screen->noMatchLabel()->isVisible());
    EXPECT_EQ(screen->noMatchLabel()->text(), QStringLiteral("No boards match your search"));
    EXPECT_TRUE(search->isVisible());

    // Triggering the action avoids having to find the button's position inside the field.
    clear->trigger();
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(screen->query(), QString());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(shownNames().size(), 4);
    EXPECT_TRUE(screen->listView()->isVisible());
}

TEST_F(BoardsScreenTest, TextTypedWhileTheListLoadsKeepsTheLoadingStateAndFiltersTheListWhenItArrives)
{
    // Paused before the screen opens, so the first request stays unanswered and the loading state
    // holds for the checks below.
    app.server.pause();
    openScreen();
    ASSERT_TRUE(loading());
    QTest::keyClicks(screen->searchField(), QStringLiteral("ven"));
    EXPECT_EQ(screen->query(), QStringLiteral("ven"));
    EXPECT_EQ(screen->currentBody(), static_cast<QWidget*>(screen->loadingView()));
    // An empty list during loading must not be taken for a search without matches.
    EXPECT_FALSE(screen->noMatchLabel()->isVisible());

    app.server.resume();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(screen->currentBody(), screen->searchField()->parentWidget());
    EXPECT_EQ(screen->searchField()->text(), QStringLiteral("ven"));
    // The query typed earlier is applied to the boards when they arrive: "ven" is in "Ventas" but
    // not in "Ingeniería".
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Ventas")});
    EXPECT_TRUE(screen->listView()->isVisible());
}

TEST_F(BoardsScreenTest, KeyboardMovesThroughTheListAndEnterOpensTheCurrentBoard)
{
    openScreen();
    ASSERT_TRUE(waitForList());
    QLineEdit* search = screen->searchField();
    EXPECT_TRUE(search->hasFocus());

    // Down in the field moves focus to the list and lands on the first board, not the second; the
    // next Down moves on to b2.
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(screen->listView()->hasFocus());
    EXPECT_EQ(currentId(), QStringLiteral("b1"));
    QTest::keyClick(screen->listView(), Qt::Key_Down);
    EXPECT_EQ(currentId(), QStringLiteral("b2"));
    QTest::keyClick(screen->listView(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("b2")});

    // Typing narrows the list and Enter in the field opens the board found.
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("ventas"));
    // Key_Enter is the keypad key and Key_Return the main one; the test uses both. The search
    // leaves only b1, so no row has to be picked first.
    QTest::keyClick(search, Qt::Key_Enter);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("b2"), QStringLiteral("b1")}));
}

TEST_F(BoardsScreenTest, CreatedBoardAppearsAndOpens)
{
    openScreen();
    ASSERT_TRUE(waitForList());
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    CreateBoardSheet* sheet = screen->createSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible(); }));
    EXPECT_TRUE(sheet->nameField()->hasFocus());
    EXPECT_EQ(sheet->swatches().size(), 10u);

    // A name of blanks fails the check and sends nothing.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("   "));
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->nameError()->isVisible());
    EXPECT_EQ(sheet->nameError()->text(), QStringLiteral("Name is required"));
    EXPECT_TRUE((app.demo.requestsTo("POST", QStringLiteral("/boards.json")) == 0));

    // The field still holds the three blanks, so its text is now "   Marketing ". The request body
    // below expects "Marketing", trimmed at both ends.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Marketing "));
    EXPECT_FALSE(sheet->nameError()->isVisible()) << "the check's text goes once a name is typed";
    QTest::mouseClick(sheet->swatches()[1], Qt::LeftButton);
    // The last swatch picked wins, so the colour comes from index 5 and not index 1.
    QTest::mouseClick(sheet->swatches()[5], Qt::LeftButton);
    EXPECT_EQ(sheet->chosenColor(), QStringLiteral("#0079BF"));
    QTest::mouseClick(sheet->swatches()[5], Qt::LeftButton);  // a second tap keeps the choice
    EXPECT_EQ(sheet->chosenColor(), QStringLiteral("#0079BF"));
    sheet->submit();
    // The request runs asynchronously, so the sheet is busy as soon as submit() returns. The count
    // of one POST below proves that the second submit() was ignored.
    EXPECT_TRUE(sheet->busy());
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    sheet->submit();  // a second tap while it runs does nothing

    // The sheet may be deleted when it closes, so it is watched through a QPointer, which turns
    // null instead of dangling. Either hidden or deleted ends the wait.
    QPointer<CreateBoardSheet> watched(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull() || !watched->isVisible(); }, 10000));
    ASSERT_EQ(app.demo.requestsTo("POST", QStringLiteral("/boards.json")), 1);
    // An untouched description is sent as null, not as an empty string.
    EXPECT_EQ(app.demo.lastBody("POST", QStringLiteral("/boards.json")),
              (json::object{{"board", {{"name", "Marketing"}, {"description", nullptr}, {"color", "#0079BF"},
                                       {"enable_vexa_projects", false}}}}));
    // Looked up from the screen because the sheet has closed by now; a failed creation looks for
    // its message on the sheet.
    SnackBar* snack = SnackBar::current(screen);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Board created"));
    EXPECT_EQ(snack->kind(), SnackKind::success);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !loading() && shownNames().contains(QStringLiteral("Marketing")); }, 10000));
    EXPECT_EQ(shownNames().last(), QStringLiteral("Marketing"));
    screen->listView()->setFocus();
    // Row 2 is the new board, after the two seeded ones.
    screen->listView()->setCurrentIndex(screen->listModel()->index(2, 0));
    QTest::keyClick(screen->listView(), Qt::Key_Enter);
    ASSERT_EQ(opened.size(), 1);
    // The id is taken from the model, since this test does not know in advance which one the
    // server gives.
    EXPECT_EQ(opened.first(), screen->listModel()->boards().last()->id);
    // The first load and the reload after creation make two.
    EXPECT_EQ(app.demo.requestsTo("GET", QStringLiteral("/boards.json")), 2) << "one fetch after the creation";
}

TEST_F(BoardsScreenTest, FailedCreationKeepsTheSheetAndItsInput)
{
    openScreen();
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(app.server.forceAnswer("POST", QStringLiteral("/boards.json"), 422, 1,
                                       json::object{{"errors", json::array{"Name has already been taken", "Too long"}}}));
    screen->openCreateSheet();
    CreateBoardSheet* sheet = screen->createSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Ventas"));
    sheet->descriptionField()->setPlainText(QStringLiteral("  Otra  "));
    sheet->projectsSwitch()->setChecked(true);
    sheet->submit();
    // The end of busy marks the end of the attempt, whatever its outcome, so the checks below must
    // not run before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->busy(); }, 10000));

    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Ventas"));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    SnackBar* snack = SnackBar::current(sheet);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->kind(), SnackKind::error);
    // The server's two errors are joined with a comma.
    EXPECT_EQ(snack->text(), QStringLiteral("Exception: Name has already been taken, Too long"));
    // The surrounding blanks of the description are gone, and with no swatch tapped the colour is
    // null.
    EXPECT_EQ(app.demo.lastBody("POST", QStringLiteral("/boards.json")),
              (json::object{{"board", {{"name", "Ventas"}, {"description", "Otra"}, {"color", nullptr},
                                       {"enable_vexa_projects", true}}}}));
    // Escape dismisses the sheet; the next one starts empty.
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->createSheet() == nullptr; }, 5000));
    screen->openCreateSheet();
    ASSERT_TRUE(screen->createSheet());
    EXPECT_TRUE(screen->createSheet()->nameField()->text().isEmpty());
}

TEST_F(BoardsScreenTest, RefusedListShowsTheErrorAndRetryLoadsIt)
{
    // A 403 puts a prefix before the server's error, a 500 shows the server's error alone, and a
    // 500 whose body is a plain string falls back to a fixed message.
    const test::ForcedAnswer cases[] = {
        {403, json::object{{"error", "You are not a member of this workspace"}},
         "Exception: Failed to load boards: You are not a member of this workspace"},
        {500, json::object{{"error", "Internal server error"}}, "Internal server error"},
        {500, json::string("oops"), "El servidor tuvo un problema. Inténtalo en un momento."},
    };
    openScreen();
    // The first load has its answer, so the forced one goes to the refresh.
    ASSERT_TRUE(waitForList());
    for (const auto& c : cases) {
        ASSERT_TRUE(app.server.forceAnswer("GET", QStringLiteral("/boards.json"), c.status, 1, c.body));
        screen->refresh();
        // The null check comes first so that a missing error view cannot match, and message()
        // below has a view to read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->errorView() && screen->currentBody() == static_cast<QWidget*>(screen->errorView()); }, 10000))
            << c.status;
        EXPECT_EQ(screen->errorView()->message(), QString::fromUtf8(c.message));
        EXPECT_TRUE(screen->addButton()->isVisible());

        QTest::mouseClick(screen->errorView()->retryButton(), Qt::LeftButton);
        // The forced answer was used up by the refresh, so the retry gets the two seeded boards
        // and the next case starts from a loaded list.
        ASSERT_TRUE(waitForList());
        EXPECT_EQ(shownNames().size(), 2);
    }
}

TEST_F(BoardsScreenTest, NoBoardsShowsTheEmptyStateWhoseActionCreates)
{
    // Set before the screen opens, because here the first load itself must come back empty.
    ASSERT_TRUE(app.server.forceAnswer("GET", QStringLiteral("/boards.json"), 200, 1, json::array{}));
    openScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentBody() == static_cast<QWidget*>(screen->emptyView()); }, 10000));
    EXPECT_EQ(screen->emptyView()->title(), QStringLiteral("No boards yet"));
    EXPECT_EQ(screen->emptyView()->subtitleLabel()->text(), QStringLiteral("Create your first board to get started"));
    EXPECT_FALSE(screen->searchField()->isVisible());
    ASSERT_NE(screen->emptyView()->actionButton(), nullptr);
    EXPECT_EQ(screen->emptyView()->actionButton()->text(), QStringLiteral("Create Board"));
    QTest::mouseClick(screen->emptyView()->actionButton(), Qt::LeftButton);
    EXPECT_NE(screen->createSheet(), nullptr);
}

// The boards branch's root page is this screen, and opening a board goes to
// the board's page through the container's router.
TEST_F(BoardsScreenTest, BoardsRouteOpensTheBoardPageThroughTheRouter)
{
    routing::RouteConfig config;
    config.initialLocation = QStringLiteral("/boards");
    // The board page is a bare widget, as only the router's location is checked.
    config.routes = {routing::Route{QStringLiteral("/boards/:id"), [](const routing::RouterState&) { return new QWidget; }, {}, {}}};
    routing::Router router(std::move(config));
    // The container must be replaced before the scope is built on it. Its router provider now
    // yields the local router, which lets the test read where the screen navigated.
    app.container = &app.demo.makeContainer({state::overrideWithValue(routerProvider, &router)});

    const auto branches = shellBranches();
    // This refers into branches, so that local has to stay alive while routes is used.
    const auto& routes = branches.at(branch::boards).routes;
    ASSERT_FALSE(routes.empty());
    EXPECT_EQ(routes.front().path, QStringLiteral("/boards"));
    routing::RouterState at;
    at.location = QStringLiteral("/boards");
    scope = new state::ProviderScope(app.container);
    QWidget* page = routes.front().builder(at);
    // Gives null if the route builds some other kind of page, which the next line catches.
    screen = qobject_cast<BoardsScreen*>(page);
    ASSERT_NE(screen, nullptr);
    scope->setChild(screen);
    scope->resize(800, 600);
    scope->show();
    ASSERT_TRUE(waitForList());

    screen->listView()->setFocus();
    // One Down reaches b2, so the first board was already current when the key arrived.
    QTest::keyClick(screen->listView(), Qt::Key_Down);
    QTest::keyClick(screen->listView(), Qt::Key_Return);
    EXPECT_EQ(router.location(), QStringLiteral("/boards/b2"));
}

} // namespace
