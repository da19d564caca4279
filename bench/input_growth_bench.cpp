// Every text function that reads what others wrote must run in time that grows
// with its input's length, not faster. Each is measured at 1x, 10x and 100x of
// a hostile input (a run of spans, blanks, brackets, nested elements, end
// tags that close nothing), and Google Benchmark fits the growth: the goal is
// O(N) for every row (a function that went quadratic shows as O(N^2), and its
// 100x time as ~10000x its 1x).
#include "offscreen_main.h"

#include "core/models/email_text.h"
#include "features/email/mail_html.h"
#include "features/whatsapp/widgets/whatsapp_text_format.h"
#include "framework/richtext/linkify.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <string>

namespace {

struct Case {
    const char* name;
    QString unit;                               // the input at 1x is this repeated `base` times
    int base;
    std::function<void(const QString&)> run;
};

// A chat text laid out the way a bubble lays it out.
void layOutChatText(const QString& text)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    qm::insertWhatsappSpans(cursor, qm::buildWhatsappSpans(text), QTextCharFormat(), QTextCharFormat());
    doc.setTextWidth(320);
    benchmark::DoNotOptimize(doc.idealWidth());
}

void runCase(benchmark::State& state, const Case& c)
{
    const QString input = c.unit.repeated(c.base * state.range(0));
    for (auto _ : state)
        c.run(input);
    state.SetComplexityN(state.range(0));
}

void registerCases()
{
    const QString nbsp(1, QChar(0x00A0));
    const Case cases[] = {
        {"formatter: spans", QStringLiteral("*b* _i_ "), 8, layOutChatText},
        {"formatter: open marks", QStringLiteral("*a _b ~c `d "), 8, layOutChatText},
        {"name: blanks then <>", nbsp, 40,
         [](const QString& s) { benchmark::DoNotOptimize(qm::displayNameOf(s + QStringLiteral("<>"))); }},
        {"name: brackets never closed", QStringLiteral("a <"), 40,
         [](const QString& s) { benchmark::DoNotOptimize(qm::displayNameOf(s)); }},
        {"address: brackets never closed", QStringLiteral("<x"), 40,
         [](const QString& s) { benchmark::DoNotOptimize(qm::emailOf(s)); }},
        {"cleaner: spans", QStringLiteral("<span style=\"color:red\">x</span> "), 40,
         [](const QString& s) { benchmark::DoNotOptimize(qm::safeEmailHtml(s)); }},
        {"cleaner: nested", QStringLiteral("<div><b>"), 5,
         [](const QString& s) { benchmark::DoNotOptimize(qm::safeEmailHtml(s)); }},
        {"cleaner: stray end tags", QStringLiteral("<b></x>"), 40,
         [](const QString& s) { benchmark::DoNotOptimize(qm::safeEmailHtml(s)); }},
        {"cleaner: stray end tags, deep", QStringLiteral("</x>"), 40,
         [](const QString& s) {
             benchmark::DoNotOptimize(qm::safeEmailHtml(QStringLiteral("<b>").repeated(990) + s));
         }},
        {"linkify: addresses", QStringLiteral("<b>x</b> https://a.test/p, "), 20,
         [](const QString& s) { benchmark::DoNotOptimize(qm::richtext::linkifyHtml(s)); }},
        {"linkify: a run of dots", QStringLiteral(".."), 60,
         [](const QString& s) {
             benchmark::DoNotOptimize(
                 qm::richtext::linkifyHtml(QStringLiteral("https://a.test/") + s + QStringLiteral("x")));
         }},
    };
    for (const Case& c : cases)
        benchmark::RegisterBenchmark((std::string("BM_InputGrowth/") + c.name).c_str(),
                                     [c](benchmark::State& state) { runCase(state, c); })
            ->Arg(1)
            ->Arg(10)
            ->Arg(100)
            ->Complexity(benchmark::oN)
            ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv)
{
    registerCases();
    return runOffscreenBenchmarks(argc, argv);
}
