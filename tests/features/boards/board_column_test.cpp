/*
 * Tests a board column widget at several levels: its formatting and colour rules, the widget alone
 * with hand-made inputs, the widget fed by a demo server, the voice note upload against a loopback
 * server, and card dragging. The column takes a whole set of inputs and actions through setInputs,
 * so a test changes its state by passing a new set and then reads the result from accessors. In
 * the demo server fixture, a user action goes through the board's actions to the server, and the
 * refetched board comes back through a subscription into show. The drag tests skip the platform
 * where they can: they send Qt drag events straight to the column, and its handlers record what it
 * reports.
 */
#include "features/boards/screens/audio_note_recorder_sheet.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/widgets/card_list_view.h"
#include "framework/state/providers.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include "core/api_client.h"
#include "support/demo_app.h"
#include "support/loopback_http_server.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/temp_root.h"
#include "shared/theme/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTimer>

using namespace qm;
using namespace qm::boards;

namespace {

// The title follows from the id, so card "499" is titled "Card 499". An estimation of 0 leaves the
// optional field unset instead of storing a zero.
Card cardAt(const QString& id, qint64 position, double estimation = 0)
{
    CardData d;
    d.id = id;
    d.title = QStringLiteral("Card ") + id;
    if (estimation > 0)
        d.estimation = estimation;
    return Card(d, position);
}

// Without a colour the optional stays empty, which differs from a colour that is given but cannot
// be parsed, such as "#FFF".
BoardColumn columnOf(const QString& id, QList<Card> cards, std::optional<QString> color = {})
{
    BoardColumnData d;
    d.id = id;
    d.name = QStringLiteral("Column ") + id;
    d.cards = cards;
    d.backgroundColor = color;
    return BoardColumn(d);
}

// The shown cards start as the column's full list; a test that needs a filter removes some from
// in.cards and leaves in.column whole. The page count is the three columns plus one extra page for
// editors, so an editor gets 4 and a viewer 3.
BoardColumnInputs inputsOf(const BoardColumn& column, bool canEdit = true)
{
    BoardColumnInputs in;
    in.boardId = "b1";
    in.column = column;
    in.cards = column->cards;
    in.columns = {column, columnOf("other", {}), columnOf("third", {})};
    in.canEdit = canEdit;
    in.pageCount = 3 + (canEdit ? 1 : 0);
    return in;
}

} // namespace

TEST(BoardColumnRules, ColoursTotalsAndDurations)
{
    // The leading hash is optional, letter case does not matter and blanks around the digits are
    // dropped, but six digits are needed: the three-digit form gives no colour.
    EXPECT_EQ(parseColumnHex(QStringLiteral("#d4edda")), QColor(0xd4, 0xed, 0xda));
    EXPECT_EQ(parseColumnHex(QStringLiteral("D4EDDA")), QColor(0xd4, 0xed, 0xda));
    EXPECT_EQ(parseColumnHex(QStringLiteral("# d4edda ")), QColor(0xd4, 0xed, 0xda));
    EXPECT_FALSE(parseColumnHex(QStringLiteral("#FFF")));
    EXPECT_FALSE(parseColumnHex(std::nullopt));
    // Totals below one hour read as minutes (0.25 * 60 = 15) and from seven hours on as days of
    // seven hours (10.5 / 7 = 1.5, 20 / 7 = 2.86, shown as 2.9). Whole hours drop their decimal,
    // as in "3h", while whole days keep it, as in "1.0d".
    struct {
        double hours;
        const char* text;
    } totals[] = {{0.5, "30m"}, {6.5, "6.5h"}, {7, "1.0d"}, {10.5, "1.5d"}, {3, "3h"}, {0.25, "15m"}, {20, "2.9d"}};
    for (const auto& t : totals)
        EXPECT_EQ(formatEstimationTotal(t.hours), t.text);
    EXPECT_EQ(formatAudioDuration(std::chrono::seconds(65)), "01:05");
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds; the text carries only the minutes within
    // the hour and the seconds.
    EXPECT_EQ(formatAudioDuration(std::chrono::seconds(3723)), "02:03");
    // The level has a floor of 0.02, reached at -80 and kept below it. Between -80 and 0 the
    // halfway input of -40 gives 0.5.
    EXPECT_EQ(AudioNoteRecorderSheet::levelFor(-80), 0.02);
    EXPECT_EQ(AudioNoteRecorderSheet::levelFor(-120), 0.02);
    EXPECT_EQ(AudioNoteRecorderSheet::levelFor(0), 1.0);
    EXPECT_EQ(AudioNoteRecorderSheet::levelFor(-40), 0.5);
}

TEST(BoardColumnWidget, HeaderBadgesColoursAndDots)
{
    BoardColumnWidget w;
    w.resize(300, 600);
    w.show();
    // Shown in position order; the count and total cover the filtered cards only.
    const BoardColumn column = columnOf("c1", {cardAt("a", 3, 0.25), cardAt("b", 1, 0.25), cardAt("c", 2)}, "#D4EDDA");
    // The cards come in as a, b, c with positions 3, 1 and 2, so list order and position order
    // differ. That is what lets the check on the first shown card prove the sorting.
    BoardColumnInputs in = inputsOf(column);
    in.cards.removeLast();  // "c" does not pass the filter
    // Without a column menu to open, editors get no menu button either.
    w.setInputs(in, {});
    EXPECT_FALSE(w.menuButton()->isVisible());
    BoardColumnActions withMenu;
    withMenu.openColumnMenu = [](const BoardColumn&, QPoint) {};
    w.setInputs(in, withMenu);
    EXPECT_EQ(w.shownCards().first()->id, "b");
    // The column itself still holds three cards, so a count of 2 can only come from the filtered
    // list. Its total is 0.25 + 0.25 = 0.5 hours, which reads "30m".
    EXPECT_EQ(w.countText(), "2");
    EXPECT_EQ(w.estimationText(), "30m");
    EXPECT_EQ(w.background(), QColor(0xd4, 0xed, 0xda));
    EXPECT_NEAR(w.foreground().alphaF(), 0.87, 0.01);
    EXPECT_EQ(w.dotCount(), 4);
    EXPECT_TRUE(w.menuButton()->isVisible());
    EXPECT_TRUE(w.addCardButton()->isVisible());

    // A viewer: three dots, no menu, no "Add card"; no estimation badge at 0.
    BoardColumnInputs viewer = inputsOf(columnOf("c1", {cardAt("a", 0)}, "#FFF"), false);
    viewer.isDark = true;
    w.setInputs(viewer, withMenu);
    EXPECT_EQ(w.dotCount(), 3);
    EXPECT_FALSE(w.menuButton()->isVisible());
    EXPECT_FALSE(w.addCardButton()->isVisible());
    EXPECT_FALSE(w.estimationText());
    // The viewer's "#FFF" is not a colour parseColumnHex accepts, so the column falls back to the
    // plain dark background.
    EXPECT_EQ(w.background(), QColor(0x2C, 0x2C, 0x2E));
    EXPECT_EQ(w.foreground(), QColor(Qt::white));
    // A coloured column in the dark theme is the dark tint of its colour, with white text.
    BoardColumnInputs darkColoured = inputsOf(column);
    darkColoured.isDark = true;
    w.setInputs(darkColoured, withMenu);
    EXPECT_EQ(w.background(), theme::darkTint(QColor(0xd4, 0xed, 0xda)));
    EXPECT_GE(theme::contrastRatio(w.foreground(), w.background()), 7.0);
    // Reads a pixel near the top edge of the rendered widget, so the colour is checked as painted
    // and not just as background() reports it.
    EXPECT_EQ(w.grab().toImage().pixel(w.width() / 2, 3), w.background().rgb()) << "the painted column";
}

TEST(BoardColumnWidget, EmptyColumnSaysNoCardsOrDropHere)
{
    BoardColumnWidget w;
    w.resize(300, 600);
    w.show();
    BoardColumnInputs in = inputsOf(columnOf("c1", {}));
    w.setInputs(in, {});
    EXPECT_TRUE(w.emptyLabel()->isVisible());
    EXPECT_EQ(w.emptyLabel()->text(), "No cards");
    // Dragging is part of the inputs here; the drag tests reach the same state through
    // setDragging.
    in.isDragging = true;
    w.setInputs(in, {});
    EXPECT_EQ(w.emptyLabel()->text(), "Drop here");
    in.isDragging = false;
    w.setInputs(in, {});
    // The open field in an empty column: the list holds only the gap and the field.
    w.addCardButton()->click();
    EXPECT_FALSE(w.emptyLabel()->isVisible());
    EXPECT_TRUE(w.list()->isVisible());
    // The add-card field is the list's footer and not one of its cards, so the count stays 0 while
    // the list is visible.
    EXPECT_EQ(w.list()->count(), 0);
    EXPECT_EQ(w.list()->footer(), w.addCardField());
    EXPECT_EQ(w.addCardField()->objectName(), "__add_card_field__");
    EXPECT_FALSE(w.addCardButton()->isVisible());
    EXPECT_EQ(w.titleField()->placeholderText(), "Card title...");
    EXPECT_EQ(w.micButton()->toolTip(), "Record audio note");
    QTest::mouseClick(w.closeFieldButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isAdding());

    // Escape in the field closes it and drops what was typed, and no shortcut
    // of the window (leaving the page) sees the key.
    int left = 0;
    // Qt first offers a key to the focused widget as a shortcut override and fires the shortcut
    // only if the widget does not accept it. If the field let Escape pass, this shortcut would run
    // and left would become 1.
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), &w);
    QObject::connect(leave, &QShortcut::activated, [&left] { ++left; });
    w.show();
    w.addCardButton()->click();
    // Focus arrives asynchronously. Waiting for it also means the window is active, and a window
    // shortcut can fire only then, so without the wait the zero count below would prove little.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.titleField()->hasFocus(); }, 2000));
    QTest::keyClicks(w.titleField(), "Nueva");
    QTest::keyClick(w.titleField(), Qt::Key_Escape);
    EXPECT_FALSE(w.isAdding());
    EXPECT_EQ(w.titleField()->text(), QString());
    EXPECT_EQ(left, 0);
}

TEST(BoardColumnWidget, LockNamesTheRequirement)
{
    BoardColumnData d;
    d.id = "c9";
    d.name = "Ganado";
    d.closure = true;
    d.requirement = MoveRequirement{"Monto", {}, true, "Ganado"};
    BoardColumnWidget w;
    // This widget is never shown, so the test reads the tooltip and the closing mark through
    // accessors; isVisible() would be false whatever the inputs.
    w.setInputs(inputsOf(BoardColumn(d)), {});
    EXPECT_EQ(w.lockTooltip(), QString::fromUtf8("Para entrar aquí hay que indicar: Monto"));
    EXPECT_TRUE(w.showsClosingMark());
}

TEST(BoardColumnWidget, ABlankTitleCreatesNothingAndOneCreationRunsAtATime)
{
    // Holds the first creation open until the test calls gate.open(), which gives a stable moment
    // in which to try a second one.
    test::Gate gate;
    QStringList created;
    BoardColumnActions actions;
    actions.createCard = [&](QString columnId, QString title, std::optional<QString>) -> QCoro::Task<void> {
        // Recorded before the task suspends, so the call can be counted as soon as the key press
        // returns.
        created << columnId + ":" + title;
        // The gate is passed as a parameter and not captured. A coroutine copies its parameters
        // into its own frame, while captures live in the lambda object, which is a temporary here
        // and is gone once the coroutine suspends.
        return [](test::Gate* g) -> QCoro::Task<void> { co_await *g; }(&gate);
    };
    // The column sits inside a separate window because the snack bar is looked up on that window
    // at the end.
    QWidget window;
    window.resize(400, 700);
    auto* w = new BoardColumnWidget(&window);
    w->resize(300, 600);
    window.show();
    w->setInputs(inputsOf(columnOf("c1", {})), actions);
    w->openAddCard();
    w->titleField()->setText("   ");
    QTest::keyClick(w->titleField(), Qt::Key_Return);
    EXPECT_TRUE(created.isEmpty());
    // The blanks around the title are trimmed before the creation, hence "c1:Nueva". The second
    // Return arrives while the first creation still waits at the gate and must not add another
    // entry.
    w->titleField()->setText("  Nueva  ");
    QTest::keyClick(w->titleField(), Qt::Key_Return);
    QTest::keyClick(w->titleField(), Qt::Key_Return);
    EXPECT_EQ(created, QStringList{"c1:Nueva"});
    EXPECT_FALSE(w->micButton()->isEnabled());
    gate.open();
    // Runs the event loop briefly so that the creation can finish and the widget can close its
    // field and show the message.
    QTest::qWait(10);
    EXPECT_FALSE(w->isAdding());
    EXPECT_TRUE(w->titleField()->text().isEmpty());
    ASSERT_TRUE(SnackBar::current(&window));
    EXPECT_EQ(SnackBar::current(&window)->text(), "Card created");
}

// A column of many cards builds tiles only for what is in view.
TEST(BoardColumnWidget, ManyCardsBuildFewTilesAndReuseThemWhileScrolling)
{
    QList<Card> cards;
    for (int i = 0; i < 500; ++i)
        cards << cardAt(QString::number(i), i);
    BoardColumnWidget w;
    w.resize(300, 700);
    w.show();
    w.setInputs(inputsOf(columnOf("c1", cards)), {});
    CardListView* list = w.list();
    // The bounds are loose on purpose: the exact number depends on tile height and on how far past
    // the viewport the list builds. What matters is that it stays far below 500.
    const int alive = list->tilesAlive();
    EXPECT_GT(alive, 3);
    EXPECT_LT(alive, 60);
    ASSERT_TRUE(list->tileFor("0"));
    EXPECT_FALSE(list->tileFor("499"));
    QScrollBar* bar = list->verticalScrollBar();
    // Steps shorter than the widget's height take the list through its whole range, so tiles leave
    // and enter the view many times. The loop can stop short of the end, so the maximum is set
    // explicitly afterwards.
    for (int v = 0; v <= bar->maximum(); v += 400)
        bar->setValue(v);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(list->tileFor("499"));
    EXPECT_FALSE(list->tileFor("0"));
    EXPECT_LT(list->tilesAlive(), 70);
    // A tile reused for another card has to show the new card's data, not what it held before.
    EXPECT_EQ(list->tileFor("499")->card()->title, "Card 499");
}

// Against the demo server: the column's actions are the board notifier's.
class BoardColumnDemoTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the set-up and skips the test body, but TearDown still runs. The
    // order counts: the container needs the signed-in app, and the column must exist before the
    // subscription can call show.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
        ASSERT_TRUE(app.signedIn());
        // A refresh delay of 100 ms keeps the refetch after a change well inside the 10 seconds
        // that columnShows waits.
        app.makeContainer({state::overrideWithValue(boardRefreshDelayProvider, std::chrono::milliseconds(100))});
        window.resize(500, 800);
        column = new BoardColumnWidget(&window);
        column->resize(300, 760);
        window.show();
        watch = app.container().listen(boardDetailProvider(QStringLiteral("b1")),
                                       [this](const auto&, const auto& next) {
                                           // A state without a value is skipped, so the column
                                           // keeps the last board it was given.
                                           if (const Board* b = next.valueOrNull())
                                               show(*b);
                                       });
        const auto loaded = test::waitSettled(app.container().future(boardDetailProvider(QStringLiteral("b1"))));
        // waitSettled answers with a variant: index 1 holds the value and index 2 the exception,
        // as the upload test below reads it.
        ASSERT_EQ(loaded.index(), 1u);
        show(std::get<1>(loaded));
    }
    // The subscription closes first, so no late update can call show on a deleted column. The
    // column goes before the container its actions were made from. Deleting it also takes it out
    // of the window's children, so the window does not delete it again.
    void TearDown() override
    {
        watch.close();
        delete column;
        app.dropContainer();
    }
    void show(const Board& board)
    {
        BoardColumnInputs in;
        in.boardId = "b1";
        in.column = board->columns.first();
        in.cards = in.column->cards;
        in.columns = board->columns;
        in.canEdit = true;
        in.pageCount = int(board->columns.size()) + 1;
        BoardColumnActions actions = boardColumnActions(app.container(), "b1");
        // The recorder is copied at this moment. A test that sets it later must call show again
        // before the microphone button can use it.
        actions.recordAudioNote = recorder;
        column->setInputs(in, actions);
    }
    // qWaitFor keeps the event loop running between checks, which is what lets the server's answer
    // and the refetched board reach the column. The result is false after 10 seconds without the
    // title.
    bool columnShows(const QString& title)
    {
        return QTest::qWaitFor(
            [&] {
                for (const Card& c : column->shownCards())
                    if (c->title == title)
                        return true;
                return false;
            },
            10000);
    }

    // Members are built in this order and destroyed in reverse, so the app, which takes the
    // server, goes away before it does.
    test::TempAppRoot root;
    test::DemoServer server;
    test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    state::Subscription watch;
    QWidget window;
    // Null until SetUp creates it; deleting a null pointer does nothing, so TearDown also works
    // after a set-up that stopped early.
    BoardColumnWidget* column = nullptr;
    std::function<QCoro::Task<std::optional<AudioNoteResult>>(QWidget*)> recorder;
};

TEST_F(BoardColumnDemoTest, TheAddCardFieldCreatesACardThatTheColumnShowsAfterTheRefetch)
{
    // A short column: its cards do not all fit, and the new one comes last.
    column->resize(300, 300);
    CardListView* list = column->list();
    // If all the cards fitted, the new one would be in view without any scrolling and the checks
    // at the end would prove nothing.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    list->verticalScrollBar()->setValue(0);
    column->openAddCard();
    column->titleField()->setText("Llamar a Marta");
    QTest::mouseClick(column->submitButton(), Qt::LeftButton);
    EXPECT_TRUE(columnShows("Llamar a Marta"));
    EXPECT_FALSE(column->isAdding());

    // The list has scrolled to show the new card whole.
    const int last = list->count() - 1;
    ASSERT_EQ(list->cardAt(last)->title, "Llamar a Marta");
    ASSERT_TRUE(list->tileAt(last));
    // The rectangle is in viewport coordinates, so it can be compared directly with the viewport's
    // own; contains demands the whole card, not just a part of it.
    const std::optional<QRect> shown = list->cardRect(last);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(list->viewport()->rect().contains(*shown))
        << shown->y() << "+" << shown->height() << " in " << list->viewport()->height();
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
}

namespace {
// Stands in for the recorder sheet: it does the real upload and reports a fixed length of 65
// seconds, which the card's title shows as "01:05". The path is taken by value so that the
// coroutine's frame keeps its own copy across the suspension.
QCoro::Task<std::optional<AudioNoteResult>> uploadedNote(ApiClient* api, QString path)
{
    const QString url = co_await uploadAudioNote(api, path);
    co_return AudioNoteResult{url, std::chrono::seconds(65)};
}
} // namespace

TEST_F(BoardColumnDemoTest, AnUploadedVoiceNoteBecomesACardThatPlaysInline)
{
    // The take itself needs a microphone; its upload and the card do not.
    const QString path = root.path() + "/tmp/audio_note_1.m4a";
    QDir().mkpath(root.path() + "/tmp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes in every hex digit that follows, so "\x18f"
    // would be read as a single escape. The length is explicit, 4 + 12 = 16 bytes, because the
    // data starts with zero bytes that would end a C string at once.
    f.write("\x00\x00\x00\x18" "ftypM4A fake", 16);
    f.close();
    ApiClient* api = app.client();
    recorder = [api, path](QWidget*) { return uploadedNote(api, path); };
    // Passes the current board again only to hand the column actions that include the new
    // recorder.
    show(*app.container().read(boardDetailProvider(QStringLiteral("b1"))).valueOrNull());
    column->openAddCard();
    QTest::mouseClick(column->micButton(), Qt::LeftButton);
    ASSERT_TRUE(columnShows(QString::fromUtf8("Audio note · 01:05")));
    Card note;
    for (const Card& c : column->shownCards())
        if (c->title == QString::fromUtf8("Audio note · 01:05"))
            note = c;
    ASSERT_TRUE(note->description);
    const auto url = audioUrlFromHtml(note->description);
    ASSERT_TRUE(url);
    EXPECT_EQ(*note->description, "<audio controls src=\"" + *url + "\"></audio>");
    // The stored file answers at its address.
    test::DemoClient other(server.baseUrl());
    ASSERT_TRUE(other.signIn(server, "bruno@demo.test"));
    const QUrl stored(*url);
    EXPECT_EQ(other.get(stored.path()).status, 200);
    // Its tile holds the inline player for that address.
    column->list()->verticalScrollBar()->setValue(column->list()->verticalScrollBar()->maximum());
    // The list builds tiles only around the visible part, and the new card comes last, so the tile
    // exists only after the scroll to the end.
    BoardCardTile* tile = column->list()->tileFor(note->id);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->audioPlayer());
    EXPECT_EQ(tile->audioPlayer()->source(), *url);
}

TEST(AudioNoteUpload, OnePartNamedFileAndTheAnswersUrl)
{
    test::TempAppRoot root;
    const QString path = root.path() + "/note.m4a";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("AUDIO");
    f.close();
    test::LoopbackHttpServer server;
    ApiClientOptions options;
    options.baseUrl = server.url();
    ApiClient api(options);
    QList<test::LoopbackHttpServer::Request> seen;
    // One answer per request, in order: a usable address first, then an empty one, an object
    // without the key, an array and a body that is not JSON. The handler removes one each time, so
    // five uploads use up the list exactly.
    QList<QByteArray> answers{R"({"url":"https://files.test/a.m4a"})", R"({"url":""})", R"({"id":1})", "[]",
                              "not json"};
    server.setHandler([&](const test::LoopbackHttpServer::Request& r) {
        seen << r;
        return test::LoopbackHttpServer::Answer::json(200, answers.takeFirst());
    });
    const auto ok = test::waitSettled(uploadAudioNote(&api, path));
    ASSERT_EQ(ok.index(), 1u);
    EXPECT_EQ(std::get<1>(ok), "https://files.test/a.m4a");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path(), "/trix_uploads");
    // One header of this kind means one part in the multipart body. The file name sent is a fixed
    // one: the local file is called note.m4a.
    EXPECT_EQ(seen[0].body.count("Content-Disposition"), 1);
    EXPECT_TRUE(seen[0].body.contains(R"(name="file"; filename="audio_note.m4a")"));
    EXPECT_TRUE(seen[0].body.contains("Content-Type: audio/mp4"));
    EXPECT_TRUE(seen[0].body.contains("AUDIO"));
    // No usable address: the same failure every time, whatever the body.
    for (int i = 0; i < 4; ++i) {
        const auto bad = test::waitSettled(uploadAudioNote(&api, path));
        ASSERT_EQ(bad.index(), 2u);
        try {
            // The failure arrives as a stored exception, so it has to be thrown again to read its
            // message.
            std::rethrow_exception(std::get<2>(bad));
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Exception: Upload returned no URL");
        }
    }
}

// ---- card drag and drop on the real column ----

namespace {

// A column of cards A, B, C, D whose drops are recorded.
struct DragColumn {
    QWidget window;
    BoardColumnWidget* column = nullptr;
    // Holds, for each drop, the target column's id, the position sent and the payload.
    QList<std::tuple<QString, int, CardDragData>> drops;
    QList<CardDragData> started;
    int ended = 0;
    // The pointer in global coordinates, as the scroll handler reads it; empty means that no
    // pointer is known.
    std::optional<QPoint> pointer;

    explicit DragColumn(QList<Card> cards = {cardAt("A", 0), cardAt("B", 1), cardAt("C", 2), cardAt("D", 3)},
                        QSize size = {300, 700})
    {
        // The window is larger than the column, which leaves room for points beside the column
        // that are still inside the window.
        window.resize(size.width() + 100, size.height() + 40);
        column = new BoardColumnWidget(&window);
        column->setGeometry(10, 10, size.width(), size.height());
        column->setDragHandlers(CardDragHandlers{
            [this](const CardDragData& p) { started << p; },
            [this] { ++ended; },
            {},
            [this](const QString& target, int position, const CardDragData& p) { drops.append({target, position, p}); },
            [this] { return pointer; },
        });
        column->setInputs(inputsOf(columnOf("c1", cards)), {});
        window.show();
    }
    // A point of card `index`'s tile at `y` below its top, in column coordinates.
    QPoint onCard(int index, int y) const
    {
        // A card that is being dragged has no rectangle, and the point is then (-1, -1), outside
        // the column.
        const auto rect = column->list()->cardRect(index);
        return rect ? column->list()->viewport()->mapTo(column, QPoint(20, rect->top() + y)) : QPoint(-1, -1);
    }
    // Needs a card that is drawn: the rectangle is dereferenced unchecked, so the index must not
    // be that of the dragged card.
    int tileHeight(int index) const { return column->list()->cardRect(index)->height(); }
    void send(QEvent::Type type, const CardDragData& payload, QPoint at)
    {
        // The events carry only a raw pointer to this data, which is enough because sendEvent
        // returns after the event has been handled, while mime still exists.
        const auto mime = cardDragMimeData(payload);
        if (type == QEvent::Drop) {
            QDropEvent e(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(column, &e);
        } else {
            QDragMoveEvent e(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier, type);
            QApplication::sendEvent(column, &e);
        }
    }
    // Enter comes before move, the order in which Qt delivers a real drag.
    void dragTo(const CardDragData& payload, QPoint at)
    {
        send(QEvent::DragEnter, payload, at);
        send(QEvent::DragMove, payload, at);
    }
};

} // namespace

TEST(BoardColumnDrag, PickingACardUpOpensItsOwnGapSoNothingBelowMoves)
{
    DragColumn c;
    // Measured before the pick-up: the gap has to take up exactly the room the dragged card
    // leaves, or B would jump.
    const int bTop = c.column->list()->cardRect(1)->top();
    c.column->beginDrag(0);
    ASSERT_EQ(c.started.size(), 1);
    EXPECT_EQ(c.started[0], (CardDragData{"A", "c1", 0}));
    EXPECT_EQ(c.column->insertIndex(), 0);
    EXPECT_FALSE(c.column->list()->cardRect(0));  // the dragged card is not drawn
    // The tile may be gone or merely hidden; both count as not drawn.
    EXPECT_FALSE(c.column->list()->tileAt(0) && c.column->list()->tileAt(0)->isVisible());
    EXPECT_EQ(c.column->list()->cardRect(1)->top(), bTop);
    EXPECT_TRUE(c.column->listScrollTimer()->isActive());
    EXPECT_EQ(c.column->listScrollTimer()->interval(), 50);

    // The drag's end closes the gap and shows the card again.
    c.column->setDragging(false);
    EXPECT_EQ(c.column->insertIndex(), std::nullopt);
    EXPECT_TRUE(c.column->list()->cardRect(0));
    EXPECT_FALSE(c.column->listScrollTimer()->isActive());
}

TEST(BoardColumnDrag, GapsFollowTheFloatingCardsTopEdgeAndDropsSendTheShownPosition)
{
    // The gap counts all four cards, including the dragged one, while the position sent counts the
    // column without it. A gap past the card's old place is therefore one less as a position: A
    // from 0 with gap 3 sends 2, and B from 1 with gap 2 sends 1, its old place. D from 3 with gap
    // 1 sends 1 unchanged.
    const struct {
        const char* what;
        int from;      // the card picked up
        int over;      // the tile under the floating card's top edge
        bool lowerHalf;
        int gap;
        int position;
    } cases[] = {
        {"A into the lower half of C", 0, 2, true, 3, 2},
        {"D into the upper half of B", 3, 1, false, 1, 1},
        {"B into the upper half of C: its own place", 1, 2, false, 2, 1},
    };
    for (const auto& k : cases) {
        DragColumn c;
        c.column->beginDrag(k.from);
        const CardDragData payload = c.started.last();
        const int h = c.tileHeight(k.over);
        // Three pixels either side of the tile's middle select the half, and with it the gap above
        // or below that tile.
        c.dragTo(payload, c.onCard(k.over, k.lowerHalf ? h / 2 + 3 : h / 2 - 3));
        EXPECT_EQ(c.column->insertIndex(), k.gap) << k.what;
        EXPECT_TRUE(c.column->isHovering()) << k.what;
        // The point is worked out anew, because the gap opened by the move can shift the tiles and
        // the old point could lie on another one.
        c.send(QEvent::Drop, payload, c.onCard(k.over, k.lowerHalf ? h / 2 + 3 : h / 2 - 3));
        ASSERT_EQ(c.drops.size(), 1) << k.what;
        EXPECT_EQ(std::get<0>(c.drops[0]), "c1");
        EXPECT_EQ(std::get<1>(c.drops[0]), k.position) << k.what;
        EXPECT_EQ(std::get<2>(c.drops[0]), payload);
        EXPECT_EQ(c.column->insertIndex(), std::nullopt);
        EXPECT_FALSE(c.column->isHovering());
    }
}

TEST(BoardColumnDrag, ADropOffTheCardsSendsTheColumnsEnd)
{
    // The card comes from another column, so nothing has to be subtracted and the gap and the
    // position sent are the same number.
    const CardDragData other{"X", "c9", 0};
    // The header, the space below the cards and the bottom bar: the end (n).
    for (const int y : {10, 600, 690}) {
        DragColumn c;
        c.dragTo(other, QPoint(150, y));
        EXPECT_EQ(c.column->insertIndex(), 4) << y;
        c.send(QEvent::Drop, other, QPoint(150, y));
        ASSERT_EQ(c.drops.size(), 1) << y;
        EXPECT_EQ(std::get<1>(c.drops[0]), 4) << y;
    }
    // An empty column says "Drop here" while a card is dragged and takes it at 0.
    DragColumn empty(QList<Card>{});
    empty.column->setDragging(true);
    EXPECT_EQ(empty.column->placeholderText(), "Drop here");
    empty.dragTo(other, QPoint(150, 300));
    empty.send(QEvent::Drop, other, QPoint(150, 300));
    ASSERT_EQ(empty.drops.size(), 1);
    EXPECT_EQ(std::get<1>(empty.drops[0]), 0);
}

TEST(BoardColumnDrag, LeavingTheColumnClearsItsHighlightAndGap)
{
    DragColumn c;
    c.column->setDragging(true);
    // Two pixels below B's top edge is its upper half, so the gap opens in front of B, at 1.
    c.dragTo(CardDragData{"X", "c9", 0}, c.onCard(1, 2));
    EXPECT_EQ(c.column->insertIndex(), 1);
    EXPECT_TRUE(c.column->isHovering());
    QDragLeaveEvent leave;
    QApplication::sendEvent(c.column, &leave);
    EXPECT_EQ(c.column->insertIndex(), std::nullopt);
    EXPECT_FALSE(c.column->isHovering());
    // A payload of another kind is not taken.
    QMimeData text;
    text.setText("A");
    QDragEnterEvent enter(QPoint(150, 100), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.column, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(c.column->isHovering());
}

TEST(BoardColumnDrag, ListScrollsNearTheColumnsEdgesOnly)
{
    QList<Card> cards;
    for (int i = 0; i < 40; ++i)
        cards << cardAt(QString::number(i), i);
    DragColumn c(cards);
    QScrollBar* bar = c.column->list()->verticalScrollBar();
    // Leaves enough range for the steps below, so that no value is cut off at the end of the bar.
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(50);
    const auto at = [&](int x, int y) { c.pointer = c.column->mapToGlobal(QPoint(x, y)); };
    // The offsets build on each other from 50. Near the top a tick takes 14 off (50, 36, 22), the
    // middle changes nothing, and near the bottom a tick adds 14 (22 to 36). At x = -5 and x = 305
    // the pointer is beside the 300 pixel wide column, so the list stays although y is near an
    // edge.
    const struct {
        int x, y;
        int offset;
    } ticks[] = {
        {150, 100, 36}, {150, 100, 22}, {150, 300, 22}, {150, 600, 36}, {-5, 650, 36}, {305, 20, 36},
    };
    for (const auto& t : ticks) {
        at(t.x, t.y);
        // Called directly in place of the timer, so each entry is exactly one tick.
        c.column->autoScrollList();
        EXPECT_EQ(bar->value(), t.offset) << t.x << "," << t.y;
    }
    // Without a pointer (the wide layout) the list stays.
    c.pointer.reset();
    c.column->autoScrollList();
    EXPECT_EQ(bar->value(), 36);
}

TEST(BoardColumnDrag, EditorsPickCardsUpWithALongPressViewersDoNot)
{
    for (const bool editor : {true, false}) {
        DragColumn c;
        c.column->setInputs(inputsOf(columnOf("c1", {cardAt("A", 0), cardAt("B", 1)}), editor), {});
        QWidget* tile = c.column->list()->tileAt(1);
        ASSERT_TRUE(tile);
        QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(12, 8));
        // Waits 100 ms beyond the long-press time with the button held, so the pick-up timer has
        // certainly had its chance before the release.
        QTest::qWait(int(drag::kLongPress.count()) + 100);
        QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(12, 8));
        if (editor) {
            ASSERT_EQ(c.started.size(), 1);
            EXPECT_EQ(c.started[0], (CardDragData{"B", "c1", 1}));
            // The platform drag has ended here (nothing took it): the column is idle again.
            EXPECT_EQ(c.ended, 1);
            EXPECT_EQ(c.column->insertIndex(), std::nullopt);
        } else {
            // The viewer gets the same press for the same time, so the missing drag comes from the
            // editing right alone.
            EXPECT_TRUE(c.started.isEmpty());
        }
    }
}

// The tile's own buttons take their presses: holding one for the long-press
// time and letting go opens what it opens, never a drag (its release does
// not reach the tile, so nothing would stop the pick-up timer).
TEST(BoardColumnDrag, APressOnATilesOwnButtonsNeverStartsADrag)
{
    DragColumn c;
    BoardColumnActions actions;
    // The test needs both buttons on the tile, so it supplies the actions behind them; neither has
    // to do anything.
    actions.moveCard = [](const Card&, QString, int, QString, int) {};
    actions.toggleHold = [](QString, QString) -> QCoro::Task<void> { co_return; };
    c.column->setInputs(inputsOf(columnOf("c1", {cardAt("A", 0), cardAt("B", 1)})), actions);
    BoardCardTile* tile = c.column->list()->tileAt(0);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->moveButton());
    ASSERT_TRUE(tile->holdButton());
    for (QWidget* button : {static_cast<QWidget*>(tile->holdButton()), static_cast<QWidget*>(tile->moveButton())}) {
        const QPoint at = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        QTest::qWait(int(drag::kLongPress.count()) + 100);
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
        // A second wait after the release catches a pick-up timer that the press might have left
        // running.
        QTest::qWait(int(drag::kLongPress.count()) + 100);
        EXPECT_TRUE(c.started.isEmpty()) << button->toolTip().toStdString();
        // Closes what the button opened, so that no sheet is left over the column for the next
        // press.
        if (auto* sheet = ui::BottomSheet::current(&c.window))
            sheet->finish();
        QCoreApplication::processEvents();
    }
    // The tile itself still picks its card up.
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(12, 8));
    QTest::qWait(int(drag::kLongPress.count()) + 100);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_EQ(c.started.size(), 1);
}

TEST(BoardColumnWidget, TheAddCardFieldShowsAShortTitleWhole)
{
    // A column as wide as on the board, with cards and without: a lead's name
    // as the title shows from its first letter, in a field about as wide as
    // the column's list (the buttons take no room from it).
    for (bool withCards : {false, true}) {
        SCOPED_TRACE(withCards ? "with cards" : "empty");
        QWidget window;
        window.resize(400, 700);
        auto* w = new BoardColumnWidget(&window);
        w->resize(284, 600);
        window.show();
        QList<Card> cards;
        if (withCards)
            cards = {cardAt("a", 1), cardAt("b", 2)};
        w->setInputs(inputsOf(columnOf("c1", cards)), {});
        w->openAddCard();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->titleField()->hasFocus(); }, 2000));
        QTest::keyClicks(w->titleField(), QStringLiteral("Valentina Rodriguez Gomez"));
        (void)w->titleField()->grab();  // the field places its text as it paints
        const int textWidth = w->titleField()->fontMetrics().horizontalAdvance(w->titleField()->text());
        // After typing, the cursor stands behind the last letter. If the field had scrolled its
        // text to the left, the cursor's right edge would lie at less than the full text width.
        EXPECT_GE(w->titleField()->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), textWidth)
            << "the field scrolled its text, " << w->titleField()->width() << " px wide";
        EXPECT_GE(w->titleField()->width(), w->list()->viewport()->width() - 24);
        // The field must get at least the height it asks for, also when cards compete with it for
        // the column's space.
        EXPECT_GE(w->addCardField()->height(), w->addCardField()->sizeHint().height());
    }
}
