// The calendar page and the Google Calendar page against the demo server:
// each view with its filters, a demo booked on a card showing up, failures
// with retry, and removing the calendar link.
#include "app/router/app_routes.h"
#include "features/calendar/screens/calendar_connection_screen.h"
#include "features/calendar/screens/calendar_screen.h"
#include "features/calendar/state/calendar_dates.h"
#include "features/calendar/widgets/calendar_filters_sheet.h"
#include "features/calendar/widgets/day_grouped_list.h"
#include "features/calendar/widgets/month_view.h"
#include "features/demos/screens/book_demo_screen.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/snack_bar.h"

#include "features/cards/shown_widget.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace json = boost::json;
using namespace qm;
using namespace qm::calendar;

namespace {

// Polls the condition while Qt's event loop keeps running, so network replies and repaints can
// arrive in the meantime. A false result means the time ran out, which is why the callers wrap it
// in ASSERT_TRUE.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}

// The seeded demos, by the day they fall on counted from today.
struct Seeded {
    // Days are offsets from today, so which demos share today's week depends on the weekday the
    // test runs on. Expectations are therefore computed from this table and not written out as
    // fixed ids.
    const char* id;
    int day;
    const char* host;     // user id, "" for none
    const char* board;
    const char* bookedBy; // user id, "" for none
    bool cancelled = false;
};
const Seeded seeded[] = {
    {"d1", 0, "u2", "b1", "u1"},  {"d2", 1, "", "b1", "u2", true}, {"d8", 1, "u1", "b2", "u1"},
    {"d3", 2, "u1", "b1", "u2"},  {"d4", 2, "u2", "b1", "u1"},     {"d5", -7, "u1", "b1", "u1"},
    {"d6", 9, "u2", "b1", "u2"},  {"d7", 20, "u1", "b1", ""},
};

// Each test gets a new fixture and with it its own server, so a removed link or a booked demo does
// not leak into the next test. A test calls signIn first, because openCalendar needs the scope
// that signIn builds.
class CalendarScreensTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a server that
    // did not start.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.output().toStdString(); }
    // The scope holds a pointer to the app's container, so the widgets under it go first, while
    // app and server are still alive.
    void TearDown() override { scope.reset(); }

    void signIn(const QString& email)
    {
        app = std::make_unique<test::DemoApp>(server, email);
        ASSERT_TRUE(app->signedIn());
        // The container must exist before the next line takes its address for the scope.
        app->makeContainer();
        scope = std::make_unique<state::ProviderScope>(&app->container());
        // The scope is given a size and shown because the tests click at positions inside widgets,
        // save pictures, and look at tiles that are built only when they come into view.
        scope->resize(900, 800);
        scope->show();
    }

    // Puts a calendar page under the scope, for one board when an id is given and for all boards
    // otherwise. Locations the page wants to open land in `pushed` instead of a router, so a test
    // can read where a click would have led.
    CalendarScreen* openCalendar(std::optional<QString> boardId = std::nullopt)
    {
        auto* screen = new CalendarScreen(std::move(boardId), CalendarNavigation{[this](const QString& l) { pushed << l; },
                                                                                   nullptr, nullptr});
        scope->setChild(screen);
        return screen;
    }

    // Waits until the page shows an answer (or a failure) and fetches nothing.
    static bool settled(CalendarScreen* s)
    {
        return waitUntil([s] {
            const auto shown = s->shown();
            // After a step or a filter change the old answer may still be on screen;
            // showsCurrentQuery rules that out, and the refreshing check waits for a fetch still
            // running behind a shown answer. An error or an empty period counts as settled too, so
            // callers check shown() afterwards.
            return s->showsCurrentQuery() && shown != CalendarScreen::Shown::nothing
                   && shown != CalendarScreen::Shown::loading && !s->refreshing();
        });
    }

    // The ids shown under the days of the page's list, in order.
    static QStringList shownIds(CalendarScreen* s)
    {
        // The result stays empty when the page has no day list. Days without demos hold a single
        // dash, which is skipped so that only demo ids remain.
        QStringList out;
        if (DayGroupedList* list = s->dayList())
            for (const QStringList& day : list->dayContents())
                for (const QString& id : day)
                    if (id != QString::fromUtf8("—"))
                        out << id;
        return out;
    }

    // The seeded demos that fall in the week of today and pass `keep`.
    static std::set<QString> expectedThisWeek(const std::function<bool(const Seeded&)>& keep)
    {
        // The week is the half-open range from Monday to the next Monday. On a Wednesday the
        // offsets -2 to 4 fit, which takes in d1, d2, d8, d3 and d4 before `keep` is asked; on a
        // Sunday the offsets are -6 to 0 and only d1 is left.
        const QDate today = QDate::currentDate(), monday = startOfWeek(today);
        std::set<QString> out;
        for (const Seeded& d : seeded) {
            const QDate day = today.addDays(d.day);
            if (day >= monday && day < monday.addDays(7) && keep(d))
                out.insert(QString::fromLatin1(d.id));
        }
        return out;
    }

    // Comparing as sets ignores the order of the tiles and would hide a demo listed twice; it
    // checks only which demos are there.
    static std::set<QString> asSet(const QStringList& ids) { return {ids.begin(), ids.end()}; }

    // Counts the fetches of the all-boards calendar, which tells a stored answer from a new
    // request. A board's own calendar has another path and is not counted.
    int calendarRequests() const { return app->requestsTo("GET", QStringLiteral("/calendar.json")); }

    // Declared first and so destroyed last: the app is built on this server and must not outlive
    // it.
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    std::unique_ptr<test::DemoApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    QStringList pushed;
};

TEST_F(CalendarScreensTest, WeekMonthAndAgendaStepAndKeepTheirAnswers)
{
    signIn(QStringLiteral("ana@demo.test"));
    CalendarScreen* s = openCalendar();
    const QDate today = QDate::currentDate();
    // The first query carries today as its date, not the Monday of the week.
    EXPECT_EQ(s->query(), (CalendarQuery{std::nullopt, ymd(today), std::nullopt, std::nullopt, false, viewWeek, whoAll}));
    ASSERT_TRUE(settled(s));
    // d1 falls on today and is not cancelled, so the week holds a demo on any weekday and the page
    // cannot be in its empty state here. The lines below rely on the day list being there.
    ASSERT_EQ(s->shown(), CalendarScreen::Shown::week);
    EXPECT_EQ(s->periodLabelView()->text(), periodLabel(viewWeek, today));
    EXPECT_EQ(s->dayList()->headings().size(), 7);
    EXPECT_EQ(s->dayList()->headings().front(), weekdayDayMonth(startOfWeek(today)));
    // Cancelled demos are left out by default, so d2 is missing even when tomorrow belongs to this
    // week.
    EXPECT_EQ(asSet(shownIds(s)), expectedThisWeek([](const Seeded& d) { return !d.cancelled; }));
    test::saveShot(scope.get(), QStringLiteral("calendar-week"));

    // A tile opens its card.
    ASSERT_FALSE(s->dayList()->builtTiles().isEmpty());
    QTest::mouseClick(s->dayList()->builtTiles().front(), Qt::LeftButton, {}, QPoint(40, 8));
    // Only the prefix is compared, because the first tile of the week differs with the weekday.
    // value(0) yields an empty string when nothing was pushed, so a missed click fails the check
    // instead of reading past the list.
    EXPECT_EQ(pushed.value(0).left(7), "/cards/");

    // Stepping asks for the anchor itself; coming back shows the stored answer.
    const int before = calendarRequests();
    // A week step moves the anchor by seven days and keeps its weekday.
    s->nextButton()->click();
    EXPECT_EQ(s->query().date, ymd(today.addDays(7)));
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(calendarRequests(), before + 1);
    s->previousButton()->click();
    ASSERT_TRUE(settled(s));
    // The count has not moved since the step forward, so this week came back without a second
    // request.
    EXPECT_EQ(calendarRequests(), before + 1);
    EXPECT_EQ(asSet(shownIds(s)), expectedThisWeek([](const Seeded& d) { return !d.cancelled; }));

    // The month keeps the anchor; a tapped day lists its demos.
    s->viewButton(viewMonth)->click();
    // Stepping forward and back left the anchor on today, and changing the view does not move it.
    EXPECT_EQ(s->query().date, ymd(today));
    ASSERT_TRUE(settled(s));
    ASSERT_EQ(s->shown(), CalendarScreen::Shown::month);
    MonthGrid* grid = s->monthView()->grid();
    // Cells are numbered by days from the grid's first day. In a grid starting on 27 January, 14
    // February would be cell 18.
    const int cell = int(grid->firstDay().daysTo(today));
    EXPECT_EQ(grid->dotsAt(cell).size(), 1);  // d1
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(cell).center());
    // The lambda asks the page for its month view on each poll instead of keeping the earlier
    // pointer, so the wait holds even if the page replaces the view after the tap.
    ASSERT_TRUE(waitUntil([&] { return s->monthView() && s->monthView()->dayTiles().size() == 1; }));
    EXPECT_EQ(s->selectedDay(), today);
    EXPECT_EQ(s->monthView()->headingText(), weekdayDayMonth(today));
    EXPECT_EQ(s->monthView()->dayTiles()[0]->demo().id, "d1");
    // The calendar of all boards colours a tile by its board; a single board's calendar, tested
    // further down, colours by host.
    EXPECT_EQ(s->monthView()->dayTiles()[0]->barColor(), QColor(0x00, 0x79, 0xBF));  // Ventas' colour
    test::saveShot(scope.get(), QStringLiteral("calendar-month"));
    // A month step lands on the 1st, and "Hoy" comes back to today itself.
    s->step(1);
    EXPECT_EQ(s->anchor().day(), 1);
    // The chosen day belonged to the month just left, so the step drops the selection.
    EXPECT_FALSE(s->selectedDay());
    s->todayButton()->click();
    EXPECT_EQ(s->query().date, ymd(today));

    // The agenda: 28 days from the week's Monday, only days with demos.
    s->viewButton(viewAgenda)->click();
    ASSERT_TRUE(settled(s));
    ASSERT_EQ(s->shown(), CalendarScreen::Shown::agenda);
    std::set<QString> agenda;
    for (const Seeded& d : seeded) {
        const QDate day = today.addDays(d.day), monday = startOfWeek(today);
        // Today is at most six days after Monday, so d7 at offset 20 lies at most 26 days in and
        // is inside the 28 on any weekday. d5, a week ago, is always before this Monday, and d2 is
        // cancelled.
        if (day >= monday && day < monday.addDays(28) && !d.cancelled)
            agenda.insert(QString::fromLatin1(d.id));
    }
    EXPECT_EQ(asSet(shownIds(s)), agenda);
    // d9 has no row in the table above because it has no day to count from.
    EXPECT_FALSE(shownIds(s).contains("d9")) << "a demo without start shows nowhere";
    EXPECT_EQ(s->periodLabel(), periodLabel(viewAgenda, today));
}

TEST_F(CalendarScreensTest, FiltersNarrowTheDemosAndTheEmptyTextSaysSo)
{
    signIn(QStringLiteral("ana@demo.test"));
    CalendarScreen* s = openCalendar();
    ASSERT_TRUE(settled(s));
    EXPECT_FALSE(s->hasFilters());

    // Each row pairs a filter with the same rule written over the seeded table. The b2 row needs
    // no check for cancelled demos, since its only demo, d8, is not cancelled; the last row is the
    // one that lets d2 through.
    const struct {
        CalendarFilters filters;
        std::function<bool(const Seeded&)> keep;
    } cases[] = {
        {{whoMine, std::nullopt, std::nullopt, false}, [](const Seeded& d) { return !strcmp(d.host, "u1") && !d.cancelled; }},
        {{whoBookedByMe, std::nullopt, std::nullopt, false}, [](const Seeded& d) { return !strcmp(d.bookedBy, "u1") && !d.cancelled; }},
        {{whoAll, QString("u2"), std::nullopt, false}, [](const Seeded& d) { return !strcmp(d.host, "u2") && !d.cancelled; }},
        {{whoAll, std::nullopt, QString("b2"), false}, [](const Seeded& d) { return !strcmp(d.board, "b2"); }},
        {{whoAll, std::nullopt, std::nullopt, true}, [](const Seeded&) { return true; }},
    };
    for (const auto& c : cases) {
        s->applyFilters(c.filters);
        EXPECT_TRUE(s->hasFilters());
        // This waits until the new choice has reached the query and loading is over; settled then
        // makes sure that the answer on screen belongs to that query.
        ASSERT_TRUE(waitUntil([&] { return s->shown() != CalendarScreen::Shown::loading && !s->refreshing()
                                           && s->query().who == c.filters.who; }));
        ASSERT_TRUE(settled(s));
        // Late in the week a row may expect nothing at all: on a Sunday Ana hosts no demo before
        // Monday. The page then shows its empty text, and shownIds gives an empty list that still
        // matches.
        const std::set<QString> expected = c.keep ? expectedThisWeek(c.keep) : std::set<QString>{};
        EXPECT_EQ(asSet(shownIds(s)), expected) << s->query().operator QString().toStdString();
    }
    // Far ahead nothing is booked: the empty text names the filters.
    for (int i = 0; i < 8; ++i)
        s->step(1);
    // Eight week steps lead 56 days ahead, well past d7 on day 20. The steps do not wait for each
    // other, because settled looks only at the latest query.
    ASSERT_TRUE(settled(s));
    ASSERT_EQ(s->shown(), CalendarScreen::Shown::empty);
    // The last case left "cancelled too" switched on. That alone counts as a filter, so the text
    // mentions filters.
    EXPECT_EQ(s->emptyText(), "Ninguna demo en este periodo con estos filtros.");
    s->viewButton(viewMonth)->click();
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(s->shown(), CalendarScreen::Shown::empty) << "no grid for an empty month";

    // The sheet: its lists come from the answer; "Limpiar" clears it all.
    s->openFilters();
    auto* sheet = test::shownWidget<CalendarFiltersSheet>();
    ASSERT_TRUE(sheet);
    // The period has no demos, yet the lists are full: they hold the hosts and boards the answer
    // names, not those of the visible demos.
    EXPECT_EQ(sheet->hostChoice()->count(), 3);  // Todos, Ana, Bruno
    EXPECT_EQ(sheet->boardChoice()->count(), 3); // Todos, Ventas, Ingeniería
    EXPECT_TRUE(sheet->cancelledSwitch()->isChecked());
    sheet->clearButton()->click();
    // The clear button applies at once, without the apply button, but the page may take it over
    // only after the click returns.
    ASSERT_TRUE(waitUntil([&] { return !s->hasFilters(); }));
    ASSERT_TRUE(settled(s));
    // The page still stands on the same far month, so only the wording changes.
    EXPECT_EQ(s->emptyText(), "Ninguna demo agendada en este periodo.");
}

// Here the board is part of the request path, so it is neither a choice in the sheet nor a
// parameter of the query.
TEST_F(CalendarScreensTest, ABoardsCalendarColoursByHostAndOffersNoBoardFilter)
{
    signIn(QStringLiteral("ana@demo.test"));
    CalendarScreen* s = openCalendar(QString("b1"));
    ASSERT_TRUE(settled(s));
    // Opening the page costs exactly one request.
    EXPECT_EQ(app->requestsTo("GET", QStringLiteral("/boards/b1/calendar.json")), 1);
    EXPECT_EQ(asSet(shownIds(s)), expectedThisWeek([](const Seeded& d) { return !strcmp(d.board, "b1") && !d.cancelled; }));
    s->openFilters();
    auto* sheet = test::shownWidget<CalendarFiltersSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->boardChoice(), nullptr);
    // The entry is found by the user id stored as its data, so the test does not depend on how the
    // host's name is worded.
    sheet->hostChoice()->setCurrentIndex(sheet->hostChoice()->findData(QStringLiteral("u2")));
    sheet->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return s->query().hostId == QString("u2"); }));
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(calendarParams(s->query()).toString(), "view=week&who=all&date=" + ymd(QDate::currentDate()) + "&host=u2");
    // With host u2 the week still holds d1, so the loop has a tile to look at on any weekday. d1
    // belongs to Ventas, whose colour would show here if tiles were coloured by board.
    for (demos::DemoTile* tile : s->dayList()->builtTiles())
        EXPECT_NE(tile->barColor(), QColor(0x00, 0x79, 0xBF)) << "coloured by host, not by board";
}

// Follows a booking from the card's form through the server back to a calendar page that stays
// open all the while.
TEST_F(CalendarScreensTest, ADemoBookedOnACardAppearsOnTheCalendar)
{
    signIn(QStringLiteral("ana@demo.test"));
    CalendarScreen* s = openCalendar();
    // With this filter the new demo shows only if the server recorded Ana as the one who booked
    // it.
    s->applyFilters(CalendarFilters{whoBookedByMe, std::nullopt, std::nullopt, false});
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // On a Sunday tomorrow belongs to the next week, so the page has to stand there before the
    // demos are counted.
    if (startOfWeek(tomorrow) != startOfWeek(QDate::currentDate()))
        s->step(1);
    ASSERT_TRUE(settled(s));
    const QStringList before = shownIds(s);

    // Booked through the card's own form: tomorrow at 10:00, its first host.
    auto* formScope = new state::ProviderScope(&app->container());
    bool booked = false;
    auto* form = new demos::BookDemoScreen(QStringLiteral("k7"), [&](bool b) { booked = b; });
    formScope->setChild(form);
    formScope->show();
    // The form has no submit button until it is ready, so the pointer doubles as the sign that it
    // can be sent.
    ASSERT_TRUE(waitUntil([&] { return form->submitButton() != nullptr; }));
    form->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return booked; }));
    // The callback only sets a flag, and the form is deleted here, so it is never destroyed from
    // inside its own call.
    delete formScope;

    // The page is asked to fetch again explicitly, for the same query as before.
    s->refresh();
    ASSERT_TRUE(waitUntil([&] { return shownIds(s).size() == before.size() + 1; }));
    const auto tiles = s->dayList()->builtTiles();
    // The new demo's id is not known in advance, so it is found by its card. The list builds tiles
    // only as they come into view, so the tile for k7 has to be within the visible part of the
    // page.
    const auto it = std::find_if(tiles.begin(), tiles.end(), [](demos::DemoTile* t) { return t->demo().cardId == QString("k7"); });
    ASSERT_NE(it, tiles.end());
    EXPECT_EQ((*it)->demo().startAt->date(), tomorrow);
    EXPECT_TRUE((*it)->titleText().contains(QString::fromUtf8(" · "))) << "worded by the server";
    const QStringList days = s->dayList()->headings();
    // headings and dayContents run in parallel, so the index of the heading also picks the day's
    // contents. The check that follows keeps -1 from being used as an index.
    const qsizetype at = days.indexOf(weekdayDayMonth(tomorrow));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(s->dayList()->dayContents()[at].size() >= 1);
}

TEST_F(CalendarScreensTest, AFailureShowsItsTextUntilARetryAnswers)
{
    signIn(QStringLiteral("ana@demo.test"));
    // The forced answer must be in place before the page opens, since opening sends the request.
    // The last argument limits it to one request, after which the server answers normally.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/calendar.json"), 403, 1));
    CalendarScreen* s = openCalendar();
    ASSERT_TRUE(settled(s));
    ASSERT_EQ(s->shown(), CalendarScreen::Shown::error);
    EXPECT_EQ(s->errorText(), "Exception: No se pudo cargar el calendario");
    // Opening the sheet now lists only "Todos".
    s->openFilters();
    auto* sheet = test::shownWidget<CalendarFiltersSheet>();
    ASSERT_TRUE(sheet);
    // No answer has arrived yet, and the lists of hosts and boards come from the answer.
    EXPECT_EQ(sheet->hostChoice()->count(), 1);
    EXPECT_EQ(sheet->boardChoice()->count(), 1);
    // The sheet is closed directly, without either of its buttons, so its choices must not reach
    // the page.
    ui::BottomSheet::current(s)->finish(true);
    EXPECT_FALSE(s->hasFilters()) << "closing the sheet applies nothing";

    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/calendar.json"), 500, 1));
    s->retryButton()->click();
    // The page shows an error both before and after this retry, so waiting for the error state
    // would succeed at once. The change of text is what proves that the second failure arrived.
    ASSERT_TRUE(waitUntil([&] { return !s->refreshing() && s->errorText() != "Exception: No se pudo cargar el calendario"; }));
    EXPECT_EQ(s->shown(), CalendarScreen::Shown::error);
    EXPECT_FALSE(s->errorText().isEmpty());
    s->retryButton()->click();
    // Both forced failures are used up, so this retry gets the real answer.
    ASSERT_TRUE(waitUntil([&] { return s->shown() == CalendarScreen::Shown::week; }));
}

// Goes through each way to answer the question and counts the DELETE requests: three refusals send
// none, a failed removal and a successful one send one each.
TEST_F(CalendarScreensTest, TheConnectionPageRemovesTheLinkAfterAsking)
{
    signIn(QStringLiteral("ana@demo.test"));
    auto* page = new CalendarConnectionScreen;
    scope->setChild(page);
    ASSERT_TRUE(waitUntil([&] { return page->shown() == CalendarConnectionScreen::Shown::state; }));
    EXPECT_EQ(page->statusText(), "Conectado");
    ASSERT_EQ(page->detailValues().size(), 2);
    EXPECT_EQ(page->detailValues()[0], "ana@demo.test");
    // The time of connecting differs from run to run, so only the length of its text is checked.
    EXPECT_EQ(page->detailValues()[1].size(), 19);  // yyyy-MM-dd HH:mm:ss
    test::saveShot(scope.get(), QStringLiteral("calendar-connection"));

    // Cancelling, or closing the question otherwise, sends nothing.
    page->disconnectButton()->click();
    auto* ask = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->titleLabel()->text(), QString::fromUtf8("¿Desconectar tu Google Calendar?"));
    EXPECT_EQ(ask->confirmButton()->text(), "Desconectar");
    // It opens on its safe button: Enter answers no.
    EXPECT_EQ(ask->focusWidget(), ask->cancelButton());
    EXPECT_EQ(ask->defaultAction(), ask->cancelButton());
    // focusWidget is the child the dialog remembers as focused, even if its window is not active,
    // so the key reaches the button that Enter would press.
    QTest::keyClick(ask->focusWidget() ? ask->focusWidget() : ask, Qt::Key_Return);
    // The answer is an optional: false means a given no, which differs from no answer yet.
    EXPECT_EQ(ask->answer(), std::optional<bool>(false));
    // The page has to take in the answer before it can ask again. The pointer is tested first
    // because a page without a link has no such button.
    ASSERT_TRUE(waitUntil([&] { return page->disconnectButton() && page->disconnectButton()->isEnabled(); }));
    page->disconnectButton()->click();
    ask = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(ask);
    ask->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->disconnectButton() && page->disconnectButton()->isEnabled(); }));
    page->disconnectButton()->click();
    ask = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(ask);
    // This is the path a QDialog takes on Escape.
    ask->reject();
    ASSERT_TRUE(waitUntil([&] { return page->disconnectButton() && page->disconnectButton()->isEnabled(); }));
    EXPECT_EQ(app->requestsTo("DELETE", QStringLiteral("/google/calendar_connection.json")), 0);

    // A 200 without "ok" is a failure and keeps the state.
    const int reads = app->requestsTo("GET", QStringLiteral("/google/calendar_connection.json"));
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/google/calendar_connection.json"), 200, 1,
                                   json::object{{"error", "El calendario no responde"}}));
    page->disconnectButton()->click();
    ask = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(ask);
    ask->confirmButton()->click();
    // The server's own message is shown to the user, although the status code was 200.
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(page) == "El calendario no responde"; }));
    EXPECT_EQ(SnackBar::current(page)->kind(), SnackKind::error);
    EXPECT_EQ(page->statusText(), "Conectado");
    EXPECT_EQ(app->requestsTo("GET", QStringLiteral("/google/calendar_connection.json")), reads);

    ASSERT_TRUE(waitUntil([&] { return page->disconnectButton() && page->disconnectButton()->isEnabled(); }));
    page->disconnectButton()->click();
    ask = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(ask);
    ask->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(page) == "Google Calendar desconectado"; }));
    ASSERT_TRUE(waitUntil([&] { return page->statusText() == "Sin conectar"; }));
    EXPECT_TRUE(page->noteText().startsWith(QString::fromUtf8("Conéctalo una vez desde el web")));
    EXPECT_EQ(page->disconnectButton(), nullptr);
    // The forced failure counts as a request as well, so the total is two.
    EXPECT_EQ(app->requestsTo("DELETE", QStringLiteral("/google/calendar_connection.json")), 2);

    // Removing it again is refused with the server's reason.
    test::DemoClient other(server.baseUrl());
    ASSERT_TRUE(other.signIn(server, QStringLiteral("ana@demo.test")));
    other.setTenant(QStringLiteral("acme"));
    const test::DemoReply again = other.del(QStringLiteral("/google/calendar_connection.json"));
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(again.json().at("error"), json::value("No tienes un Google Calendar conectado"));
}

// Carla has no calendar linked, so a good read ends in the unconnected state, with no disconnect
// button.
TEST_F(CalendarScreensTest, TheConnectionPageRetriesAFailedRead)
{
    signIn(QStringLiteral("carla@demo.test"));
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/google/calendar_connection.json"), 404, 1));
    auto* page = new CalendarConnectionScreen;
    scope->setChild(page);
    ASSERT_TRUE(waitUntil([&] { return page->shown() == CalendarConnectionScreen::Shown::error; }));
    EXPECT_EQ(page->errorText(), QString::fromUtf8("Exception: No se pudo leer la conexión de calendario"));
    page->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->shown() == CalendarConnectionScreen::Shown::state; }));
    EXPECT_EQ(page->statusText(), "Sin conectar");
    EXPECT_EQ(page->disconnectButton(), nullptr);
}

// Needs no server: it matches locations against the shell's branches alone.
TEST(CalendarRoutes, ThePagesHangWhereTheMenusOpenThem)
{
    routing::RouteConfig config;
    config.shell = routing::ShellRoute{};
    config.shell->branches = shellBranches();
    for (const char* location : {"/calendar", "/settings/calendar", "/boards/b1/calendar"}) {
        const routing::RouteMatch m = routing::matchLocation(config, QString::fromLatin1(location));
        EXPECT_TRUE(m.ok()) << location << " " << m.state.error.toStdString();
    }
    const routing::RouteMatch board = routing::matchLocation(config, QStringLiteral("/boards/b1/calendar"));
    // The last entry of the chain is the innermost matched route. Its builder gets the state of
    // the match, which is where the board id comes from, and the test owns the widget because it
    // has no parent. The page is built but not shown.
    std::unique_ptr<QWidget> page(board.chain.back().route->builder(board.state));
    auto* screen = qobject_cast<CalendarScreen*>(page.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->boardId(), QString("b1"));
}

} // namespace
