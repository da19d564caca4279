/*
 * Stateless rules that pick, title and lock a card's conversations; chipReadOnly() builds on
 * embeddedReadOnly(), which it consults for the primary thread alone.
 */
#include "features/cards/state/conversation_rules.h"

namespace qm::cards {

bool embeddedReadOnly(const Card& card)
{
    // A card without window data, or whose window does not apply, stays writable.
    return card->extras().kapsoWindow && card->extras().kapsoWindow->applicable && !card->extras().kapsoWindow->open;
}

bool chipReadOnly(const Card& card, const CardThread& thread)
{
    return thread.readOnly || (thread.kind == CardThreadKind::primary && embeddedReadOnly(card));
}

std::optional<CardThread> chosenThread(const QList<CardThread>& threads, const std::optional<QString>& rememberedRef)
{
    if (threads.isEmpty())
        return std::nullopt;
    // A remembered ref that matches no thread falls through to the first one.
    if (rememberedRef)
        for (const auto& t : threads)
            if (t.ref() == *rememberedRef)
                return t;
    return threads.first();
}

QString chipChatTitle(CardThreadKind kind)
{
    switch (kind) {
    case CardThreadKind::primary:
        return QStringLiteral("Conversación principal");
    case CardThreadKind::extra:
        return QStringLiteral("También escribió desde otro número");
    case CardThreadKind::group:
        return QStringLiteral("Grupo de onboarding");
    }
    // Reached only by a value outside the three enumerators above; the text is then null.
    return {};
}

QString embeddedChatTitle(const std::optional<QString>& title, ChatChannel channel)
{
    if (title && !title->isEmpty())
        return *title;
    return (channel == ChatChannel::messenger ? QStringLiteral("Messenger") : QStringLiteral("WhatsApp"))
        + QStringLiteral(" Conversation");
}

QString shortChatId(const QString& jid, const std::optional<QString>& phone)
{
    if (phone && !phone->isEmpty())
        return *phone;
    return jid.section(QLatin1Char('@'), 0, 0);
}

} // namespace qm::cards
