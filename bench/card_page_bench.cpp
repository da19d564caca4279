// The card page of a card with 200 comments, 50 subtasks and 100 stays in its
// history, offscreen: from the fetched body to the first painted frame of the
// page, beside the read of the same body into a card (counter "x_parse"). The
// goal is a first frame within one 60 Hz frame (16 ms), and at most a third
// of BM_OpenBoardPage/1280 measured in the same run: the page builds what the
// first frame shows, the rest follows in later turns of the event loop.
#include "offscreen_main.h"

#include "features/cards/screens/card_detail_screen.h"

#include <QImage>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The text is built on the first call and kept in a static, so later calls cost nothing and the
// returned reference stays valid. It is serialised text rather than a JSON value, so that readers
// pay for the parse as well.
const std::string& bigCardAnswer()
{
    static const std::string text = [] {
        boost::json::array comments, children, history;
        // Every third comment is public, 67 of the 200; the rest are internal.
        for (int i = 0; i < 200; ++i)
            comments.push_back({{"id", "m" + std::to_string(i)},
                                {"body", "<p>Comentario número " + std::to_string(i) + " con <b>negrita</b> y un enlace "
                                         "<a href=\"https://example.com\">aquí</a>.</p>"},
                                {"author_name", "Ana Torres"},
                                {"author_user_id", "u1"},
                                {"visibility", i % 3 == 0 ? "public" : "internal"},
                                {"can_be_public", true},
                                {"created_at", "2026-01-02T10:00:00Z"},
                                {"updated_at", "2026-01-02T10:00:00Z"}});
        // Ids run from k1000 to k1049, so no subtask shares the id k1 of the card itself.
        for (int i = 0; i < 50; ++i)
            children.push_back({{"id", "k" + std::to_string(1000 + i)},
                                {"title", "Subtarea " + std::to_string(i)},
                                {"estimation", 2.5},
                                {"column_id", "c1"},
                                {"column_name", "Nuevos"},
                                {"column_closure", false},
                                {"assigned_users", boost::json::array{{{"id", "u1"}, {"name", "Ana"}, {"email", "a@x"}}}},
                                {"labels", boost::json::array{}},
                                {"working_hours", 1.5},
                                {"position", i},
                                {"is_on_hold", false},
                                {"created_at", "2026-01-02T10:00:00Z"}});
        // Only the first stay has a null exit time, as a stay that is still open; the other 99 are
        // closed. The column names repeat after six.
        for (int i = 0; i < 100; ++i)
            history.push_back({{"id", "s" + std::to_string(i)},
                               {"column_name", "Columna " + std::to_string(i % 6)},
                               {"entered_at", "2026-01-02T10:00:00Z"},
                               {"exited_at", i == 0 ? boost::json::value(nullptr) : boost::json::value("2026-01-03T10:00:00Z")},
                               {"is_on_hold", false},
                               {"working_hours", 8.0},
                               {"calendar_hours", 24.0},
                               {"moved_by_user_name", "Ana Torres"}});
        // The three large arrays are moved into the card and are empty or unspecified afterwards,
        // so they must not be used below.
        boost::json::object card{{"id", "k1"},
                                 {"title", "Una tarjeta grande"},
                                 {"description", "<p>Descripción con <i>formato</i>.</p>"},
                                 {"column_id", "c1"},
                                 {"board_id", "b1"},
                                 {"estimation", 14.0},
                                 {"due_date", "2026-02-01"},
                                 {"labels", boost::json::array{{{"id", "l1"}, {"name", "Urgente"}, {"color", "#EB5A46"}}}},
                                 {"assigned_users", boost::json::array{{{"id", "u1"}, {"name", "Ana"}, {"email", "a@x"}}}},
                                 {"child_cards", std::move(children)},
                                 {"movement_history", std::move(history)},
                                 {"comments", std::move(comments)},
                                 {"created_at", "2026-01-01T10:00:00Z"},
                                 {"updated_at", "2026-01-05T10:00:00Z"}};
        return boost::json::serialize(card);
    }();
    return text;
}

// The parsed value is a temporary that lives until the end of this statement, long enough for
// fromJson to read from it.
qm::Card readCard()
{
    return qm::Card::fromJson(boost::json::parse(bigCardAnswer()).as_object());
}

// The read is timed nine times on the first call and the median kept: after sorting, index 9 / 2 =
// 4 is the middle one. A single slow run therefore does not shift the figure, and later calls
// return the same number.
double parseMs()
{
    static const double ms = [] {
        std::vector<double> runs;
        for (int i = 0; i < 9; ++i) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(readCard());
            runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }();
    return ms;
}

// Parse and read together, the same work that parseMs times for the counters.
void BM_ReadCardAnswer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readCard());
}
BENCHMARK(BM_ReadCardAnswer)->Unit(benchmark::kMillisecond);

void BM_CardPageFirstFrame(benchmark::State& state)
{
    // Card and board are read once, outside the loop, so the page's own time contains no parsing.
    // The board has the id b1 and the column c1 that the card refers to.
    const qm::Card card = readCard();
    const qm::Board board = qm::Board::fromJson(boost::json::parse(
        R"({"id":"b1","name":"Ventas","user_role":"editor","columns":[{"id":"c1","name":"Nuevos","position":0}]})").as_object());
    // One shown window for the whole run: the page is measured, not the
    // creation of a top-level window.
    QWidget host;
    host.resize(1000, 800);
    host.show();
    QCoreApplication::processEvents();
    // The page is also timed by hand in milliseconds, because the ratio below needs the mean frame
    // time inside this function.
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto* view = new qm::cards::CardDetailView(nullptr, {}, &host);
        // Size and content are set before the view is shown, so the first frame is painted at its
        // final size with the card in place.
        view->resize(host.size());
        view->setState(card, board);
        view->show();
        QImage frame(view->size(), QImage::Format_ARGB32_Premultiplied);
        // Paints at once into the image. No turn of the event loop runs between creation and this
        // call, so work the page leaves for later turns is not in the figure.
        view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Deleting a page of this size takes time of its own, so the benchmark's clock is stopped
        // for it; the sum in total was already closed above. The view must go in each iteration,
        // or the host would gather one more child every time.
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
    state.counters["parse_ms"] = parseMs();
    // Mean frame time divided by the median read time. With 120 ms over 10 iterations and a read
    // of 4 ms, this is 120 / 10 / 4 = 3, a first frame costing three reads.
    state.counters["x_parse"] = total / double(state.iterations()) / parseMs();
}
BENCHMARK(BM_CardPageFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
