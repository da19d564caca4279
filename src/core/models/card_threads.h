#pragma once

// The conversations of a card: its primary chat, its further conversations
// and its onboarding groups, as one list, and the channel a chat goes through.

#include "core/models/card.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

enum class CardThreadKind { primary, group, extra };
enum class ChatChannel { whatsapp, messenger };

struct CardThread {
    QString jid;
    QString sessionId;
    std::optional<QString> provider;
    bool readOnly = false;
    CardThreadKind kind = CardThreadKind::primary;
    QString label;
    bool linkedIdentity = false;   // a "@lid" jid without a resolved phone

    // The row key: the session id, "|" and the jid.
    QString ref() const { return sessionId + QLatin1Char('|') + jid; }
};

// The primary chat (when the card has both a jid and a session id), then the
// further conversations, then the onboarding groups.
QList<CardThread> cardThreads(const Card& card);

// "messenger" and "kapso"/"baileys" decide; otherwise a jid ending with
// "@messenger" is Messenger, anything else WhatsApp.
ChatChannel channelFor(const QString& jid, const std::optional<QString>& provider);
// Messenger when the jid ends with "@messenger" (exact case), else WhatsApp
// (also for no jid).
ChatChannel channelForJid(const std::optional<QString>& jid);

} // namespace qm
