/*
 * Fills a container with 2,000 keyed values, then times reads that walk the keys round and round,
 * so no timed read is the first for its key.
 */
#include "framework/state/providers.h"

#include <benchmark/benchmark.h>

namespace {

using qm::state::Container;
using qm::state::ProviderFamily;
using qm::state::Ref;

inline const ProviderFamily<int, QString> cardCountProvider{
    "cardCountProvider", [](Ref&, const QString& boardId) { return static_cast<int>(boardId.size()); }};

// Reading one cached family member while the container holds 2,000 of them.
void BM_ReadCachedFamilyMember(benchmark::State& state)
{
    Container container;
    QStringList keys;
    for (int i = 0; i < 2000; ++i) {
        keys << QStringLiteral("board-%1").arg(i);
        container.read(cardCountProvider(keys.back()));
    }
    int i = 0;
    for (auto _ : state) {
        // Building the member from its key is timed along with the read.
        benchmark::DoNotOptimize(container.read(cardCountProvider(keys[i])));
        i = (i + 1) % 2000;
    }
}
BENCHMARK(BM_ReadCachedFamilyMember);

} // namespace
