// The memory a large list answer takes while it is read: a boards list of
// about 20 MB served on the loopback, received by the HTTP client, parsed and
// read into its records, as the boards list does. Each run reports the peak
// resident memory above what the process held before the request, in
// megabytes and as a multiple of the answer's size, and what is still held
// once the answer and its records are gone, with no trim asked for (as the
// program runs: the client hands a large answer's memory back itself). Its
// parts, parsed and read outside the client, show where the peak goes. The
// partner holds the same bytes once, as a received body is held at least.

#include "core/api_client.h"
#include "core/models/board.h"
#include "features/boards/api/server_answers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <malloc.h>

#include <memory>
#include <string>

namespace {

// A boards list of `entries` entries, each as the server lists a board.
QByteArray boardsList(int entries)
{
    QByteArray out;
    out.reserve(qsizetype(entries) * 300);
    out += '[';
    for (int i = 0; i < entries; ++i) {
        namespace json = boost::json;
        const std::string n = std::to_string(i);
        const json::object board{
            {"id", "board-" + n},
            {"name", "Ventas región " + n},
            {"column_count", 6},
            {"has_whatsapp", i % 2 == 0},
            {"description", "Embudo de ventas de la región " + n + " con seguimiento semanal"},
            {"color", "#1e88e5"},
            {"enable_vexa_projects", false},
            {"board_type", "lead_generation"},
            {"capture_group_chats", false},
            {"tickets_enabled", false},
            {"user_role", "admin"},
            {"created_at", "2025-03-01T09:00:00.000Z"},
            {"updated_at", "2025-12-01T09:00:00.000Z"},
        };
        if (i > 0)
            out += ',';
        out += QByteArray::fromStdString(json::serialize(board));
    }
    out += ']';
    return out;
}

// Resident memory of this process, now and at its peak since the last reset, in bytes.
qint64 statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(strlen(name))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}
qint64 residentNow() { return statusField("VmRSS:"); }
qint64 residentPeak() { return statusField("VmHWM:"); }
// Starts a new peak at the present resident size.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Answers every request with one 200 and `body`, written a slice at a time
// as the socket takes it, so that the server holds no second copy.
class OneAnswerServer {
public:
    explicit OneAnswerServer(const QByteArray& body) : body_(body)
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto head = std::make_shared<QByteArray>();
                auto at = std::make_shared<qsizetype>(-1);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head, at] {
                    *head += s->readAll();
                    if (*at >= 0 || !head->contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: "
                             + QByteArray::number(body_.size()) + "\r\n\r\n");
                    *at = 0;
                    writeSome(s, at);
                });
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s, at] { writeSome(s, at); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

private:
    void writeSome(QTcpSocket* s, const std::shared_ptr<qsizetype>& at)
    {
        constexpr qsizetype slice = 256 * 1024;
        if (*at < 0 || s->bytesToWrite() > slice)
            return;
        if (*at >= body_.size()) {
            s->disconnectFromHost();
            return;
        }
        const qsizetype n = qMin(slice, body_.size() - *at);
        s->write(body_.constData() + *at, n);
        *at += n;
    }

    QByteArray body_;
    QTcpServer server_;
};

QCoro::Task<qsizetype> readBoards(qm::ApiClient* api)
{
    const qm::ApiResponse response = co_await api->get(QStringLiteral("/boards.json"));
    const QList<qm::Board> boards =
        qm::boards::parseRecords<qm::Board>(qm::boards::listBody(response, QStringLiteral("no list")), "boards");
    co_return boards.size();
}

void report(benchmark::State& state, qint64 before, qint64 peak, qint64 after, qsizetype answer)
{
    constexpr double mb = 1024.0 * 1024.0;
    state.counters["answer_MB"] = double(answer) / mb;
    state.counters["peak_MB"] = double(peak - before) / mb;
    state.counters["peak_x_answer"] = double(peak - before) / double(answer);
    state.counters["kept_MB"] = double(after - before) / mb;
}

const QByteArray& answer(int entries)
{
    static std::map<int, QByteArray> made;
    auto it = made.find(entries);
    if (it == made.end())
        it = made.emplace(entries, boardsList(entries)).first;
    return it->second;
}

// Runs `work` once per iteration and reports its peak above the memory held
// before it and what it leaves held after it. `work` reports its own peak
// through the callback it is given, before it lets go of what it holds.
template <class Work>
void measure(benchmark::State& state, qsizetype answerSize, Work work)
{
    qint64 before = 0, peak = 0, after = 0;
    for (auto _ : state) {
        malloc_trim(0);
        before = residentNow();
        resetPeak();
        work([&] { peak = residentPeak(); });
        // As the program runs: no trim asked for, what the allocator keeps counts.
        after = residentNow();
    }
    report(state, before, peak, after, answerSize);
}

// Receiving, parsing and reading the list into its records.
void BM_ReadLargeBoardsList(benchmark::State& state)
{
    const QByteArray& body = answer(int(state.range(0)));
    OneAnswerServer server(body);
    qm::ApiClientOptions options;
    options.baseUrl = server.url();
    qm::ApiClient api(options);
    measure(state, body.size(), [&](const auto& atPeak) {
        const qsizetype read = QCoro::waitFor(readBoards(&api));
        atPeak();
        if (read != state.range(0))
            state.SkipWithError("the list was not read whole");
    });
}
BENCHMARK(BM_ReadLargeBoardsList)->Arg(53000)->Unit(benchmark::kMillisecond)->Iterations(3);

boost::json::value parsed(const QByteArray& body)
{
    return boost::json::parse(std::string_view(body.constData(), size_t(body.size())),
                              boost::json::make_shared_resource<boost::json::monotonic_resource>());
}

// Its parts: the parse alone, into one arena as the client parses answers,
// and the reading of the parsed list into records.
void BM_ParseLargeBoardsList(benchmark::State& state)
{
    const QByteArray& body = answer(int(state.range(0)));
    measure(state, body.size(), [&](const auto& atPeak) {
        const boost::json::value value = parsed(body);
        benchmark::DoNotOptimize(value);
        atPeak();
    });
}
BENCHMARK(BM_ParseLargeBoardsList)->Arg(53000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordsOfLargeBoardsList(benchmark::State& state)
{
    const QByteArray& body = answer(int(state.range(0)));
    const boost::json::value value = parsed(body);
    measure(state, body.size(), [&](const auto& atPeak) {
        const QList<qm::Board> boards = qm::boards::parseRecords<qm::Board>(value.as_array(), "boards");
        benchmark::DoNotOptimize(boards.size());
        atPeak();
    });
}
BENCHMARK(BM_RecordsOfLargeBoardsList)->Arg(53000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The partner: the same bytes held once, as a body received whole.
void BM_HoldAnswerOnce(benchmark::State& state)
{
    const QByteArray& body = answer(int(state.range(0)));
    measure(state, body.size(), [&](const auto& atPeak) {
        QByteArray copy(body.constData(), body.size());
        benchmark::DoNotOptimize(copy.data());
        atPeak();
    });
}
BENCHMARK(BM_HoldAnswerOnce)->Arg(53000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
