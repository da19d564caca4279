// The knowledge pages offscreen, from a held value to the first painted
// frame: a board's knowledge base of 60 entries with tags, and the retrieval
// test laid over it. Each should open within one frame (16 ms).
#include "offscreen_main.h"

#include "features/knowledge/screens/knowledge_entries_screen.h"
#include "features/knowledge/screens/knowledge_search_screen.h"
#include "features/knowledge/state/knowledge_provider.h"
#include "framework/state/provider_scope.h"

#include <QCoreApplication>
#include <QImage>

#include <functional>

namespace {

using namespace qm;
using namespace qm::knowledge;

// The board's entries as the server would give them, without a server.
class HeldEntries : public KnowledgeEntriesNotifier {
public:
    // The id must match the key of the provider that the benchmarks override, which is also b1.
    HeldEntries() : KnowledgeEntriesNotifier(QStringLiteral("b1")) {}
    // The coroutine awaits nothing, and a QCoro task starts running when called, so the list is
    // complete as soon as the call returns.
    QCoro::Task<QList<KnowledgeEntry>> build() override
    {
        QList<KnowledgeEntry> out;
        for (int i = 0; i < 60; ++i) {
            KnowledgeEntry e;
            e.id = QStringLiteral("ke%1").arg(i);
            e.title = QStringLiteral("Pregunta frecuente número %1 sobre planes y soporte").arg(i);
            e.bodyMarkdown = QStringLiteral("Respuesta %1").arg(i);
            // Two tags are common to every entry and the third takes one of seven values, tema 0
            // to tema 6.
            e.tags = {QStringLiteral("soporte"), QStringLiteral("precios"), QStringLiteral("tema %1").arg(i % 7)};
            e.chunkCount = i % 5;
            // Every fourth entry keeps the default indexedAt, 15 of the 60. The others get a day
            // from 1 to 28, which is valid in any month; i = 59 gives day 4.
            if (i % 4)
                e.indexedAt = QDateTime(QDate(2026, 12, 1 + i % 28), QTime(10, 0), Qt::UTC);
            out << e;
        }
        co_return out;
    }
};

// `open` must put its page into the scope and return it with its content built, since the frame is
// rendered straight afterwards with no turn of the event loop between.
void firstFrame(benchmark::State& state, const std::function<QWidget*(state::ProviderScope&)>& open)
{
    // Declared before the scope, which holds a pointer to it, so that it is destroyed after the
    // scope.
    state::Container c({state::overrideWith(knowledgeEntriesProvider(QStringLiteral("b1")),
                                            [] { return std::make_unique<HeldEntries>(); })});
    // Held until the function ends, so the entries still have a listener between iterations, when
    // no page is in the scope.
    auto keep = c.listen(knowledgeEntriesProvider(QStringLiteral("b1")), [](const auto&, const auto&) {});
    state::ProviderScope scope(&c);
    scope.resize(1000, 800);
    scope.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QWidget* shown = open(scope);
        QImage frame(scope.size(), QImage::Format_ARGB32_Premultiplied);
        scope.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::DoNotOptimize(shown);
        // Removing the page is not timed, and the next iteration starts with a scope that has no
        // child.
        state.PauseTiming();
        scope.setChild(nullptr);  // the page goes on the next turn of the loop
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

KnowledgeEntriesScreen* entriesPage(state::ProviderScope& scope)
{
    auto* page = new KnowledgeEntriesScreen(QStringLiteral("b1"));
    scope.setChild(page);
    // Builds the content now instead of on a later turn of the loop; the page is already in the
    // scope by then, having been given only a board id and no container.
    page->rebuildNow();
    return page;
}

void BM_KnowledgeEntriesPageFirstFrame(benchmark::State& state)
{
    firstFrame(state, [](state::ProviderScope& scope) { return entriesPage(scope); });
}
BENCHMARK(BM_KnowledgeEntriesPageFirstFrame)->Unit(benchmark::kMillisecond);

// The search laid over a page that is already shown.
void BM_KnowledgeSearchPageFirstFrame(benchmark::State& state)
{
    // The set-up is separate from firstFrame because here the entries page must stay in place
    // through all iterations.
    state::Container c({state::overrideWith(knowledgeEntriesProvider(QStringLiteral("b1")),
                                            [] { return std::make_unique<HeldEntries>(); })});
    state::ProviderScope scope(&c);
    scope.resize(1000, 800);
    // The page below is built and shown before the loop, so only opening the search and painting
    // are timed.
    KnowledgeEntriesScreen* page = entriesPage(scope);
    scope.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        KnowledgeSearchScreen* search = page->openSearch();
        QImage frame(scope.size(), QImage::Format_ARGB32_Premultiplied);
        // Renders the whole scope rather than the search alone, so the frame includes whatever of
        // the page below still shows.
        scope.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        // Closed and its events handled off the clock, so that the next search opens over the
        // entries page again and not over the previous search.
        search->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KnowledgeSearchPageFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
