// Builds a column of 500 cards offscreen and scrolls it from end to end:
// the time per full scroll, and how many tile widgets are alive meanwhile.
#include "features/boards/widgets/board_column.h"
#include "features/boards/widgets/card_list_view.h"

#include "offscreen_main.h"

#include <QScrollBar>

namespace {

QList<qm::Card> manyCards(int n)
{
    QList<qm::Card> cards;
    for (int i = 0; i < n; ++i) {
        qm::CardData d;
        d.id = QString::number(i);
        d.title = QStringLiteral("Lead %1 con un título de dos líneas para medir el ajuste de texto").arg(i);
        d.estimation = (i % 5) * 1.5;
        d.labels = {qm::Label{"l", "Urgente", "#e53935"}};
        d.assignedUsers = {qm::User{"u", "Ana López", "ana@x.test", {}}};
        // Cards 0, 3, ... 498 carry a message, 167 of 500, so the tiles differ in content along
        // the column.
        if (i % 3 == 0)
            d.lastWhatsappText = QStringLiteral("hola, ¿cuál es el precio?");
        // Every fourth card is overdue, 125 of 500; the others have no status at all.
        d.stageSlaStatus = (i % 4 == 0) ? std::optional<QString>("overdue") : std::nullopt;
        cards << qm::Card(d, i);
    }
    return cards;
}

void BM_Column500BuildAndScroll(benchmark::State& state)
{
    const QList<qm::Card> cards = manyCards(500);
    qm::BoardColumnData cd;
    cd.id = "c1";
    cd.name = "Nuevo";
    cd.cards = cards;
    qm::boards::BoardColumnInputs in;
    in.boardId = "b1";
    in.column = qm::BoardColumn(cd);
    in.cards = cards;
    in.columns = {in.column};
    in.canEdit = true;
    // Kept across the passes, so the counter reports the highest number seen in the whole run.
    int maxAlive = 0;
    for (auto _ : state) {
        // Created inside the loop, so building and destroying the column count in each pass.
        qm::boards::BoardColumnWidget column;
        column.resize(300, 900);
        column.show();
        column.setInputs(in, {});
        QScrollBar* bar = column.list()->verticalScrollBar();
        // The maximum is read again at each step, so the loop follows a range that changes while
        // scrolling. It stops at the last multiple of 120 within it: 960 for a maximum of 1000.
        for (int v = 0; v <= bar->maximum(); v += 120) {
            bar->setValue(v);
            QImage frame(column.size(), QImage::Format_ARGB32_Premultiplied);
            column.render(&frame);
            // Counted after the painting, when the tiles for this position are in use.
            maxAlive = std::max(maxAlive, column.list()->tilesAlive());
        }
        benchmark::DoNotOptimize(bar->value());
    }
    state.counters["tiles_alive_max"] = maxAlive;
}
BENCHMARK(BM_Column500BuildAndScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
