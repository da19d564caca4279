// A chat thread of 5,000 messages of mixed kinds (texts with formatting,
// quotes, reactions, pictures, stickers, videos, documents, voice notes,
// deleted and failed ones) in the timeline: the first frame of the view, a
// frame while scrolling through it end to end, and the memory it holds.
// Compare the first frame with BM_FoldPage5000 of whatsapp_thread_bench.
#include "offscreen_main.h"
#include "resident_memory.h"

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "features/whatsapp/widgets/chat_timeline_view.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// The picture travels inside the URL, so showing it needs no network or file. Size and colour
// follow from i: 5 gives 80 x 64 pixels and hue 235. The remainder by 360 keeps the hue in the
// range that fromHsv accepts.
QString pictureUrl(int i)
{
    QImage image(64 + 16 * (i % 4), 48 + 8 * (i % 3), QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 47) % 360, 160, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Builds the thread oldest first, with every trait derived from the index, so two runs differ only
// in their timestamps. The traits repeat at 9, 11, 17 and 31, which share no factor, so they also
// fall together on one message: 94 has both a quote and reactions.
QList<qm::WhatsappMessage> mixedThread(int count)
{
    using qm::MessageMediaType;
    static const char* const lines[] = {
        "Hola, ¿tienen disponibilidad para mañana?", "Claro, ¿a qué hora le queda bien?",
        "Después de las *3 pm* si es posible, y si no _el viernes_", "Perfecto, queda agendado ✅",
        "Aquí está la cotización: https://example.com/cotizacion/2027/marzo?cliente=1042",
        "¿Aceptan transferencia? También puedo pagar con tarjeta de crédito en dos cuotas sin interés, "
        "si me confirman hoy antes de las seis de la tarde."};
    QStringList pictures;
    for (int i = 0; i < 6; ++i)
        pictures << pictureUrl(i);
    QList<qm::WhatsappMessage> out;
    const qint64 end = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        qm::WhatsappMessage m;
        m.remoteJid = QStringLiteral("573001234567@s.whatsapp.net");
        m.id = QStringLiteral("wamid.%1").arg(i);
        m.fromMe = i % 3 == 0;
        // Messages are 15 minutes apart and the last is 15 minutes old, so 5,000 of them reach
        // back about 52 days. The cast keeps the product from overflowing int with a very large
        // count.
        m.timestamp = end - qint64(count - i) * 900;
        // Failure needs a multiple of both 3 and 40, so it hits every 120th message: 0, 120, 240
        // and so on.
        m.status = m.fromMe ? (i % 40 == 0 ? -1 : 4) : 0;
        if (m.status == -1)
            m.error = QStringLiteral("No se pudo entregar el mensaje");
        m.pushName = m.fromMe ? std::nullopt : std::optional<QString>(QStringLiteral("Laura Gómez"));
        switch (i % 10) {
        case 3:
            m.mediaType = MessageMediaType::Image;
            m.mediaUrl = pictures[i % pictures.size()];
            m.caption = QStringLiteral("Foto del producto");
            break;
        case 5:
            m.mediaType = MessageMediaType::Audio;
            m.mediaUrl = QStringLiteral("https://media.example/voice-%1.ogg").arg(i);
            m.ptt = true;
            m.seconds = 7 + i % 50;
            break;
        case 7:
            m.mediaType = MessageMediaType::Document;
            m.mediaUrl = QStringLiteral("https://media.example/doc-%1.pdf").arg(i);
            m.caption = QStringLiteral("Cotización-%1.pdf").arg(i);
            m.mimetype = QStringLiteral("application/pdf");
            break;
        case 8:
            // Index 8 is a sticker, 18 a video, 28 a sticker again.
            m.mediaType = i % 20 == 8 ? MessageMediaType::Sticker : MessageMediaType::Video;
            m.mediaUrl = pictures[(i + 1) % pictures.size()];
            break;
        default:
            m.content = QString::fromUtf8(lines[i % 6]);
            break;
        }
        if (i % 9 == 4) {
            // The first index to get here is 4, so the quoted id is never below wamid.1.
            m.stanzaId = QStringLiteral("wamid.%1").arg(i - 3);
            m.quotedText = QString::fromUtf8(lines[(i + 2) % 6]);
        }
        if (i % 11 == 6)
            m.reactions = {{QStringLiteral("👍"), 1}, {QStringLiteral("😂"), 3}};
        if (i % 31 == 30)
            m.deleted = true;
        if (i % 17 == 16)
            m.edited = true;
        out.append(std::move(m));
    }
    std::reverse(out.begin(), out.end());  // newest first, as the thread state holds them
    return out;
}

// The view is given a bare pointer to the model. Members are destroyed in reverse order, so model
// must stay declared before view for the view to go first.
struct Thread {
    std::unique_ptr<qm::chat::ChatTimelineModel> model = std::make_unique<qm::chat::ChatTimelineModel>();
    std::unique_ptr<qm::chat::ChatTimelineView> view;
    QImage frame{720, 900, QImage::Format_ARGB32_Premultiplied};

    explicit Thread(const QList<qm::WhatsappMessage>& messages)
    {
        // The model is filled before the view is built on it, so the view starts with the whole
        // thread.
        model->setThread(messages, {});
        model->setTopRow({true, false, false});
        view = std::make_unique<qm::chat::ChatTimelineView>(model.get());
        view->resize(720, 900);
        // Set before show(), so that the widget counts as visible and gets its layout without a
        // window appearing.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }
    // The painter ends on return, so callers can read the pixels of frame straight after. The
    // image has the same 720 x 900 size as the view.
    void paint()
    {
        QPainter p(&frame);
        view->viewport()->render(&p);
    }
};

void BM_TimelineFirstFrame5000(benchmark::State& state)
{
    // Built outside the loop, so encoding the pictures is not timed. Filling the model, building
    // and showing the view, and tearing both down are.
    const QList<qm::WhatsappMessage> messages = mixedThread(5000);
    for (auto _ : state) {
        Thread t(messages);
        t.paint();
        benchmark::DoNotOptimize(t.frame.bits());
    }
}
BENCHMARK(BM_TimelineFirstFrame5000)->Unit(benchmark::kMillisecond);

// One frame per 120-pixel step, from the newest end to the oldest and back.
void BM_TimelineScrollFrame5000(benchmark::State& state)
{
    Thread t(mixedThread(5000));
    // The costly first frame is painted here, ahead of the timing.
    t.paint();
    int direction = 1;
    for (auto _ : state) {
        const int before = t.view->distanceFromNewest();
        t.view->scrollBy(120 * direction);
        // A step that leaves the distance unchanged has hit an end, so the next one goes the other
        // way. That iteration still paints, and its frame counts.
        if (t.view->distanceFromNewest() == before)
            direction = -direction;
        t.paint();
        benchmark::DoNotOptimize(t.frame.bits());
    }
}
BENCHMARK(BM_TimelineScrollFrame5000)->Unit(benchmark::kMillisecond)->Iterations(3000);

// The resident memory of the process with the thread open and scrolled end to end.
void BM_TimelineMemory5000(benchmark::State& state)
{
    for (auto _ : state) {
        Thread t(mixedThread(5000));
        for (int i = 0; i < 600; ++i) {
            t.view->scrollBy(400);
            t.paint();
        }
        // Read while t is still alive, after up to 600 x 400 = 240,000 pixels of scrolling. The
        // figure covers the whole process, so benchmarks run earlier in it can raise the number.
        state.counters["resident_MB"] = residentMegabytes();
    }
}
BENCHMARK(BM_TimelineMemory5000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Widgets need a QApplication before the first one is built, which the stock BENCHMARK_MAIN does
// not create.
int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
