/*
 * Flattens a card's conversations into one list of display rows and picks the channel of a chat.
 * The primary chat is put together from the card's own fields plus two settings in its thread
 * record, while further chats and groups come entirely from that record. Channel choice is
 * separate and looks at the provider before the jid.
 */
#include "core/models/card_threads.h"

namespace qm {

namespace {

QString shortJid(const QString& jid)
{
    // Takes the text before the first "@": "123@lid" gives "123", and a jid without "@" is
    // returned whole.
    return jid.section(QLatin1Char('@'), 0, 0);
}

bool isLinkedIdentity(const QString& jid)
{
    return jid.contains(QStringLiteral("@lid"));
}

} // namespace

QList<CardThread> cardThreads(const Card& card)
{
    QList<CardThread> out;
    const auto& threads = card->extras().whatsappThreads;
    const QString jid = card->whatsappJid.value_or(QString());
    const QString session = card->whatsappSessionId.value_or(QString());
    // A row needs both parts for its ref(), so a card with only one of them gets no primary row;
    // its other threads are still listed.
    if (!jid.isEmpty() && !session.isEmpty()) {
        CardThread primary;
        primary.jid = jid;
        primary.sessionId = session;
        primary.kind = CardThreadKind::primary;
        primary.readOnly = threads && threads->primaryReadOnly.value_or(false);
        primary.provider = threads ? threads->primaryProvider : std::nullopt;
        const QString phone = card->whatsappPhone.value_or(QString());
        primary.label = phone.isEmpty() ? shortJid(jid) : phone;
        // A known phone clears the mark. With jid "123@lid" and no phone the label is "123" and
        // the mark is set; with a phone, that phone is the label and the mark stays off.
        primary.linkedIdentity = isLinkedIdentity(jid) && phone.isEmpty();
        out.append(primary);
    }
    if (!threads)
        return out;
    for (const auto& extra : threads->extraConversations) {
        // Trimmed first, so a name of nothing but spaces also falls back to the short jid.
        const QString name = extra.name.value_or(QString()).trimmed();
        out.append(CardThread{extra.jid, extra.sessionId, extra.provider, extra.readOnly, CardThreadKind::extra,
                              name.isEmpty() ? shortJid(extra.jid) : name, isLinkedIdentity(extra.jid)});
    }
    for (const auto& group : threads->onboardingGroups) {
        const QString name = group.name.value_or(QString()).trimmed();
        out.append(CardThread{group.jid, group.sessionId, group.provider, group.readOnly, CardThreadKind::group,
                              name.isEmpty() ? QStringLiteral("Grupo") : name, false});
    }
    return out;
}

ChatChannel channelFor(const QString& jid, const std::optional<QString>& provider)
{
    // An absent provider equals none of these texts and falls through to the jid. A known one wins
    // over it: "kapso" gives WhatsApp even for a jid ending in "@messenger".
    if (provider == QLatin1String("messenger"))
        return ChatChannel::messenger;
    if (provider == QLatin1String("kapso") || provider == QLatin1String("baileys"))
        return ChatChannel::whatsapp;
    return channelForJid(jid);
}

ChatChannel channelForJid(const std::optional<QString>& jid)
{
    return jid && jid->endsWith(QStringLiteral("@messenger")) ? ChatChannel::messenger : ChatChannel::whatsapp;
}

} // namespace qm
