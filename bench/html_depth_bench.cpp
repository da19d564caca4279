// A mail of deeply nested markup, cleaned and shown in the mail body view
// (its text laid out), beside a flat mail of the same size and words shown
// the same way in the same run (counter "x_flat": how many times the flat
// mail's time). Qt's text layout took twice as long for every further level
// of nested tables (22 levels in 331 bytes held the window for about 100 s),
// and time growing with the square of the depth for other elements; the
// parser flattens what nests too deep, so the goal is a small constant
// "x_flat" for any depth (the first row is the 331-byte mail itself). Times
// are the thread's processor time, so a busy machine does not skew them.
#include "offscreen_main.h"

#include "features/email/mail_html.h"
#include "features/email/widgets/mail_body_view.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// The time this thread spent on the work (the machine may be busy with
// other work, which wall time would count), in milliseconds.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double showMs(const QString& html)
{
    const double start = threadMs();
    qm::MailBodyView view;
    view.resize(640, 480);
    view.showHtml(qm::safeEmailHtml(html), Qt::black, false);
    benchmark::DoNotOptimize(view.document()->size());
    return threadMs() - start;
}

// `copies` runs of markup nested `levels` deep, a word at every level.
QString nestedMail(const QString& open, const QString& close, int levels, int copies)
{
    QString one;
    for (int i = 0; i < levels; ++i)
        one += open.contains(QLatin1String("%1")) ? open.arg(i) : open;
    one += QStringLiteral("fin");
    for (int i = 0; i < levels; ++i)
        one += close;
    return one.repeated(copies);
}

// Paragraphs of words, as long as `size`.
QString flatMail(qsizetype size)
{
    QString out;
    for (int i = 0; out.size() < size; ++i)
        out += QStringLiteral("<p>w%1 palabra</p>").arg(i);
    return out;
}

void BM_NestedMail(benchmark::State& state, const char* open, const char* close)
{
    const QString html =
        nestedMail(QString::fromLatin1(open), QString::fromLatin1(close), int(state.range(0)), int(state.range(1)));
    const QString flat = flatMail(html.size());
    std::vector<double> flatRuns;
    for (int i = 0; i < 5; ++i)
        flatRuns.push_back(showMs(flat));
    std::sort(flatRuns.begin(), flatRuns.end());
    const double flatMs = flatRuns[flatRuns.size() / 2];
    double total = 0;
    for (auto _ : state)
        total += showMs(html);
    state.counters["bytes"] = double(html.size());
    state.counters["flat_ms"] = flatMs;
    state.counters["x_flat"] = total / double(state.iterations()) / flatMs;
}
BENCHMARK_CAPTURE(BM_NestedMail, tables_left_open, "<table><tr><td>", "")->Args({22, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NestedMail, tables, "<table><tr><td>", "</td></tr></table>")
    ->Args({5, 40})
    ->Args({6, 40})
    ->Args({22, 40})
    ->Args({300, 4})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NestedMail, cells, "<table><tr><td>w%1</td><td>", "</td></tr></table>")
    ->Args({22, 40})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NestedMail, lists, "<ul><li>w%1</li><li>", "</li></ul>")
    ->Args({100, 10})
    ->Args({900, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NestedMail, quotes, "<blockquote>w%1 ", "</blockquote>")
    ->Args({900, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NestedMail, blocks, "<div><p>w%1</p>", "</div>")
    ->Args({900, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
