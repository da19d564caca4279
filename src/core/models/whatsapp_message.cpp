#include "core/models/whatsapp_message.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"

#include <algorithm>
#include <initializer_list>

namespace qm {

namespace {

const boost::json::object& emptyMap()
{
    static const boost::json::object empty;
    return empty;
}

// The value under key when it is a map, else an empty map (never fails).
const boost::json::object& partOf(const boost::json::object& m, std::string_view key)
{
    const auto* v = m.if_contains(key);
    const auto* o = v ? v->if_object() : nullptr;
    return o ? *o : emptyMap();
}

// A value that is a text and not empty; anything else counts as absent.
std::optional<QString> nonEmptyText(const boost::json::object& m, std::string_view key)
{
    const auto* v = m.if_contains(key);
    if (v && v->is_string() && !v->get_string().empty())
        return toQString(v->get_string());
    return std::nullopt;
}

// The text at the end of a path of maps; nothing when a step is not a map or
// the last value is not a non-empty text.
std::optional<QString> textAt(const boost::json::object& m, std::initializer_list<std::string_view> path)
{
    const boost::json::object* at = &m;
    const auto last = path.end() - 1;
    for (auto k = path.begin(); k != last; ++k) {
        const auto* v = at->if_contains(*k);
        at = v ? v->if_object() : nullptr;
        if (!at)
            return std::nullopt;
    }
    return nonEmptyText(*at, *last);
}

// The body text of a content map ("conversation" must be a text or none).
std::optional<QString> bodyText(const boost::json::object& c, const char* record)
{
    if (auto t = JsonReader(c, record).textOrNone("conversation"); t && !t->isEmpty())
        return t;
    for (const auto& path : {
             std::initializer_list<std::string_view>{"extendedTextMessage", "text"},
             std::initializer_list<std::string_view>{"templateMessage", "hydratedTemplate", "hydratedContentText"},
             std::initializer_list<std::string_view>{"templateMessage", "hydratedFourRowTemplate", "hydratedContentText"},
             std::initializer_list<std::string_view>{"buttonsMessage", "contentText"},
             std::initializer_list<std::string_view>{"listMessage", "description"},
             std::initializer_list<std::string_view>{"interactiveMessage", "body", "text"},
         }) {
        if (auto t = textAt(c, path))
            return t;
    }
    return std::nullopt;
}

QString contactsLabel(const boost::json::value* v)
{
    const auto* o = v ? v->if_object() : nullptr;
    if (!o)
        return QStringLiteral("Contactos");
    if (const auto* list = o->if_contains("contacts"); list && list->is_array() && !list->get_array().empty()) {
        const auto& contacts = list->get_array();
        const auto* first = contacts[0].if_object();
        QString name = QStringLiteral("Contacto");
        if (first)
            name = nonEmptyText(*first, "displayName").value_or(name);
        if (contacts.size() == 1)
            return name;
        return name + QStringLiteral(" +") + QString::number(contacts.size() - 1);
    }
    return nonEmptyText(*o, "displayName").value_or(QStringLiteral("Contactos"));
}

constexpr const char* quotedRecord = "WhatsappMessage.quotedMessage";

QString quotedPreview(const boost::json::object& q)
{
    const JsonReader r(q, quotedRecord);
    std::optional<QString> text = bodyText(q, quotedRecord);
    if (!text) {
        static constexpr std::pair<const char*, const char*> captioned[] = {
            {"imageMessage", "WhatsappMessage.quotedMessage.imageMessage"},
            {"videoMessage", "WhatsappMessage.quotedMessage.videoMessage"},
            {"documentMessage", "WhatsappMessage.quotedMessage.documentMessage"},
        };
        for (const auto& [key, record] : captioned) {
            if (const auto* part = r.mapOrNone(key)) {
                if ((text = JsonReader(*part, record).textOrNone("caption")))
                    break;
            }
        }
    }
    if (text && !text->isEmpty())
        return *text;

    const auto partText = [&](std::string_view key, const char* record, std::initializer_list<std::string_view> fields)
        -> std::optional<QString> {
        const auto* part = r.mapIfMap(key);
        if (!part)
            return std::nullopt;
        const JsonReader pr(*part, record);
        for (auto f : fields)
            if (auto t = pr.textOrNone(f))
                return t;
        return std::nullopt;
    };
    if (q.contains("audioMessage"))
        return QStringLiteral("🎵 Audio");
    if (q.contains("imageMessage"))
        return QStringLiteral("📷 Imagen");
    if (q.contains("videoMessage"))
        return QStringLiteral("🎥 Video");
    if (q.contains("documentMessage"))
        return QStringLiteral("📄 ")
            + partText("documentMessage", "WhatsappMessage.quotedMessage.documentMessage", {"fileName"})
                  .value_or(QStringLiteral("Documento"));
    if (q.contains("locationMessage"))
        return QStringLiteral("📍 ")
            + partText("locationMessage", "WhatsappMessage.quotedMessage.locationMessage", {"name", "address"})
                  .value_or(QStringLiteral("Ubicación"));
    if (q.contains("stickerMessage"))
        return QStringLiteral("🔖 Sticker");
    if (q.contains("contactMessage"))
        return QStringLiteral("👤 ")
            + partText("contactMessage", "WhatsappMessage.quotedMessage.contactMessage", {"displayName"})
                  .value_or(QStringLiteral("Contacto"));
    if (q.contains("contactsArrayMessage"))
        return QStringLiteral("👤 ") + contactsLabel(q.if_contains("contactsArrayMessage"));
    if (q.contains("liveLocationMessage"))
        return QStringLiteral("📍 Ubicación en vivo");
    return QStringLiteral("Mensaje");
}

qint64 statusOf(const boost::json::value* v)
{
    if (!v)
        return 0;
    if (v->is_int64() || v->is_uint64())
        return asInt(*v);
    if (!v->is_string())
        return 0;
    const QString s = toQString(v->get_string()).toUpper();
    if (s == QLatin1String("FAILED") || s == QLatin1String("ERROR"))
        return -1;
    if (s == QLatin1String("PENDING"))
        return 1;
    if (s == QLatin1String("SENT"))
        return 2;
    if (s == QLatin1String("DELIVERED"))
        return 3;
    if (s == QLatin1String("READ"))
        return 4;
    return asInt(*v);
}

std::optional<QString> envelopeOf(const std::optional<QString>& type)
{
    if (!type)
        return std::nullopt;
    const QString t = type->toUpper();
    if (t == QLatin1String("TEMPLATE") || t == QLatin1String("INTERACTIVE") || t == QLatin1String("LIST"))
        return t;
    if (t == QLatin1String("BUTTON") || t == QLatin1String("BUTTONS"))
        return QStringLiteral("BUTTON");
    return std::nullopt;
}

bool isType(const boost::json::value* v, qint64 number, std::string_view name)
{
    if (!v)
        return false;
    if (v->is_int64())
        return v->get_int64() == number;
    return v->is_string() && v->get_string() == name;
}

} // namespace

WhatsappMessage WhatsappMessage::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "WhatsappMessage");
    WhatsappMessage m;

    // 1. Envelope type checks, then the envelope itself.
    const auto* key = r.mapOrNone("key");
    const auto* message = r.mapOrNone("message");
    const bool flat = r.has("messageId") && !key;

    const boost::json::object* content = &emptyMap();
    const char* contentRecord = "WhatsappMessage.message";
    if (flat) {
        m.participant = r.textOrNone("fromJid");
        m.remoteJid = r.textOrNone("chatId").value_or(m.participant.value_or(QString()));
        m.fromMe = r.flag("fromMe");
        m.id = r.textOrNone("messageId").value_or(QString());
        if (const auto* ts = r.value("timestamp")) {
            if (ts->is_int64() || ts->is_uint64())
                m.timestamp = asInt(*ts);
            else if (const auto when = r.lenientDate("timestamp"))
                m.timestamp = when->toMSecsSinceEpoch() / 1000;
        }
        if (const auto* meta = r.mapOrNone("metadata"))
            m.pushName = JsonReader(*meta, "WhatsappMessage.metadata").textOrNone("pushName");
        if (!m.pushName)
            m.pushName = r.textOrNone("pushName");
        content = &partOf(map, "content");
        contentRecord = "WhatsappMessage.content";
    } else {
        const JsonReader k(key ? *key : emptyMap(), "WhatsappMessage.key");
        const auto remote = k.textOrNone("remoteJid");
        m.remoteJid = remote.value_or(QString());
        m.fromMe = k.flag("fromMe");
        m.id = k.textOrNone("id").value_or(QString());
        m.participant = k.textOrNone("participant");
        if (!m.participant)
            m.participant = remote;
        m.timestamp = r.integer("messageTimestamp");
        m.pushName = r.textOrNone("pushName");
        if (message)
            content = message;
    }
    const boost::json::object& c = *content;

    // 5. Media address.
    auto url = r.textOrNone("mediaUrl");
    if (!url)
        url = r.textOrNone("media_url");
    m.mediaUrl = absoluteMediaUrl(url);

    // 6. Media kind.
    const auto type = r.textOrNone("messageType");
    const auto declared = [&](const char* t) { return type && *type == QLatin1String(t); };
    const auto imageLike = [&](MessageMediaType kind, const boost::json::object& part) {
        m.mediaType = kind;
        m.caption = nonEmptyText(part, "caption");
        if (!m.caption)
            m.caption = nonEmptyText(map, "caption");
        m.mimetype = nonEmptyText(part, "mimetype");
        m.jpegThumbnail = nonEmptyText(part, "jpegThumbnail");
    };
    if (c.contains("imageMessage") || declared("IMAGE")) {
        imageLike(MessageMediaType::Image, partOf(c, "imageMessage"));
    } else if (c.contains("videoMessage") || declared("VIDEO")) {
        imageLike(MessageMediaType::Video, partOf(c, "videoMessage"));
    } else if (c.contains("audioMessage") || declared("AUDIO")) {
        const auto& part = partOf(c, "audioMessage");
        m.mediaType = MessageMediaType::Audio;
        m.mimetype = nonEmptyText(part, "mimetype");
        const auto* ptt = part.if_contains("ptt");
        m.ptt = ptt && ptt->is_bool() && ptt->get_bool();
        if (const auto* secs = part.if_contains("seconds")) {
            if (secs->is_int64() || secs->is_uint64())
                m.seconds = asInt(*secs);
            else if (secs->is_string())
                m.seconds = decimalInteger(std::string_view(secs->get_string()));
        }
    } else if (c.contains("documentMessage") || declared("DOCUMENT")) {
        const auto& part = partOf(c, "documentMessage");
        m.mediaType = MessageMediaType::Document;
        m.caption = nonEmptyText(part, "fileName");
        if (!m.caption)
            m.caption = nonEmptyText(part, "caption");
        m.mimetype = nonEmptyText(part, "mimetype");
    } else if (c.contains("stickerMessage") || declared("STICKER")) {
        m.mediaType = MessageMediaType::Sticker;
    }

    // 7. Display text of a message without media.
    if (m.mediaType == MessageMediaType::None) {
        if (c.contains("locationMessage") || c.contains("liveLocationMessage") || declared("LOCATION")) {
            const auto* loc = c.if_contains("locationMessage");
            const auto& l = loc && loc->is_object() ? loc->get_object() : partOf(c, "liveLocationMessage");
            auto place = nonEmptyText(l, "name");
            if (!place)
                place = nonEmptyText(l, "address");
            if (c.contains("liveLocationMessage"))
                m.content = QStringLiteral("📍 Ubicación en vivo");
            else if (place)
                m.content = QStringLiteral("📍 ") + *place;
            else
                m.content = QStringLiteral("📍 Ubicación");
        } else if (c.contains("contactsArrayMessage") || declared("CONTACTS")) {
            m.content = QStringLiteral("👤 ") + contactsLabel(c.if_contains("contactsArrayMessage"));
        } else if (c.contains("contactMessage") || declared("CONTACT")) {
            m.content = QStringLiteral("👤 ") + nonEmptyText(partOf(c, "contactMessage"), "displayName").value_or(QStringLiteral("Contacto"));
        } else if (auto body = bodyText(c, contentRecord)) {
            m.content = *body;
        } else if (const auto* top = map.if_contains("content"); top && top->is_string()) {
            m.content = toQString(top->get_string());
        }
    }

    // 8. Quoted message and mentions.
    const boost::json::object* context = nullptr;
    for (const char* part : {"extendedTextMessage", "imageMessage", "videoMessage", "audioMessage", "documentMessage",
                             "locationMessage", "stickerMessage", "buttonsResponseMessage", "listResponseMessage"}) {
        const auto& p = partOf(c, part);
        if (const auto* ctx = p.if_contains("contextInfo"); ctx && ctx->is_object()) {
            context = &ctx->get_object();
            break;
        }
    }
    if (context) {
        const JsonReader ctx(*context, "WhatsappMessage.contextInfo");
        if (const auto* q = ctx.mapIfMap("quotedMessage")) {
            m.stanzaId = ctx.textOrNone("stanzaId");
            m.quotedParticipant = ctx.textOrNone("participant");
            m.quotedText = quotedPreview(*q);
            m.quotedThumbnail = textAt(*q, {"imageMessage", "jpegThumbnail"});
            if (!m.quotedThumbnail)
                m.quotedThumbnail = textAt(*q, {"videoMessage", "jpegThumbnail"});
        }
        if (const auto* list = ctx.value("mentionedJid"); list && list->is_array())
            for (const auto& jid : list->get_array())
                if (jid.is_string())
                    m.mentionedJids.append(toQString(jid.get_string()));
    }

    // 9. Edits and deletions announced by a protocol message.
    if (const auto* pv = c.if_contains("protocolMessage"); pv && pv->is_object()) {
        const JsonReader pr(pv->get_object(), "WhatsappMessage.protocolMessage");
        const auto* ptype = pr.value("type");
        if (isType(ptype, 14, "MESSAGE_EDIT")) {
            m.protocolType = WaProtocolType::Edit;
            if (const auto* edited = pr.mapOrNone("editedMessage")) {
                m.editedText = bodyText(*edited, "WhatsappMessage.protocolMessage.editedMessage");
                if (!m.editedText) {
                    const JsonReader er(*edited, "WhatsappMessage.protocolMessage.editedMessage");
                    if (const auto* inner = er.mapOrNone("editedMessage"))
                        m.editedText = bodyText(*inner, "WhatsappMessage.protocolMessage.editedMessage.editedMessage");
                }
            }
        } else if (isType(ptype, 0, "REVOKE")) {
            m.protocolType = WaProtocolType::Revoke;
        }
        if (const auto* pk = pr.mapOrNone("key"))
            m.protocolTargetId = JsonReader(*pk, "WhatsappMessage.protocolMessage.key").textOrNone("id");
    }

    // 10. Reactions.
    if (const auto* rv = c.if_contains("reactionMessage"); rv && rv->is_object()) {
        const JsonReader rr(rv->get_object(), "WhatsappMessage.reactionMessage");
        m.reactionText = rr.textOrNone("text").value_or(QString());
        const auto* rk = rr.mapOrNone("key");
        const JsonReader kr(rk ? *rk : emptyMap(), "WhatsappMessage.reactionMessage.key");
        m.reactionTargetId = kr.textOrNone("id");
        if (m.fromMe)
            m.reactionFrom = QStringLiteral("me");
        else
            m.reactionFrom = kr.textOrNone("participant").value_or(m.remoteJid);
    }

    // 11, 12. Envelope kind and delivery status.
    m.envelopeType = envelopeOf(type);
    m.status = statusOf(r.value("status"));
    if (m.status == -1)
        m.error = r.textOrNone("error");
    return m;
}

boost::json::object WhatsappMessage::toJson() const
{
    return {
        {"key", {{"remoteJid", jsonText(remoteJid)}, {"fromMe", fromMe}, {"id", jsonText(id)}}},
        {"content", jsonText(content)},
        {"messageTimestamp", timestamp},
    };
}

WhatsappMessage WhatsappMessage::copyWith(const Changes& changes) const
{
    WhatsappMessage out = *this;
    if (changes.content)
        out.content = *changes.content;
    if (changes.caption)
        out.caption = changes.caption;
    if (changes.edited)
        out.edited = *changes.edited;
    if (changes.deleted)
        out.deleted = *changes.deleted;
    if (changes.reactions)
        out.reactions = *changes.reactions;
    if (changes.clearMyReaction)
        out.myReaction = std::nullopt;
    else if (changes.myReaction)
        out.myReaction = changes.myReaction;
    if (changes.editHistory)
        out.editHistory = *changes.editHistory;
    return out;
}

WhatsappMessage WhatsappMessage::withLocalReaction(const QString& emoji) const
{
    ReactionCounts counts = reactions;
    const auto find = [&](const QString& e) {
        return std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == e; });
    };
    if (myReaction && !myReaction->isEmpty()) {
        auto it = find(*myReaction);
        if (it != counts.end()) {
            if (it->second <= 1)
                counts.erase(it);
            else
                --it->second;
        }
    }
    const bool toggleOff = emoji.isEmpty() || (myReaction && emoji == *myReaction);
    if (!toggleOff) {
        auto it = find(emoji);
        if (it != counts.end())
            ++it->second;
        else
            counts.append({emoji, 1});
    }
    Changes changes;
    changes.reactions = std::move(counts);
    if (toggleOff)
        changes.clearMyReaction = true;
    else
        changes.myReaction = emoji;
    return copyWith(changes);
}

QString WhatsappMessage::resolveMentions(const QString& text, const QStringList& mentionedJids,
                                         const QHash<QString, QString>& names)
{
    if (mentionedJids.isEmpty() || text.isEmpty())
        return text;
    const auto userPart = [](const QString& jid) { return jid.section(QLatin1Char('@'), 0, 0); };
    const auto labelOf = [&](const QString& jid) {
        const QString user = userPart(jid);
        const QString name = names.value(jid);
        if (name.isEmpty())
            return user;
        if (!name.contains(QLatin1Char('@')))
            return name;
        const QString own = names.value(name);
        if (!own.isEmpty() && !own.contains(QLatin1Char('@')))
            return own;
        return userPart(name);
    };
    QString out = text;
    for (const QString& jid : mentionedJids) {
        const QString user = userPart(jid);
        const QString label = labelOf(jid);
        if (!user.isEmpty() && label != user)
            out.replace(QLatin1Char('@') + user, QLatin1Char('@') + label);
    }
    return out;
}

} // namespace qm
