// The demo calendar's page, offscreen: from an answer in the container to
// the first painted frame, for the week, the month (with a chosen day) and
// the four-week agenda of a busy workspace (160 demos over four weeks), and
// the Google Calendar page with a linked calendar. The goal is one frame:
// under 16 ms each.
#include "offscreen_main.h"

#include "features/calendar/screens/calendar_connection_screen.h"
#include "features/calendar/screens/calendar_screen.h"
#include "features/calendar/state/calendar_connection.h"
#include "features/calendar/state/calendar_dates.h"
#include "framework/state/provider_scope.h"

#include <QImage>

#include <boost/json.hpp>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace qm;
using namespace qm::calendar;

// Dates are counted from the current week, so the demos fall around today whenever the benchmark
// runs. Hosts, boards and colours use the same ids as the demos: u1 and u2, b1 and b2.
CalendarPayload busyPayload()
{
    const QDate monday = startOfWeek(QDate::currentDate());
    boost::json::array demos;
    // 160 demos over 28 days put six on each of the first 20 days and five on each of the last
    // eight.
    for (int i = 0; i < 160; ++i) {
        // For i = 30 this gives day 2 at 11:30: 30 % 28 = 2, 8 + 30 % 9 = 11 and 30 % 4 * 15 = 30.
        // Demos on the same day are 28 apart in i, so they share the minutes but differ in the
        // hour, and at 45 minutes each they never overlap.
        const QDateTime start(monday.addDays(i % 28), QTime(8 + i % 9, (i % 4) * 15));
        // The start is composed in local time and written in UTC. Every eleventh demo is
        // cancelled, the hosts alternate, and every third demo belongs to board b2.
        demos.push_back({{"id", "d" + std::to_string(i)},
                         {"title", "Demo " + std::to_string(i)},
                         {"start_label", "Lun 3 feb · 10:00"},
                         {"start_at", start.toUTC().toString(Qt::ISODate).toStdString()},
                         {"duration_minutes", 45},
                         {"status", i % 11 == 0 ? "cancelled" : "scheduled"},
                         {"host", {{"id", i % 2 ? "u1" : "u2"}, {"name", i % 2 ? "Ana Torres" : "Bruno Díaz"}, {"email", "x@y.test"}}},
                         {"meet_link", "https://meet.example.com/x"},
                         {"html_link", "https://calendar.example.com/x"},
                         {"board_id", i % 3 ? "b1" : "b2"},
                         {"card_id", "k" + std::to_string(i)},
                         {"card_title", "Cliente número " + std::to_string(i)},
                         {"card_column", "Propuesta"},
                         {"card_labels", boost::json::array{{{"id", "l1"}, {"name", "Caliente"}, {"color", "#EB5A46"}}}}});
    }
    boost::json::object body{{"color_by", "board"},
                             {"colors", {{"b1", "#0079BF"}, {"b2", "#D29034"}}},
                             {"hosts", boost::json::array{{{"id", "u1"}, {"name", "Ana Torres"}, {"email", "a@x.test"}},
                                                          {{"id", "u2"}, {"name", "Bruno Díaz"}, {"email", "b@x.test"}}}},
                             {"boards", boost::json::array{{{"id", "b1"}, {"name", "Ventas"}}, {{"id", "b2"}, {"name", "Soporte"}}}},
                             {"demos", std::move(demos)}};
    return CalendarPayload::fromJson(body);
}

// Measures one view of the calendar. The payload, container and window are made once, before the
// loop; each iteration builds a new screen, paints it into an image and deletes it.
void firstFrame(benchmark::State& state, const QString& view)
{
    const CalendarPayload payload = busyPayload();
    std::vector<state::Override> overrides;
    // All three views get the same payload, because the screen starts in the week view and is
    // switched afterwards. Each query must equal the one the screen asks for, with today's date
    // and no filters, or the held value is not found.
    for (const QString& v : {viewWeek, viewMonth, viewAgenda})
        overrides.push_back(state::overrideWithValue(
            calendarProvider(CalendarQuery{std::nullopt, ymd(QDate::currentDate()), std::nullopt, std::nullopt, false, v,
                                           whoAll}),
            payload));
    state::Container container(std::move(overrides));
    // One shown window for the whole run: the page is measured, not the
    // creation of a top-level window.
    state::ProviderScope scope(&container);
    // Screens are created as children of this widget, which places them inside the scope and its
    // container.
    auto* host = new QWidget;
    scope.setChild(host);
    scope.resize(1000, 800);
    scope.show();
    // Delivers the pending show and resize events now, so that they do not fall into the first
    // measured iteration.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto* screen = new CalendarScreen(std::nullopt, {}, host);
        // The host has no layout, so the screen must be given its size by hand.
        screen->resize(host->size());
        screen->show();
        if (view != viewWeek)
            screen->setView(view);
        // The day is chosen after the switch to the month, so the measured frame includes what the
        // page shows for a chosen day.
        if (view == viewMonth)
            screen->selectDay(QDate::currentDate());
        // Control does not return to the event loop before the painting, so the rebuild is asked
        // for directly instead of being left to a later turn.
        screen->rebuildNow();
        QImage frame(screen->size(), QImage::Format_ARGB32_Premultiplied);
        screen->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        // The time is taken here, in seconds, so the check, the deletion and the event processing
        // below stay out of it.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // Read before the screen is deleted. A page still loading or with nothing to show would
        // paint quickly and give a flattering figure.
        const bool shown = screen->shown() != CalendarScreen::Shown::loading && screen->shown() != CalendarScreen::Shown::nothing;
        delete screen;
        QCoreApplication::processEvents();
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!shown) {
            state.SkipWithError("the page did not show its answer");
            break;
        }
    }
}

void BM_CalendarWeekFirstFrame(benchmark::State& state)
{
    firstFrame(state, viewWeek);
}
void BM_CalendarMonthFirstFrame(benchmark::State& state)
{
    firstFrame(state, viewMonth);
}
void BM_CalendarAgendaFirstFrame(benchmark::State& state)
{
    firstFrame(state, viewAgenda);
}
// Same steps as firstFrame, but for the connection page: there is one held value and no view to
// switch, and the run counts only if the page reports that it shows its state.
void BM_CalendarConnectionFirstFrame(benchmark::State& state)
{
    CalendarConnectionState linked;
    linked.configured = linked.connected = true;
    linked.googleEmail = QStringLiteral("ana@demo.test");
    linked.connectedAt = QDateTime::currentDateTime();
    state::Container container({state::overrideWithValue(calendarConnectionProvider, linked)});
    state::ProviderScope scope(&container);
    auto* host = new QWidget;
    scope.setChild(host);
    scope.resize(1000, 800);
    scope.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto* screen = new CalendarConnectionScreen(host);
        screen->resize(host->size());
        screen->show();
        screen->rebuildNow();
        QImage frame(screen->size(), QImage::Format_ARGB32_Premultiplied);
        screen->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const bool shown = screen->shown() == CalendarConnectionScreen::Shown::state;
        // Deleted in every iteration, so the host does not collect old screens that would be laid
        // out and painted along with later ones.
        delete screen;
        QCoreApplication::processEvents();
        if (!shown) {
            state.SkipWithError("the page did not show its state");
            break;
        }
    }
}

// UseManualTime makes the library report what SetIterationTime was given. Without it the whole
// loop body would count, clean-up included.
BENCHMARK(BM_CalendarWeekFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CalendarMonthFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CalendarAgendaFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CalendarConnectionFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
