#pragma once

// The loop of the page benchmarks: a new page in a shown scope over held
// values, from its making to its first painted frame; the page goes on the
// loop's next turn, outside the measured time.

#include <benchmark/benchmark.h>

#include "framework/state/consumer_widget.h"
#include "framework/state/provider_scope.h"

#include <QCoreApplication>
#include <QImage>

#include <functional>

namespace qm::bench {

// `shown`, when given, counts what the page shows: a page whose first look
// came before its held value is built again, as its next turn would, and the
// count is reported as "rows".
inline void measureFirstFrames(benchmark::State& state, state::Container& container,
                               const std::function<state::ConsumerWidget*()>& make,
                               const std::function<int(state::ConsumerWidget*)>& shown = {})
{
    state::ProviderScope scope(&container);
    scope.resize(1000, 800);
    scope.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state::ConsumerWidget* page = make();
        scope.setChild(page);
        page->rebuildNow();
        if (shown) {
            if (shown(page) == 0)
                page->rebuildNow();
            state.counters["rows"] = shown(page);
        }
        QImage frame(scope.size(), QImage::Format_ARGB32_Premultiplied);
        scope.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        scope.setChild(nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace qm::bench
