/*
 * Builds raw WhatsApp messages as JSON and fills the demo's text threads with them. Each builder
 * starts from base, which writes the common fields, and adds the content of its kind; edits,
 * withdrawals and reactions point to another message by its id. The seeding function makes one
 * long thread, one short thread with older history kept aside, and then brief threads for the
 * first chats of each line. That last step leaves filled threads alone, so it has to come after
 * the first two. Threads are stored newest first.
 */
#include "whatsapp_messages.h"

#include "json_util.h"

namespace qm::demo {

namespace {

json::object base(const RawMessage& m, const char* type, const char* status)
{
    return json::object{{"messageId", js(m.id)}, {"chatId", js(m.chat)}, {"fromJid", js(m.from)},
                        {"fromMe", m.fromMe},  {"timestamp", m.at},      {"messageType", type},
                        {"status", status}};
}

// Lines are picked with "% 10", so that number must follow the length of this list.
const char* const kLines[] = {"Hola, ¿tienen disponibilidad para mañana?", "Claro, ¿a qué hora le queda bien?",
                              "Después de las *3 pm* si es posible", "Perfecto, queda agendado ✅",
                              "¿Cuál es el precio final con _descuento_?", "Le envío la cotización en un momento",
                              "Gracias, quedo atento", "Aquí está: https://example.com/cotizacion",
                              "¿Aceptan transferencia?", "Sí, también tarjeta de crédito"};

} // namespace

// The one builder here that takes a status, which lets a text be shown as failed or pending; the
// others are fixed to "READ".
json::object rawText(const RawMessage& m, const QString& text, const char* status)
{
    json::object o = base(m, "TEXT", status);
    o["content"] = json::object{{"conversation", js(text)}};
    return o;
}

json::object rawImage(const RawMessage& m, const QString& caption, const QString& mediaUrl)
{
    json::object o = base(m, "IMAGE", "READ");
    o["mediaUrl"] = js(mediaUrl);
    o["content"] = json::object{{"imageMessage", json::object{{"mimetype", "image/png"}, {"caption", js(caption)}}}};
    return o;
}

json::object rawVoiceNote(const RawMessage& m, int seconds, const QString& mediaUrl)
{
    json::object o = base(m, "AUDIO", "READ");
    o["mediaUrl"] = js(mediaUrl);
    o["content"] = json::object{
        {"audioMessage", json::object{{"mimetype", "audio/ogg; codecs=opus"}, {"ptt", true}, {"seconds", seconds}}}};
    return o;
}

// The edit has its own id and time in m, while targetId names the message to change. The new text
// travels inside the edit and the target is not touched.
json::object rawEdit(const RawMessage& m, const QString& targetId, const QString& text)
{
    json::object o = base(m, "PROTOCOL", "READ");
    o["content"] = json::object{{"protocolMessage", json::object{{"type", "MESSAGE_EDIT"},
                                                                {"key", json::object{{"id", js(targetId)}}},
                                                                {"editedMessage", json::object{{"conversation", js(text)}}}}}};
    return o;
}

json::object rawRevoke(const RawMessage& m, const QString& targetId)
{
    json::object o = base(m, "PROTOCOL", "READ");
    o["content"] = json::object{
        {"protocolMessage", json::object{{"type", "REVOKE"}, {"key", json::object{{"id", js(targetId)}}}}}};
    return o;
}

// The sender of the reaction is put in the key as participant, except for the line's own
// reactions, which have none.
json::object rawReaction(const RawMessage& m, const QString& targetId, const QString& emoji)
{
    json::object o = base(m, "REACTION", "READ");
    json::object key{{"id", js(targetId)}};
    if (!m.fromMe)
        key["participant"] = js(m.from);
    o["content"] = json::object{{"reactionMessage", json::object{{"text", js(emoji)}, {"key", key}}}};
    return o;
}

void seedWhatsappThreads(State& s, const QDateTime& now)
{
    // Without this line the whole function stops, so the chats of the other lines get no history
    // either.
    const WhatsappSessionRec* line = s.whatsappSessionBySessionId(QStringLiteral("acme-ventas"));
    if (!line)
        return;
    const QString own = line->phoneNumber.value_or(QString()).remove(QLatin1Char('+')) + QStringLiteral("@s.whatsapp.net");
    const qint64 end = now.toSecsSinceEpoch();

    // The long conversation, built oldest first, stored newest first.
    const QString laura = QStringLiteral("5730011234567@s.whatsapp.net");
    std::vector<json::object> items;
    QStringList ids;
    const int count = 660;
    for (int i = 0; i < count; ++i) {
        const bool mine = i % 3 == 1;
        // One message every 7 minutes: index 0 is 77 hours old and index 659 is 7 minutes old.
        RawMessage m{QStringLiteral("wamid.L%1").arg(i, 4, 10, QLatin1Char('0')), laura, mine ? own : laura, mine,
                     end - qint64(count - i) * 420};
        // The order of these tests decides when several fit: index 390 satisfies both the edit and
        // the reaction rule and becomes an edit. Only images, voice notes and texts enter ids, so
        // the other kinds are never targets. Index 49 withdraws L0046, the third last entry at
        // that point.
        if (i % 50 == 49) {
            items.push_back(rawRevoke(m, ids.value(ids.size() - 3)));
        } else if (i % 23 == 22) {
            // Index 22 edits L0020, because L0021 is the last entry. value() gives an empty id
            // rather than failing if the list were too short.
            items.push_back(rawEdit(m, ids.value(ids.size() - 2), QStringLiteral("(corregido) ") + QString::fromUtf8(kLines[i % 10])));
        } else if (i % 17 == 16) {
            RawMessage r = m;
            // Overrides the usual direction. Even indexes such as 16 are the line's own and carry
            // the thumb; odd ones such as 33 always meet the "% 34" test below, so the customer's
            // reactions have an empty emoji.
            r.fromMe = i % 2 == 0;
            r.from = r.fromMe ? own : laura;
            items.push_back(rawReaction(r, ids.value(ids.size() - 1), i % 34 == 33 ? QString() : QStringLiteral("👍")));
        } else if (i % 41 == 40) {
            items.push_back(rawImage(m, QStringLiteral("Foto del producto"), QStringLiteral("/whatsapp/profile-pictures/2.png")));
            ids << m.id;
        } else if (i % 37 == 36) {
            items.push_back(rawVoiceNote(m, 7, QStringLiteral("/media/voice-%1.ogg").arg(i)));
            ids << m.id;
        } else {
            items.push_back(rawText(m, QString::fromUtf8(kLines[i % 10])));
            ids << m.id;
            // Half of the line's own texts get a recorded sender: indexes 1, 7 and 13 do, 4 and 10
            // do not.
            if (mine && i % 6 == 1)
                s.whatsapp.outboundSenders[m.id] = QStringLiteral("Ana Admin");
        }
    }
    std::reverse(items.begin(), items.end());
    s.whatsapp.threads[QStringLiteral("acme-ventas|") + laura].items = std::move(items);

    // A short conversation whose older history waits for the import.
    const QString andres = QStringLiteral("5730017654321@s.whatsapp.net");
    WhatsappThreadRec& shortThread = s.whatsapp.threads[QStringLiteral("acme-ventas|") + andres];
    for (int i = 0; i < 5; ++i) {
        RawMessage m{QStringLiteral("wamid.A%1").arg(i), andres, i % 2 ? own : andres, i % 2 == 1, end - (5 - i) * 300};
        // Inserting at the front turns the oldest-first loop into newest-first storage.
        shortThread.items.insert(shortThread.items.begin(), rawText(m, QString::fromUtf8(kLines[i])));
    }
    for (int i = 0; i < 120; ++i) {
        // Starts three days back and goes 10 minutes further with each index, so appending keeps
        // the history newest first and older than all five messages above.
        RawMessage m{QStringLiteral("wamid.H%1").arg(i), andres, andres, false, end - 86400 * 3 - i * 600};
        shortThread.history.push_back(rawText(m, QStringLiteral("Mensaje antiguo %1").arg(i)));
    }

    // The first chats of every line have a short history (unless seeded above), ending on
    // the chat's last message, so that each line can be tried.
    QHash<QString, int> seeded;
    for (const WhatsappChatRec& chat : s.whatsapp.chats) {
        if (seeded.value(chat.sessionId) >= 6) // the fixed chats; later ones stay empty
            continue;
        WhatsappThreadRec& thread = s.whatsapp.threads[chat.sessionId + QLatin1Char('|') + chat.jid];
        // Counted before the check for existing messages, so a thread that is already filled uses
        // up one of the six places. The number also goes into the ids and shifts the choice of
        // lines, so the chats differ.
        const int n = seeded[chat.sessionId]++;
        if (!thread.items.empty())
            continue;
        // Stays at the id of "acme-ventas" if no session matches the chat.
        QString lineOwn = own;
        for (const WhatsappSessionRec& other : s.whatsappSessions)
            if (other.sessionId == chat.sessionId)
                lineOwn = other.phoneNumber.value_or(QString()).remove(QLatin1Char('+')) + QStringLiteral("@s.whatsapp.net");
        // A group's customer messages come from one of its members.
        const QString customer = chat.isGroup ? QStringLiteral("5730019990000@s.whatsapp.net") : chat.jid;
        const int length = 6;
        for (int i = 0; i < length; ++i) {
            const bool mine = i % 2 == 1;
            const bool last = i == length - 1;
            // Sides alternate, but the last message always comes from the customer, although its
            // odd index would make it the line's own. It falls exactly on the chat's timestamp and
            // the first one 15 minutes earlier.
            RawMessage m{QStringLiteral("wamid.%1.%2.%3").arg(chat.sessionId).arg(n).arg(i), chat.jid,
                         last ? customer : (mine ? lineOwn : customer), last ? false : mine,
                         chat.timestamp - qint64(length - 1 - i) * 180};
            // The last message repeats the text shown in the chat list, so list and thread agree;
            // a chat without one gets an ordinary line.
            const QString text = last && chat.lastMessage ? *chat.lastMessage : QString::fromUtf8(kLines[(i + n) % 10]);
            thread.items.insert(thread.items.begin(), rawText(m, text));
        }
    }
}

} // namespace qm::demo
