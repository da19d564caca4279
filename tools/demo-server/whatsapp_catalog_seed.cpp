/*
 * Fills one chat of the "acme-ventas" line with 160 generated messages, so that its thread holds
 * photos, videos, links and documents in a repeating pattern. Everything about a message follows
 * from its index: kind, direction, time, link and preview. The loop collects the messages in a
 * list of its own, which is then appended to the thread and sorted with what was there. Each run
 * appends the same ids again, so call it once per state.
 */
#include "whatsapp_catalog_seed.h"

#include "json_util.h"
#include "whatsapp_messages.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace qm::demo {

namespace {

// A small JPEG preview in one colour, as lines embed in media messages.
QString jpegPreview(QRgb color)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return QString::fromLatin1(bytes.toBase64());
}

// The caption has two uses: for a document it is the file name and is written even when empty,
// otherwise it is a caption that is left out when empty. Without a url the message has no
// "mediaUrl", which marks a file still downloading.
json::object media(const RawMessage& m, const char* type, const char* key, const QString& mimetype,
                   const QString& caption, const std::optional<QString>& url, const std::optional<QString>& preview)
{
    json::object o{{"messageId", js(m.id)}, {"chatId", js(m.chat)}, {"fromJid", js(m.from)}, {"fromMe", m.fromMe},
                   {"timestamp", m.at},     {"messageType", type},   {"status", "READ"}};
    if (url)
        o["mediaUrl"] = js(*url);
    json::object content{{"mimetype", js(mimetype)}};
    // The string_view makes this compare characters; two const char pointers would compare
    // addresses.
    if (std::string_view(key) == "documentMessage")
        content["fileName"] = js(caption);
    else if (!caption.isEmpty())
        content["caption"] = js(caption);
    if (preview)
        content["jpegThumbnail"] = js(*preview);
    o["content"] = json::object{{key, content}};
    return o;
}

// The seeding loop picks from these with "% 7", so that number must change with the length of the
// list.
const char* const kLinks[] = {
    "Mira el catálogo: https://example.com/catalogo",
    "https://www.example.org/precios?plan=pro",
    "Escríbenos a mailto:ventas@example.com",
    "El video: https://video.example.net/demo y la guía https://docs.example.net/guia",
    "www.example.com/agenda",
    "Prueba esto javascript:alert(1)",
    "Descarga ftp://files.example.com/lista.zip",
};

} // namespace

void seedWhatsappCatalog(State& s, const QDateTime& now)
{
    const WhatsappSessionRec* line = s.whatsappSessionBySessionId(QStringLiteral("acme-ventas"));
    if (!line)
        return;
    const QString chat = QString::fromLatin1(kCatalogChatJid);
    const QString own = line->phoneNumber.value_or(QString()).remove(QLatin1Char('+')) + QStringLiteral("@s.whatsapp.net");
    // The newest message is an hour old and each further index is 90 minutes older, so index 159
    // lies almost ten days before the first.
    const qint64 end = now.toSecsSinceEpoch() - 3600;
    const QString previews[] = {jpegPreview(0xFF4CAF50), jpegPreview(0xFF2196F3), jpegPreview(0xFFFF9800)};
    std::vector<json::object> items;
    for (int i = 0; i < 160; ++i) {
        const bool mine = i % 4 == 1;
        RawMessage m{QStringLiteral("wamid.C%1").arg(i, 4, 10, QLatin1Char('0')), chat, mine ? own : chat, mine,
                     end - qint64(i) * 5400};
        // Each round of 16 has 7 photos, 2 videos, 4 texts with links and 3 documents.
        const int kind = i % 16;
        if (kind < 7) {
            // Photos; every seventh is still on its way from WhatsApp.
            const std::optional<QString> url = i % 7 == 6 ? std::nullopt
                                                          : std::optional<QString>(QStringLiteral("/whatsapp/profile-pictures/%1.png").arg(i % 3));
            items.push_back(media(m, "IMAGE", "imageMessage", QStringLiteral("image/png"),
                                  i % 3 == 0 ? QStringLiteral("Foto %1").arg(i) : QString(), url, previews[i % 3]));
        } else if (kind < 9) {
            items.push_back(media(m, "VIDEO", "videoMessage", QStringLiteral("video/mp4"), QString(),
                                  QStringLiteral("/whatsapp/catalog-files/video-%1.mp4").arg(i), previews[(i + 1) % 3]));
        } else if (kind < 13) {
            RawMessage t = m;
            // Adding the round number shifts the choice, so all links get used: indexes 9 to 12
            // take entries 2 to 5, indexes 25 to 28 take entries 3 to 6.
            items.push_back(rawText(t, QString::fromUtf8(kLinks[(i / 16 + kind) % 7])));
        } else {
            // Index 15 is a document without a file, index 13 links to doc-13.pdf.
            const std::optional<QString> url = i % 5 == 0 ? std::nullopt
                                                          : std::optional<QString>(QStringLiteral("/whatsapp/catalog-files/doc-%1.pdf").arg(i));
            items.push_back(media(m, "DOCUMENT", "documentMessage", QStringLiteral("application/pdf"),
                                  QStringLiteral("Cotización %1.pdf").arg(i), url, std::nullopt));
        }
    }
    WhatsappThreadRec& thread = s.whatsapp.threads[QStringLiteral("acme-ventas|") + chat];
    thread.items.insert(thread.items.end(), items.begin(), items.end());
    // Newest first, as the other threads are stored. The thread may already hold messages from
    // another seed, so appending alone would not keep that order.
    std::stable_sort(thread.items.begin(), thread.items.end(), [](const json::object& a, const json::object& b) {
        return a.at("timestamp").to_number<qint64>() > b.at("timestamp").to_number<qint64>();
    });
}

} // namespace qm::demo
