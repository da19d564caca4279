#pragma once

// Which of a card's conversations the card page shows, how each is titled
// and when its chat is read-only. No widgets here.

#include "core/models/card_threads.h"

#include <QString>

#include <optional>

namespace qm::cards {

// The primary chat of the single-conversation block is read-only exactly
// while the official line's window applies and is closed.
bool embeddedReadOnly(const Card& card);
// In the chip view a history-only conversation is read-only too.
bool chipReadOnly(const Card& card, const CardThread& thread);
// The conversation shown: the one remembered when it is still there, else the first.
std::optional<CardThread> chosenThread(const QList<CardThread>& threads, const std::optional<QString>& rememberedRef);
// The embedded chat's title in the chip view, by kind.
QString chipChatTitle(CardThreadKind kind);
// The header's title: the given one, else "WhatsApp Conversation" or "Messenger Conversation".
QString embeddedChatTitle(const std::optional<QString>& title, ChatChannel channel);
// The tag of a contact: the phone when given, else the jid before "@".
QString shortChatId(const QString& jid, const std::optional<QString>& phone);

} // namespace qm::cards
