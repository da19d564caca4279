#include "board_answer.h"

#include <QJsonDocument>

#include <boost/json/monotonic_resource.hpp>

// The raw JSON parse alone: what any reading costs at least.
static void BM_RawJsonParse(benchmark::State& state)
{
    const std::string& bytes = answer2000();
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::json::parse(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);

// The raw parse into one monotonic arena, as the HTTP client parses answers.
static void BM_RawJsonParseArena(benchmark::State& state)
{
    const std::string& bytes = answer2000();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            boost::json::parse(bytes, boost::json::make_shared_resource<boost::json::monotonic_resource>()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RawJsonParseArena)->Unit(benchmark::kMillisecond);

// Parse plus reading into records (board_answer.h).
BENCHMARK(BM_ParseAndReadBoard)->Unit(benchmark::kMillisecond);

// The same through the arena: what reading a board answer costs the client.
static void BM_ParseAndReadBoardArena(benchmark::State& state)
{
    const std::string& bytes = answer2000();
    for (auto _ : state) {
        const auto value =
            boost::json::parse(bytes, boost::json::make_shared_resource<boost::json::monotonic_resource>());
        benchmark::DoNotOptimize(qm::Board::fromJson(value.as_object()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseAndReadBoardArena)->Unit(benchmark::kMillisecond);

// Reading into records alone, from a value parsed once.
static void BM_ReadBoardRecords(benchmark::State& state)
{
    const auto value = boost::json::parse(answer2000());
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::Board::fromJson(value.as_object()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer2000().size()));
}
BENCHMARK(BM_ReadBoardRecords)->Unit(benchmark::kMillisecond);

// Qt's own JSON parse on the same bytes, for reference.
static void BM_QJsonDocumentParse(benchmark::State& state)
{
    const QByteArray bytes = QByteArray::fromStdString(answer2000());
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);

// Moving one card between two columns of a board of N cards: rebuilds one
// chunk of each of the two columns' card lists, their indexes of chunks and
// the column-handle list, so it grows with the two columns' numbers of
// chunks and the column count, never with the cards' contents.
static void BM_MoveOneCard(benchmark::State& state)
{
    const auto cards = static_cast<int>(state.range(0));
    const auto value = boost::json::parse(boardAnswer(8, cards));
    const qm::Board board = qm::Board::fromJson(value.as_object());
    for (auto _ : state) {
        const qm::BoardColumn& from = board->columns[1];
        const qm::BoardColumn& to = board->columns[5];
        qm::CardList fromCards = from->cards;
        const qm::Card moved = fromCards.takeAt(0);
        qm::CardList toCards = to->cards;
        toCards.prepend(moved.withColumnId(to->id).withPosition(0));
        benchmark::DoNotOptimize(board.withColumn(1, from.withCards(std::move(fromCards))).withColumn(5, to.withCards(std::move(toCards))));
    }
}
BENCHMARK(BM_MoveOneCard)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
