/*
 * Derives what the interface offers for one message from the message's own fields and the kind of
 * line. Preview and action entries are computed afresh on each call, and the entries for copying
 * and editing rest on messageText, so for media they concern the caption.
 */
#include "features/whatsapp/state/message_actions.h"

namespace qm {

QString messageText(const WhatsappMessage& message)
{
    if (message.mediaType == MessageMediaType::None)
        return message.content;
    return message.caption.value_or(QString());
}

QString messagePreview(const WhatsappMessage& message)
{
    // Tested first because a revoked message can still carry its words: folding sets the deleted
    // flag and leaves content and caption in place.
    if (message.deleted)
        return QStringLiteral("Mensaje eliminado");
    if (message.mediaType == MessageMediaType::None && !message.content.isEmpty())
        return message.content;
    if (message.caption && !message.caption->isEmpty())
        return *message.caption;
    switch (message.mediaType) {
    case MessageMediaType::None:
        return QStringLiteral("Mensaje");
    case MessageMediaType::Image:
        return QStringLiteral("📷 Imagen");
    case MessageMediaType::Video:
        return QStringLiteral("🎥 Video");
    case MessageMediaType::Audio:
        return message.ptt ? QStringLiteral("🎤 Nota de voz") : QStringLiteral("🎵 Audio");
    case MessageMediaType::Document:
        return QStringLiteral("📄 Documento");
    case MessageMediaType::Sticker:
        return QStringLiteral("🔖 Sticker");
    }
    // Reached just for a value outside the named kinds, since each case above returns.
    return QStringLiteral("Mensaje");
}

bool isLinkedLine(const QList<WhatsappSession>& sessions, const QString& sessionId)
{
    for (const WhatsappSession& s : sessions)
        if (s.sessionId == sessionId)
            return s.provider.isEmpty() || s.provider == QLatin1String("baileys");
    return true;
}

const QStringList& reactionChoices()
{
    static const QStringList choices{QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("😂"),
                                     QStringLiteral("😮"), QStringLiteral("😢"), QStringLiteral("🙏")};
    return choices;
}

MessageActions messageActionsFor(const WhatsappMessage& message, bool linkedLine, bool readOnly)
{
    const bool hasText = !messageText(message).trimmed().isEmpty();
    MessageActions a;
    a.reactions = linkedLine;
    a.reply = !readOnly;
    a.copy = hasText;
    // An image of the user's own with a caption can be edited; the same image without one has no
    // text, so neither copy nor edit is offered.
    a.edit = !readOnly && hasText && message.fromMe;
    a.editHistory = message.edited && !message.editHistory.isEmpty();
    a.deleteForEveryone = message.fromMe;
    a.deleteForMe = linkedLine;
    return a;
}

} // namespace qm
