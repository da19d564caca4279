/*
 * Fills the demo state with lines, their chats, memberships and a push subscription, and draws the
 * profile pictures the chats point to. seedWhatsapp first adds one more line, then walks all lines
 * and gives each its chats and members, and last hands the state to the thread, catalogue and
 * media seeds. Chats are worked out from counters, with no random values, so the same state and
 * time give the same rows. A chat holds just a picture index, which profilePicture turns into PNG
 * bytes.
 */
#include "whatsapp_seed.h"

#include "whatsapp_catalog_seed.h"
#include "whatsapp_media_seed.h"
#include "whatsapp_messages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace qm::demo {

namespace {

// The seeded profile pictures: a head and shoulders on a coloured ground,
// so a picture is told from an avatar without one (initials on a plain
// circle) at a glance.
constexpr int kPictureCount = 3;
// A higher kPictureCount also needs a ground here, an entry in profilePicture and a new modulus in
// addChats; a missing ground would silently be zero.
constexpr QRgb kPictureGrounds[kPictureCount] = {qRgb(0x1a, 0x73, 0x8c), qRgb(0x6d, 0x4c, 0x9f), qRgb(0xb3, 0x54, 0x1e)};

QByteArray portrait(QRgb ground)
{
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(ground).lighter(185));
    p.drawEllipse(QRectF(30, 16, 36, 38));
    // The body reaches down to y = 124 in an image 96 high, so the lower edge cuts it off and only
    // the shoulders show.
    p.drawEllipse(QRectF(12, 60, 72, 64));
    // Painting must be finished before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char* const kFirstNames[] = {"Laura", "Andrés", "Camila", "Jorge", "Valentina", "Felipe", "Daniela", "Mateo",
                                   "Sofía", "Santiago", "Mariana", "Julián", "Paula", "Nicolás", "Isabella"};
const char* const kLastNames[] = {"Gómez", "Rodríguez", "Martínez", "López", "Hernández", "Díaz", "Moreno", "Rojas"};
const char* const kTexts[] = {"¿Tienen disponibilidad mañana?", "Gracias, quedo atento", "📷 Foto",
                              "🎤 Nota de voz", "📄 Cotización.pdf", "Perfecto, nos vemos el lunes",
                              "¿Cuál es el precio final?", "🎥 Video", "Ok 👍", "Ya hice la transferencia"};

void addLine(State& s, const QString& id, const QString& workspaceId, const QString& sessionId,
             const QString& phone, const QString& project, const QDateTime& created)
{
    // A line needs an existing workspace and a session id that no line has yet; otherwise nothing
    // is added and the caller is not told.
    if (!s.workspace(workspaceId) || s.whatsappSessionBySessionId(sessionId))
        return;
    WhatsappSessionRec w;
    w.id = id;
    w.workspaceId = workspaceId;
    w.sessionId = sessionId;
    w.phoneNumber = phone;
    w.projectName = project;
    w.createdAt = w.updatedAt = created;
    s.whatsappSessions.push_back(w);
}

void addChats(State& s, const WhatsappSessionRec& line, int lineIndex, int count, const QDateTime& now)
{
    const qint64 base = now.toSecsSinceEpoch();
    auto& chats = s.whatsapp.chats;
    int made = 0;
    auto add = [&](WhatsappChatRec c) {
        c.sessionId = line.sessionId;
        // Lines interleave in time so a merged inbox mixes them.
        c.timestamp = base - 600 * made - 97 * lineIndex;
        chats.push_back(c);
        ++made;
    };
    const QString prefix = QStringLiteral("57300%1").arg(lineIndex + 1);
    // The values follow the field order of WhatsappChatRec, so moving a field there means changing
    // these rows too.
    add({{}, prefix + QStringLiteral("1234567@s.whatsapp.net"), QStringLiteral("Laura Gómez"), false, false, 0, 3,
         QStringLiteral("¿Tienen disponibilidad mañana?"), 0});
    add({{}, QStringLiteral("1203630") + QString::number(lineIndex) + QStringLiteral("555@g.us"), QStringLiteral("Equipo comercial"), true, false, 0, 5,
         QStringLiteral("Andrés: reunión a las 3"), 1});
    add({{}, QStringLiteral("21548796") + QString::number(lineIndex) + QStringLiteral("145@lid"), QString(), false, false, 0, 1,
         QStringLiteral("Hola, vi su anuncio"), -1});
    add({{}, prefix + QStringLiteral("7654321@s.whatsapp.net"), QStringLiteral("Andrés Rodríguez"), false, false, 0, 0,
         QStringLiteral("📷 Foto"), 2});
    add({{}, prefix + QStringLiteral("5550000@s.whatsapp.net"), QStringLiteral("Camila Martínez"), false, false, 0, 0,
         QStringLiteral("🎤 Nota de voz"), -1});
    // A linked identity the line knows by name: its number is not visible,
    // its name is.
    add({{}, QStringLiteral("21548797") + QString::number(lineIndex) + QStringLiteral("260@lid"), QStringLiteral("Valeria Ruiz"), false,
         false, 0, 0, QStringLiteral("Me interesa el plan anual"), -1});
    // The generated chats fill the line up to its count, not counting the
    // linked identity above (added later than the others).
    for (int i = 0; made < count + 1; ++i) {
        // Six rows exist by now, so a count of 14 runs i from 0 to 8 and leaves 15 chats. Only add
        // moves made, and the loop ends through it.
        WhatsappChatRec c;
        c.jid = prefix + QStringLiteral("%1@s.whatsapp.net").arg(2000000 + i, 7, 10, QLatin1Char('0'));
        // The moduli 15 and 8, and the 10 for kTexts below, are the array lengths and must change
        // with them.
        c.name = QString::fromUtf8(kFirstNames[i % 15]) + QLatin1Char(' ') + QString::fromUtf8(kLastNames[(i / 15 + i) % 8]);
        c.isGroup = i % 17 == 16;
        if (c.isGroup) {
            c.jid = QStringLiteral("1203631%1%2@g.us").arg(lineIndex).arg(i);
            c.name = QStringLiteral("Grupo clientes %1").arg(i);
        }
        c.archived = i % 11 == 10;
        // Every fourth chat has 1 to 3 unread messages: i = 4 gives 2, i = 8 gives 3, i = 5 none.
        c.unread = i % 4 == 0 ? i % 3 + 1 : 0;
        c.lastMessage = QString::fromUtf8(kTexts[i % 10]);
        // Every fifth chat has a picture, its index kept below kPictureCount by the modulus: i = 5
        // gives 2.
        c.picture = i % 5 == 0 ? i % 3 : -1;
        add(c);
    }
}

} // namespace

void seedWhatsapp(State& s, const QDateTime& now)
{
    // Added before the loop so that it gets chats and members like the others.
    addLine(s, QStringLiteral("wa4"), QStringLiteral("w1"), QStringLiteral("acme-soporte"),
            QStringLiteral("+573007778899"), QStringLiteral("Soporte"), now.addDays(-60));
    int index = 0;
    // The loop holds references into whatsappSessions, so nothing called in it may add a line.
    for (const WhatsappSessionRec& line : s.whatsappSessions) {
        const int count = line.provider == QLatin1String("kapso") ? 14 : (index == 0 ? 90 : 400);
        addChats(s, line, index, count, now);
        ++index;
        if (const WorkspaceRec* ws = s.workspace(line.workspaceId))
            for (const WorkspaceMember& m : ws->members)
                s.whatsapp.members.push_back(
                    LineMemberRec{s.newId(QStringLiteral("lm")), line.id, m.userId,
                                  m.role == QLatin1String("admin") ? QStringLiteral("admin") : QStringLiteral("viewer")});
    }
    seedWhatsappThreads(s, now);
    seedWhatsappCatalog(s, now);
    seedWhatsappMediaThreads(s, now);
    if (!s.whatsappSessions.empty() && !s.users.empty())
        s.whatsapp.push.push_back(PushSubscriptionRec{s.users.front().id, s.whatsappSessions.front().id, {}});
}

int profilePictureCount()
{
    return kPictureCount;
}

QByteArray profilePicture(int index)
{
    // The -1 of a chat without a picture ends here too and gives empty bytes.
    if (index < 0 || index >= profilePictureCount())
        return {};
    // Drawn once, on the first valid request, and kept for later calls.
    static const QByteArray pictures[kPictureCount] = {portrait(kPictureGrounds[0]), portrait(kPictureGrounds[1]),
                                                       portrait(kPictureGrounds[2])};
    return pictures[index];
}

} // namespace qm::demo
