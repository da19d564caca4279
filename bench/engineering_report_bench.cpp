// The engineering report page of a board with 40 people, the four team
// blocks and five labels, offscreen: from the parsed report to the first
// painted frame of the page, and the same for one person's page with 60
// cards in its buckets, 12 delayed cards and a year of weekly throughput.
// A page opens within one frame (16 ms).
#include "offscreen_main.h"

#include "features/reports/screens/engineering_report_screen.h"
#include "features/reports/screens/engineering_user_detail_screen.h"

#include <QImage>

#include <boost/json.hpp>

#include <string>

namespace {

namespace json = boost::json;

// The report goes through fromJson from the same kind of object a parsed answer gives, so the page
// gets a record filled by the real reader. It is built once, before the timed loop, and its cost
// is in no result.
qm::EngineeringReport bigReport()
{
    json::array stats, labels;
    // The remainders give the rows varied values, zeros among them. Every seventh person has a
    // null cumplimiento_pct (i = 0, 7, 14, 21, 28 and 35, six of the 40), so rows without a
    // percentage are painted too.
    for (int i = 0; i < 40; ++i)
        stats.push_back({{"user", {{"id", "u" + std::to_string(i)}, {"name", "Persona " + std::to_string(i)},
                                   {"email", "p" + std::to_string(i) + "@demo.test"}}},
                         {"in_progress", i % 5}, {"in_qa", i % 3}, {"completed", i}, {"delayed", i % 4},
                         {"estimated_hours", 12.5 + i}, {"actual_hours", 10.25 + i},
                         {"cumplimiento_pct", i % 7 == 0 ? json::value(nullptr) : json::value(84.5)}});
    for (int i = 0; i < 5; ++i)
        labels.push_back({{"id", "l" + std::to_string(i)}, {"name", "Etiqueta " + std::to_string(i)}, {"color", "#61BD4F"}});
    const json::object report{{"range", {{"start", "2025-03-03T00:00:00Z"}, {"end", "2025-04-02T23:59:59Z"}}},
                              {"labels", labels},
                              {"stats", stats},
                              {"team_cumplimiento", {{"cumplimiento_pct", 84.5}, {"cumplimiento_cards", 30},
                                                     {"cumplimiento_est", 120.0}, {"cumplimiento_act", 140.5}}},
                              {"hot_codes_backlog", 7},
                              {"jira_flow", {{"opened", 40}, {"closed", 31}, {"ratio", 77.5}}},
                              {"demo_returns", {{"reached", 20}, {"returned", 3}, {"ratio", 15.0}}}};
    return qm::EngineeringReport::fromJson(report);
}

// The person's id u3 is the one the page is opened with in BM_EngineeringPersonFirstFrame; keep
// the two the same.
qm::EngineeringUserDetail bigDetail()
{
    // The prefix keeps card ids distinct across the lists: cards(10, "a") gives a0 to a9,
    // cards(12, "g") gives g0 to g11.
    const auto cards = [](int n, const std::string& prefix) {
        json::array out;
        for (int i = 0; i < n; ++i)
            out.push_back({{"id", prefix + std::to_string(i)}, {"title", "Tarjeta " + prefix + std::to_string(i)},
                           {"estimation", 4.0}, {"actual_hours", 5.5}, {"overage", 1.5},
                           {"completed_at", "2025-03-10T15:00:00Z"}, {"parent_title", "Proyecto"},
                           {"assignees", json::array{"Carla Méndez", "Elena Gómez"}}});
        return out;
    };
    json::array series;
    // The count cycles through 0 to 5, so the series holds empty weeks as well as full ones; the
    // last entry, w = 51, has 3.
    for (int w = 0; w < 52; ++w)
        series.push_back({{"week_start", "2025-03-03"}, {"count", w % 6}});
    // Six buckets of ten cards make the 60, and the 12 delayed cards are a separate list with ids
    // of their own, not a selection from the buckets.
    const json::object detail{{"user", {{"id", "u3"}, {"name", "Carla Méndez"}, {"email", "carla@demo.test"}}},
                              {"range", {{"start", "2025-03-03"}, {"end", "2025-04-02"}}},
                              {"is_qa", true},
                              {"summary", {{"total_actual_hours", 120.5}, {"total_estimated_hours", 100.0},
                                           {"completed_in_range_count", 12}, {"activity_count", 30},
                                           {"concurrent_overlap_hours", 4.5}, {"cumplimiento_pct", 84.5},
                                           {"cumplimiento_cards", 10}}},
                              {"buckets", {{"in_progress", cards(10, "a")}, {"on_hold", cards(10, "b")},
                                           {"in_qa", cards(10, "c")}, {"completed", cards(10, "d")},
                                           {"completed_earlier", cards(10, "e")}, {"other", cards(10, "f")}}},
                              {"delayed_cards", cards(12, "g")},
                              {"throughput_series", series}};
    return qm::EngineeringUserDetail::fromJson(detail);
}

// Page appears only in the return type the callback must have, so it can't be deduced and each
// caller names it. `show` must return a new page with the given widget as its parent and its data
// already set; this function sizes, paints and deletes it.
template <typename Page, typename Show>
void firstFrame(benchmark::State& state, Show show)
{
    // One shown window for the whole run: the page is measured, not the
    // creation of a top-level window.
    QWidget host;
    host.resize(1000, 800);
    host.show();
    // Handles the events that showing the window queued, so that they don't fall into the first
    // timed iteration.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        Page* page = show(&host);
        // The host has no layout, so nothing else would give the page the window's 1000 x 800.
        page->resize(host.size());
        // A child created under a parent that is already visible stays hidden until it is shown
        // explicitly.
        page->show();
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
        // render() paints into the image before it returns, so the frame is complete without a
        // turn of the event loop, and the time covers creating, filling, laying out and painting
        // the page.
        page->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        // Deleting the page is left out of the time. It also takes the page out of the host, so
        // pages don't pile up there from one iteration to the next.
        state.PauseTiming();
        delete page;
        state.ResumeTiming();
    }
}

void BM_EngineeringReportFirstFrame(benchmark::State& state)
{
    const qm::EngineeringReport report = bigReport();
    // Capturing by reference is enough: firstFrame calls the lambda only while it runs, and the
    // report outlives that call.
    firstFrame<qm::reports::EngineeringReportScreen>(state, [&report](QWidget* host) {
        auto* page = new qm::reports::EngineeringReportScreen(QStringLiteral("b1"), host);
        // The data is set before firstFrame resizes and shows the page, so filling it counts
        // towards the measured time.
        page->showReport(report);
        return page;
    });
}
BENCHMARK(BM_EngineeringReportFirstFrame)->Unit(benchmark::kMillisecond);

void BM_EngineeringPersonFirstFrame(benchmark::State& state)
{
    const qm::EngineeringUserDetail detail = bigDetail();
    firstFrame<qm::reports::EngineeringUserDetailScreen>(state, [&detail](QWidget* host) {
        auto* page = new qm::reports::EngineeringUserDetailScreen(QStringLiteral("b1"), QStringLiteral("u3"), std::nullopt,
                                                                  std::nullopt, {}, host);
        // As with the report, the ready record is handed straight to the page, so reading the JSON
        // is not measured.
        page->showDetail(detail);
        return page;
    });
}
BENCHMARK(BM_EngineeringPersonFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

// The BENCHMARK lines register their functions during static initialisation, before main runs, so
// nothing has to be listed here.
int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
