/*
 * Builds two WhatsApp threads as raw message JSON and produces the bytes of the media they link
 * to. For each message the seeding function makes a RawMessage, which fixes id, sender and time,
 * and wraps it with item or one of the raw builders; withMedia then adds the link where there is
 * one. Both lists are written oldest first and reversed before they are stored. Nothing sorts
 * them, so a new message has to be added at its place in time. demoMedia uses no state and creates
 * its pictures and sounds anew on each call.
 */
#include "whatsapp_media_seed.h"

#include "json_util.h"
#include "whatsapp_messages.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <cmath>

namespace qm::demo {

namespace {

// The kind is given twice, as type and as the key inside content, and the caller must keep the two
// in step, such as "IMAGE" with "imageMessage". A quoting reply is a "TEXT" whose content holds
// "extendedTextMessage".
json::object item(const RawMessage& m, const char* type, const char* status, json::object content)
{
    return json::object{{"messageId", js(m.id)}, {"chatId", js(m.chat)}, {"fromJid", js(m.from)},
                        {"fromMe", m.fromMe},  {"timestamp", m.at},      {"messageType", type},
                        {"status", status},    {"content", std::move(content)}};
}

// demoMedia compares the part after this prefix, so a file has to be renamed in both places.
json::object withMedia(json::object o, const QString& name)
{
    o["mediaUrl"] = js(QStringLiteral("/whatsapp/media/") + name);
    return o;
}

// The participant is the author of the quoted message, not of the reply. The quoted content is a
// copy, so the quote can still be shown when no message with quotedId is in the thread.
json::object quoting(const QString& text, const QString& quotedId, const QString& participant, json::object quoted)
{
    return json::object{{"extendedTextMessage",
                         json::object{{"text", js(text)},
                                      {"contextInfo", json::object{{"stanzaId", js(quotedId)},
                                                                   {"participant", js(participant)},
                                                                   {"quotedMessage", std::move(quoted)}}}}}};
}

QImage gradient(int w, int h, QRgb from, QRgb to)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Runs along the diagonal from 0 at the top left to just under 1 at the bottom right.
            // In a 480 by 320 picture the pixel (400, 0) has t = 0.5, so the green of photo-1
            // there is (121 + 211) / 2 = 166.
            const double t = double(x + y) / double(w + h);
            image.setPixel(x, y, qRgb(int(qRed(from) * (1 - t) + qRed(to) * t), int(qGreen(from) * (1 - t) + qGreen(to) * t),
                                      int(qBlue(from) * (1 - t) + qBlue(to) * t)));
        }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sticker()
{
    // The alpha channel keeps the area around the face transparent; the RGB32 format used by
    // gradient would lose it.
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            // With pixels 0 to 159 the middle lies between 79 and 80, so 79.5 keeps the disc
            // symmetric.
            const double dx = x - 79.5, dy = y - 79.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 76) {
                // The mouth is a bar covering rows 92 to 103 and columns 46 to 113.
                const bool mouth = std::abs(dy - 18) < 6 && std::abs(dx) < 34;
                image.setPixel(x, y, mouth ? qRgba(90, 60, 0, 255) : qRgba(255, 200, 40, 255));
            }
        }
    // The eyes come after the disc, which would otherwise paint over them. The first covers
    // columns 49 to 60, the second 98 to 109, both on rows 45 to 69.
    for (const int cx : {55, 104})
        for (int y = 45; y < 70; ++y)
            for (int x = cx - 6; x < cx + 6; ++x)
                image.setPixel(x, y, qRgba(90, 60, 0, 255));
    return image;
}

// A mono 16-bit PCM WAV of a soft tone.
QByteArray tone(double seconds, double hz)
{
    const int rate = 16000;
    const int samples = int(seconds * rate);
    // The header takes 44 bytes and each sample two. Four seconds make 64000 samples, 128000 bytes
    // of sound and a file of 128044 bytes.
    QByteArray data(44 + samples * 2, '\0');
    // WAV numbers are little-endian, so they are converted explicitly and come out the same on any
    // host.
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, data.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, data.data() + at); };
    memcpy(data.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the sound data.
    put32(4, quint32(36 + samples * 2));
    memcpy(data.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    // Bytes per second, which must agree with the rate, the single channel and the 2 bytes per
    // sample: 16000 * 2 = 32000.
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    memcpy(data.data() + 36, "data", 4);
    put32(40, quint32(samples * 2));
    for (int i = 0; i < samples; ++i) {
        // Fades the tone in and out over 800 samples, or 0.05 seconds, so that it does not click
        // at the ends. Sample 400 plays at half volume; from sample 800 on the factor stays at 1
        // until the last 800.
        const double envelope = std::min(1.0, std::min(i, samples - i) / 800.0);
        // The peak of 6000 is well inside the 16-bit range, so the cast cannot overflow.
        const auto v = qint16(std::sin(2 * M_PI * hz * i / rate) * 6000 * envelope);
        qToLittleEndian<qint16>(v, data.data() + 44 + i * 2);
    }
    return data;
}

// A single empty page of 300 by 200 units. The text has no zero byte, so demoMedia can copy it as
// a plain C string.
const char kPdf[] = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";

} // namespace

// contentType must point to a valid object, since a known name writes to it unchecked. For an
// unknown name it is left untouched, so callers have to look at the returned bytes first.
QByteArray demoMedia(const QString& name, QByteArray* contentType)
{
    if (name == QLatin1String("photo-1.png")) {
        *contentType = "image/png";
        return encoded(gradient(480, 320, qRgb(0, 121, 191), qRgb(37, 211, 102)), "PNG");
    }
    if (name == QLatin1String("photo-2.png")) {
        *contentType = "image/png";
        return encoded(gradient(240, 400, qRgb(191, 54, 12), qRgb(255, 193, 7)), "PNG");
    }
    if (name == QLatin1String("sticker-1.png")) {
        *contentType = "image/png";
        return encoded(sticker(), "PNG");
    }
    if (name == QLatin1String("voice-1.wav")) {
        *contentType = "audio/wav";
        // The length matches the "seconds" value of 4 in the message that links to this file;
        // change both together.
        return tone(4, 440);
    }
    if (name == QLatin1String("voice-2.wav")) {
        *contentType = "audio/wav";
        return tone(2, 660);
    }
    if (name == QLatin1String("catalogo.pdf")) {
        *contentType = "application/pdf";
        return QByteArray(kPdf);
    }
    return {};
}

void seedWhatsappMediaThreads(State& s, const QDateTime& now)
{
    const WhatsappSessionRec* line = s.whatsappSessionBySessionId(QStringLiteral("acme-ventas"));
    if (!line)
        return;
    // The account id is the phone number without its plus sign. A line without a number still gets
    // threads, with nothing before the "@" of its own id.
    const QString own = line->phoneNumber.value_or(QString()).remove(QLatin1Char('+')) + QStringLiteral("@s.whatsapp.net");
    const qint64 end = now.toSecsSinceEpoch();
    const qint64 day = 86400;

    // Camila: one of every kind, over nine days.
    const QString camila = QStringLiteral("5730015550000@s.whatsapp.net");
    std::vector<json::object> items;
    int n = 0;
    // The counter numbers the messages in the order of the calls, so c3 has the id "wamid.C03".
    // Calls must not be reordered without care, because later messages refer to earlier ones by
    // these ids. The two digits keep them apart from the four-digit ids of the catalog chat.
    auto msg = [&](bool mine, qint64 at) {
        return RawMessage{QStringLiteral("wamid.C%1").arg(n++, 2, 10, QLatin1Char('0')), camila, mine ? own : camila, mine, at};
    };
    // The video message carries its preview inside the JSON, as a Base64 JPEG, so it needs no
    // request of its own.
    const QByteArray thumb = encoded(gradient(96, 54, qRgb(20, 20, 60), qRgb(120, 160, 220)), "JPG").toBase64();
    const RawMessage c0 = msg(false, end - 9 * day);
    items.push_back(rawText(c0, QStringLiteral("Hola, buenas tardes. Vi el catálogo en Instagram.")));
    const RawMessage c1 = msg(true, end - 9 * day + 120);
    items.push_back(rawText(c1, QStringLiteral("¡Hola Camila! ¿En qué te podemos ayudar?")));
    const RawMessage c2 = msg(false, end - 9 * day + 300);
    items.push_back(withMedia(item(c2, "IMAGE", "READ",
                                   json::object{{"imageMessage", json::object{{"mimetype", "image/png"},
                                                                              {"caption", "¿Tienen este modelo en azul?"}}}}),
                              QStringLiteral("photo-1.png")));
    // This document is quoted further down by c12, which repeats its file name in the quote.
    const RawMessage c3 = msg(true, end - 3 * day);
    items.push_back(withMedia(item(c3, "DOCUMENT", "DELIVERED",
                                   json::object{{"documentMessage", json::object{{"mimetype", "application/pdf"},
                                                                                 {"fileName", "Catalogo-2027.pdf"}}}}),
                              QStringLiteral("catalogo.pdf")));
    const RawMessage c4 = msg(false, end - 3 * day + 60);
    items.push_back(withMedia(item(c4, "STICKER", "READ", json::object{{"stickerMessage", json::object{{"mimetype", "image/png"}}}}),
                              QStringLiteral("sticker-1.png")));
    const RawMessage c5 = msg(false, end - 3 * day + 90);
    items.push_back(withMedia(item(c5, "VIDEO", "READ",
                                   json::object{{"videoMessage", json::object{{"mimetype", "video/mp4"},
                                                                              {"caption", "Así quedó la instalación"},
                                                                              {"jpegThumbnail", std::string(thumb.constData(), size_t(thumb.size()))}}}}),
                              QStringLiteral("instalacion.mp4")));
    const RawMessage c6 = msg(false, end - 3 * day + 200);
    items.push_back(item(c6, "LOCATION", "READ",
                         json::object{{"locationMessage", json::object{{"name", "Oficina principal"},
                                                                       {"degreesLatitude", 4.65}, {"degreesLongitude", -74.05}}}}));
    const RawMessage c7 = msg(false, end - 3 * day + 260);
    items.push_back(item(c7, "CONTACT", "READ", json::object{{"contactMessage", json::object{{"displayName", "Jorge Díaz"}}}}));
    const RawMessage c8 = msg(true, end - day);
    // A template keeps its text one level deeper than the other kinds, under "hydratedTemplate".
    items.push_back(item(c8, "TEMPLATE", "READ",
                         json::object{{"templateMessage", json::object{{"hydratedTemplate", json::object{
                                          {"hydratedContentText", "Hola Camila, tu pedido *#1042* fue despachado."}}}}}}));
    const RawMessage c9 = msg(false, end - day + 600);
    items.push_back(item(c9, "BUTTON", "READ", json::object{{"buttonsMessage", json::object{{"contentText", "Confirmar entrega"}}}}));
    const RawMessage c10 = msg(false, end - 3600);
    items.push_back(withMedia(item(c10, "AUDIO", "READ",
                                   json::object{{"audioMessage", json::object{{"mimetype", "audio/wav"}, {"ptt", true}, {"seconds", 4}}}}),
                              QStringLiteral("voice-1.wav")));
    const RawMessage c11 = msg(true, end - 3500);
    // Unlike the one before, this audio has neither "ptt" nor "seconds", so it covers a plain
    // sound file of unstated length.
    items.push_back(withMedia(item(c11, "AUDIO", "READ", json::object{{"audioMessage", json::object{{"mimetype", "audio/wav"}}}}),
                              QStringLiteral("voice-2.wav")));
    const RawMessage c12 = msg(false, end - 3000);
    // The quoted document was sent by the line, so the participant is own although the customer
    // writes the reply.
    items.push_back(item(c12, "TEXT", "READ",
                         quoting(QStringLiteral("¿Este catálogo incluye precios?"), c3.id, own,
                                 json::object{{"documentMessage", json::object{{"fileName", "Catalogo-2027.pdf"}}}})));
    const RawMessage c13 = msg(true, end - 2900);
    // The text has bold, italic, struck and code marks and a bare web address followed by a full
    // stop, to try the formatting and the end of a link.
    items.push_back(item(c13, "TEXT", "READ",
                         quoting(QStringLiteral("Sí, en la página 3 *con descuento* _hasta el viernes_ ~antes 10%~ "
                                                "`AZUL10` www.example.com/azul."),
                                 c12.id, camila, json::object{{"conversation", "¿Este catálogo incluye precios?"}})));
    const RawMessage c14 = msg(false, end - 2000);
    // No message in the thread has this id, so the copied text is all there is to show, and there
    // is nothing to jump to.
    items.push_back(item(c14, "TEXT", "READ",
                         quoting(QStringLiteral("¿Y la foto del modelo azul?"), QStringLiteral("wamid.NOT-LOADED"), own,
                                 json::object{{"conversation", "Un mensaje que ya no está entre los cargados"}})));
    const RawMessage c15 = msg(true, end - 1500);
    json::object failed = rawText(c15, QStringLiteral("Te envío la factura por aquí"), "FAILED");
    // The reason stands beside "content" at the top level of the message, not inside it.
    failed["error"] = "El destinatario bloqueó los mensajes de esta línea (error 131049).";
    items.push_back(std::move(failed));
    const RawMessage c16 = msg(true, end - 1200);
    items.push_back(rawText(c16, QStringLiteral("Te llamo en 5 minutos"), "PENDING"));
    const RawMessage c17 = msg(true, end - 1100);
    // The edit is a message of its own that names c1; the text stored in c1 stays as it was, and
    // applying the change is left to whoever reads the thread.
    items.push_back(rawEdit(c17, c1.id, QStringLiteral("¡Hola Camila! ¿En qué te puedo ayudar hoy?")));
    const RawMessage c18 = msg(false, end - 1000);
    // Withdraws the contact card c7. Both messages come from the customer, and the card itself
    // stays in the list.
    items.push_back(rawRevoke(c18, c7.id));
    const RawMessage c19 = msg(false, end - 900);
    items.push_back(rawText(c19, QStringLiteral("Perfecto, gracias 🙌")));
    const RawMessage c20 = msg(true, end - 800);
    items.push_back(rawReaction(c20, c19.id, QStringLiteral("❤️")));
    // Threads are stored newest first. The times above only ever increase, so turning the list
    // round is enough.
    std::reverse(items.begin(), items.end());
    // The assignment replaces what the thread held, so a second run gives the same result instead
    // of duplicates.
    s.whatsapp.threads[QStringLiteral("acme-ventas|") + camila].items = std::move(items);

    // The sales team's group: members by name, reactions of several people.
    const QString group = QStringLiteral("12036300555@g.us");
    const QString andres = QStringLiteral("5730017654321@s.whatsapp.net");
    const QString jorge = QStringLiteral("5730019998877@s.whatsapp.net");
    const QString paula = QStringLiteral("5730014443322@s.whatsapp.net");
    std::vector<json::object> g;
    int k = 0;
    // In a group the chat id and the sender differ, unlike in the chat above. Whether a message is
    // the line's own follows from the sender, so the two cannot disagree.
    auto gm = [&](const QString& from, qint64 at) {
        return RawMessage{QStringLiteral("wamid.G%1").arg(k++), group, from, from == own, at};
    };
    // A group message from somebody else carries the sender's display name; the line's own message
    // g3 goes without one.
    auto named = [](json::object o, const char* name) {
        o["pushName"] = name;
        return o;
    };
    const RawMessage g0 = gm(andres, end - 2 * day);
    g.push_back(named(rawText(g0, QStringLiteral("Equipo, reunión a las 3 pm en la sala grande")), "Andrés"));
    const RawMessage g1 = gm(jorge, end - 2 * day + 300);
    g.push_back(named(rawText(g1, QStringLiteral("Listo, ahí estaré")), "Jorge"));
    const RawMessage g2 = gm(paula, end - 2 * day + 400);
    g.push_back(named(item(g2, "TEXT", "READ",
                           quoting(QStringLiteral("¿Llevo los números del mes?"), g0.id, andres,
                                   json::object{{"conversation", "Equipo, reunión a las 3 pm en la sala grande"}})),
                      "Paula"));
    const RawMessage g3 = gm(own, end - 2 * day + 500);
    g.push_back(rawText(g3, QStringLiteral("Sí, por favor 📊"), "READ"));
    const RawMessage g4 = gm(andres, end - 600);
    g.push_back(named(withMedia(item(g4, "IMAGE", "READ",
                                     json::object{{"imageMessage", json::object{{"mimetype", "image/png"}}}}),
                                QStringLiteral("photo-2.png")),
                      "Andrés"));
    // Four senders react to one picture, three of them with the same emoji, so a count of 3 stands
    // next to a count of 1. The line's own reaction is the single one.
    for (const auto& [from, emoji] : std::initializer_list<std::pair<QString, const char*>>{
             {own, "👍"}, {jorge, "😂"}, {paula, "😂"}, {andres, "😂"}}) {
        // The four reactions share one time but still get separate ids, G5 to G8, from the
        // counter.
        RawMessage r = gm(from, end - 500);
        g.push_back(rawReaction(r, g4.id, QString::fromUtf8(emoji)));
    }
    std::reverse(g.begin(), g.end());
    s.whatsapp.threads[QStringLiteral("acme-ventas|") + group].items = std::move(g);
}

} // namespace qm::demo
