// The board page of a 2,000-card board of 8 columns (and of an 8,000-card
// one), offscreen: opening it from the already read board to its first
// painted frame, one card drop through the notifier's optimistic change to
// the repainted page, and a filter set to the repainted page. The raw JSON
// parse of the same 2,000-card answer runs in this program too, so that the
// figures sit side by side; each page benchmark also reports its time as a
// multiple of that parse ("x_parse").
#include "board_answer.h"
#include "offscreen_main.h"
#include "resident_memory.h"

#include "core/api_client.h"
#include "core/api_providers.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/widgets/card_list_view.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/card_filter_provider.h"
#include "features/boards/screens/board_detail_screen.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The board of `cards` cards in 8 columns, read once.
const qm::Board& boardOf(int cards)
{
    static std::map<int, qm::Board> boards;
    auto it = boards.find(cards);
    if (it == boards.end()) {
        // Read as the program reads an answer, so that what the page holds
        // afterwards is what the program would hold.
        bool parsed = false;
        const boost::json::value answer = qm::parseJsonBody(
            QByteArray::fromStdString(cards == 2000 ? answer2000() : boardAnswer(8, cards)), &parsed);
        it = boards.emplace(cards, qm::Board::fromJson(answer.as_object())).first;
    }
    return it->second;
}

const qm::Board& board2000()
{
    return boardOf(2000);
}

// The median time of the raw parse of the 2,000-card answer, in
// milliseconds, taken when a benchmark reports (the machine's load then).
double parseMs()
{
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(boost::json::parse(answer2000()));
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void reportAgainstParse(benchmark::State& state, double totalMs)
{
    const double parse = parseMs();
    state.counters["parse_ms"] = parse;
    state.counters["x_parse"] = totalMs / double(state.iterations()) / parse;
}

void paintFrame(QWidget& widget)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Answers every request on a loopback port with 200 and an empty object: a
// server that accepts every move.
class AcceptingServer : public QObject {
public:
    AcceptingServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    int answered() const { return answered_; }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        const qsizetype headersEnd = pending.indexOf("\r\n\r\n");
        if (headersEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : pending.left(headersEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (pending.size() < headersEnd + 4 + length)
            return;
        buffers_.remove(socket);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                      "Connection: close\r\n\r\n{}");
        socket->disconnectFromHost();
        ++answered_;
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    int answered_ = 0;
};

// The board notifier holding an already read board instead of fetching it.
class ReadBoardNotifier : public qm::BoardDetailNotifier {
public:
    explicit ReadBoardNotifier(int cards = 2000) : BoardDetailNotifier(boardOf(cards)->id), cards_(cards) {}
    QCoro::Task<qm::Board> build() override { co_return boardOf(cards_); }

private:
    int cards_;
};

// The routed board page of the board `boardId` in `scope`, `width` wide,
// with its first frames painted; none (and the benchmark skipped) when it
// does not open.
qm::BoardDetailView* openBoardPage(qm::state::ProviderScope& scope, const QString& boardId, int width,
                                   benchmark::State& state)
{
    scope.resize(width, 800);
    auto* screen = new qm::BoardDetailScreen(boardId, std::nullopt, qm::BoardPageEnvironment{});
    scope.setChild(screen);
    scope.show();
    if (!waitFor([screen] { return screen->view() != nullptr; })) {
        state.SkipWithError("the board page did not open");
        return nullptr;
    }
    waitFor([] { return false; }, 200);  // the first frames are painted
    return screen->view();
}

// The partner of every figure: the raw JSON parse of the 2,000-card answer.
void BM_RawJsonParse(benchmark::State& state)
{
    const std::string& bytes = answer2000();
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::json::parse(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);

void BM_ParseAndReadBoardReference(benchmark::State& state)
{
    BM_ParseAndReadBoard(state);
}
BENCHMARK(BM_ParseAndReadBoardReference)->Name("BM_ParseAndReadBoard")->Unit(benchmark::kMillisecond);

// From the read board to the first painted frame; the width picks the strip
// (1280) or the pages (600).
void openBoardPageOf(benchmark::State& state, int cards)
{
    const qm::Board& board = boardOf(cards);
    const int width = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto view = std::make_unique<qm::BoardDetailView>(board, std::nullopt, qm::BoardPageEnvironment{});
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(width, 800);
        view->show();
        QCoreApplication::processEvents();
        paintFrame(*view);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    reportAgainstParse(state, total);
}

void BM_OpenBoardPage(benchmark::State& state)
{
    openBoardPageOf(state, 2000);
}
BENCHMARK(BM_OpenBoardPage)->Arg(1280)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_OpenBoardPage8000(benchmark::State& state)
{
    openBoardPageOf(state, 8000);
}
BENCHMARK(BM_OpenBoardPage8000)->Arg(1280)->Unit(benchmark::kMillisecond);

// Counts the widgets painted, to show how much of the page a move repaints.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A card picked up (off the clock) and dropped at the top of another column:
// the notifier's optimistic board, the page's rebuild and the window's
// repaint of what changed. The card goes back and forth between two
// columns; each move's request is answered off the clock.
void BM_DropCardToRepaint(benchmark::State& state)
{
    AcceptingServer accepting;
    qm::ApiClientOptions options;
    options.baseUrl = accepting.url();
    qm::ApiClient client(options);
    const QString boardId = board2000()->id;
    {
        qm::state::Container container(
            {qm::state::overrideWithValue(qm::apiClientProvider, &client),
             qm::state::overrideWith(qm::boardDetailProvider(boardId),
                                     [] { return std::make_unique<ReadBoardNotifier>(); })});
        qm::state::ProviderScope scope(&container);
        qm::BoardDetailView* view = openBoardPage(scope, boardId, int(state.range(0)), state);
        if (!view)
            return;
        const QString columnA = board2000()->columns.at(1)->id;
        const QString columnB = board2000()->columns.at(5)->id;
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        bool forth = true;
        double total = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const QString from = forth ? columnA : columnB;
            const QString to = forth ? columnB : columnA;
            const int requests = accepting.answered();
            const qm::Card card = view->column(from)->shownCards().first();
            view->column(from)->beginDrag(0);
            QCoreApplication::processEvents();
            state.ResumeTiming();

            const auto start = Clock::now();
            view->column(to)->dropAt(qm::CardDragData{card->id, from, 0}, 0);
            waitFor([&] { return view->column(to)->shownCards().first()->id == card->id; });
            // The repaint of the regions the move marked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();

            state.PauseTiming();
            waitFor([&] { return accepting.answered() > requests; });
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            forth = !forth;
            state.ResumeTiming();
        }
        qApp->removeEventFilter(&counter);
        reportAgainstParse(state, total);
        state.counters["paints_per_move"] = double(counter.paints) / double(state.iterations());
        scope.setChild(nullptr);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_DropCardToRepaint)->Arg(1280)->Arg(600)->Unit(benchmark::kMillisecond);

// The card filter set (and cleared again, off the clock) on the open page:
// the notifier's new filter, the page's new columns and count, and the
// repaint of what changed. The argument picks the criterion: a title that a
// few cards match, a phone pattern, a label every card carries, and the hold
// state that no card has (every column goes).
void filterBoardOf(benchmark::State& state, int cards)
{
    const QString boardId = boardOf(cards)->id;
    qm::state::Container container({qm::state::overrideWith(
        qm::boardDetailProvider(boardId), [cards] { return std::make_unique<ReadBoardNotifier>(cards); })});
    qm::state::ProviderScope scope(&container);
    qm::BoardDetailView* view = openBoardPage(scope, boardId, 1280, state);
    if (!view)
        return;
    qm::CardFilter filter;
    switch (state.range(0)) {
    case 0:
        filter.titleQuery = QStringLiteral("Clínica 12");
        break;
    case 1:
        filter.phoneQuery = QStringLiteral("5730010001");
        break;
    case 2:
        filter.labelId = QStringLiteral("l-1");
        break;
    default:
        filter.holdStatus = QStringLiteral("hold");
        break;
    }
    PaintCounter counter;
    double total = 0;
    for (auto _ : state) {
        qApp->installEventFilter(&counter);
        const auto start = Clock::now();
        container.notifier(qm::cardFilterProvider).set(filter);
        waitFor([&] { return view->filterBar()->isVisibleTo(view); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        qApp->removeEventFilter(&counter);

        state.PauseTiming();
        container.notifier(qm::cardFilterProvider).clear();
        waitFor([&] { return !view->filterBar()->isVisibleTo(view); });
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    reportAgainstParse(state, total);
    state.counters["paints_per_filter"] = double(counter.paints) / double(state.iterations());
    scope.setChild(nullptr);
    QCoreApplication::processEvents();
}

void BM_FilterBoardToRepaint(benchmark::State& state)
{
    filterBoardOf(state, 2000);
}
BENCHMARK(BM_FilterBoardToRepaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_FilterBoardToRepaint8000(benchmark::State& state)
{
    filterBoardOf(state, 8000);
}
BENCHMARK(BM_FilterBoardToRepaint8000)->Arg(0)->Unit(benchmark::kMillisecond);

// The heap in use, in megabytes.
double heapMegabytes()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The resident memory of the program with the 8,000-card board open and
// every column scrolled end to end, read alone for a true figure:
// --benchmark_filter=BM_BoardPageMemory8000. "page_heap_MB" is what the
// page itself holds then (the heap it added to the read board's).
void BM_BoardPageMemory8000(benchmark::State& state)
{
    for (auto _ : state) {
        const QString boardId = boardOf(8000)->id;
        qm::state::Container container({qm::state::overrideWith(
            qm::boardDetailProvider(boardId), [] { return std::make_unique<ReadBoardNotifier>(8000); })});
        qm::state::ProviderScope scope(&container);
        // The 8,000-card board alone: the other benchmarks' boards are not read.
        const double heapBefore = heapMegabytes();
        qm::BoardDetailView* view = openBoardPage(scope, boardId, 1280, state);
        if (!view)
            return;
        for (const qm::BoardColumn& column : view->shownColumns()) {
            QScrollBar* bar = view->column(column->id)->list()->verticalScrollBar();
            for (int y = 0; y < bar->maximum(); y += 400) {
                bar->setValue(y);
                QCoreApplication::processEvents();
            }
        }
        state.counters["resident_MB"] = residentMegabytes();
        state.counters["page_heap_MB"] = heapMegabytes() - heapBefore;
        scope.setChild(nullptr);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BoardPageMemory8000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The page paints in the look the program gives every window (its
    // palette and style sheet, the light theme).
    return runOffscreenBenchmarks(argc, argv, [] {
        qm::theme::ThemeController theme;
        theme.setMode(qm::AppThemeMode::light);
    });
}
