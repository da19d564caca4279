#include "features/boards/state/board_moves.h"

#include <benchmark/benchmark.h>

// A board of six columns sharing `cards` cards, numbered in order.
static qm::Board largeBoard(int cards)
{
    constexpr int kColumns = 6;
    QList<QList<qm::Card>> lists(kColumns);
    for (int i = 0; i < cards; ++i) {
        qm::CardData d;
        d.id = QStringLiteral("k-%1").arg(i);
        d.title = QStringLiteral("Tarjeta %1").arg(i);
        d.columnId = QStringLiteral("c-%1").arg(i % kColumns);
        const qint64 position = lists[i % kColumns].size();
        lists[i % kColumns].append(qm::Card(std::move(d), position));
    }
    qm::BoardData b;
    b.id = QStringLiteral("b-large");
    for (int c = 0; c < kColumns; ++c) {
        qm::BoardColumnData column;
        column.id = QStringLiteral("c-%1").arg(c);
        column.position = c;
        column.cards = lists[c];
        b.columns.append(qm::BoardColumn(std::move(column)));
    }
    return qm::Board(std::move(b));
}

// One drop of a card from the middle of a column into the middle of
// another: the optimistic board the user sees at once.
static void BM_OptimisticCardMove(benchmark::State& state)
{
    const qm::Board board = largeBoard(int(state.range(0)));
    const qsizetype middle = board->columns.first()->cards.size() / 2;
    const QString card = board->columns.first()->cards.at(middle)->id;
    const QString source = board->columns.first()->id;
    const std::optional<QString> target = board->columns.at(3)->id;
    for (auto _ : state) {
        auto moved = qm::withCardMoved(board, source, card, middle, target);
        benchmark::DoNotOptimize(moved);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OptimisticCardMove)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond);

