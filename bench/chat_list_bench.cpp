// The chat list's painted rows: a merged inbox of 10,000 chats (5 lines x
// 2,000), one frame per screenful scrolled from top to bottom, and what one
// keystroke of the search or a change of the list costs the model.
#include "offscreen_main.h"

#include "core/models/whatsapp_records.h"
#include "features/whatsapp/state/chat_list_rules.h"
#include "features/whatsapp/widgets/chat_list_view.h"

#include <QImage>
#include <QScrollBar>

#include <ctime>

namespace {

// This thread's processor time in milliseconds: a frame's cost without the
// other programs of a busy machine.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

QList<qm::WhatsappChat> inbox(int lines, int perLine)
{
    QList<qm::WhatsappChat> rows;
    rows.reserve(lines * perLine);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < perLine; ++i)
        for (int l = 0; l < lines; ++l) {
            qm::WhatsappChat c;
            c.jid = QStringLiteral("57300%1%2@s.whatsapp.net").arg(l).arg(i, 7, 10, QLatin1Char('0'));
            c.displayName = QStringLiteral("Cliente %1 de la línea %2").arg(i).arg(l);
            c.isGroup = i % 17 == 0;
            c.conversationTimestamp = now - i * 300 - l;
            c.unreadCount = i % 4;
            c.lastMessage = QStringLiteral("¿Tienen disponibilidad mañana? Quedo atento a su respuesta");
            c.sessionId = QStringLiteral("line-%1").arg(l);
            c.sessionLabel = QStringLiteral("Línea %1").arg(l);
            rows.push_back(c);
        }
    return rows;
}

// A list of 10,000 merged chats, shown.
struct ShownList {
    explicit ShownList(const QList<qm::WhatsappChat>& rows)
    {
        view.resize(420, 900);
        view.chatModel()->setLineContext(std::nullopt, true);
        view.chatModel()->setContent(std::nullopt, rows, true);
        view.show();
        // The first frame lays out and warms the glyph caches; scrolling is what is measured.
        view.render(&frame);
    }
    QImage frame{QSize(420, 900), QImage::Format_ARGB32_Premultiplied};
    qm::ChatListView view;
};

// Frames are measured one by one: the counter "frame_ms_max" is the slowest,
// in processor time.
void BM_ChatList10000RowsScrollFrame(benchmark::State& state)
{
    ShownList list(inbox(5, 2000));
    qm::ChatListView& view = list.view;
    QImage& frame = list.frame;
    QScrollBar* bar = view.verticalScrollBar();
    double slowest = 0;
    int frames = 0;
    for (auto _ : state) {
        for (int v = 0; v <= bar->maximum(); v += 900 * 40) {
            bar->setValue(v);
            const double start = threadMs();
            view.render(&frame);
            const double ms = threadMs() - start;
            slowest = std::max(slowest, ms);
            ++frames;
        }
        benchmark::DoNotOptimize(frame.bits());
    }
    state.counters["frame_ms_max"] = slowest;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ChatList10000RowsScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// One screenful drawn at a time, the figure to hold under 16 ms.
void BM_ChatList10000RowsOneFrame(benchmark::State& state)
{
    ShownList list(inbox(5, 2000));
    qm::ChatListView& view = list.view;
    QImage& frame = list.frame;
    QScrollBar* bar = view.verticalScrollBar();
    int v = 0;
    for (auto _ : state) {
        v = (v + 5000) % std::max(1, bar->maximum());
        bar->setValue(v);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_ChatList10000RowsOneFrame)->Unit(benchmark::kMillisecond);

// A new list arriving (a live refresh), with the filter applied first.
void BM_ChatList10000RowsReplaceContent(benchmark::State& state)
{
    QList<qm::WhatsappChat> a = inbox(5, 2000);
    QList<qm::WhatsappChat> b = a;
    b.front().unreadCount += 1;
    qm::ChatListView view;
    view.resize(420, 900);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QList<qm::WhatsappChat> shown = qm::applyChatFilter(flip ? a : b, qm::ChatFilter::unread);
        view.chatModel()->setContent(std::nullopt, shown, true);
        benchmark::DoNotOptimize(view.chatModel()->rowCount());
    }
}
BENCHMARK(BM_ChatList10000RowsReplaceContent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
