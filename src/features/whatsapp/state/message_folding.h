#pragma once

// Folds a page of a chat's raw messages into what the thread shows: edits and
// revocations onto the messages they concern, reactions into counts, and the
// messages the user deleted for themselves left out.

#include "core/models/whatsapp_message.h"

#include <QList>
#include <QSet>
#include <QString>

namespace qm {

// Edits and revocations leave the list; their targets get the latest text
// (by timestamp, a later one in the list winning a tie), `edited` and the
// earlier texts, or `deleted`.
QList<WhatsappMessage> applyProtocolMessages(const QList<WhatsappMessage>& messages);
// Reactions leave the list; each target gets its counts per emoji and the
// user's own ("me") emoji. A reactor's latest reaction wins; an empty emoji
// takes it back.
QList<WhatsappMessage> applyReactions(const QList<WhatsappMessage>& messages);
QList<WhatsappMessage> withoutHidden(const QList<WhatsappMessage>& messages, const QSet<QString>& hiddenIds);

// Protocol messages, then reactions, then the hidden ones.
QList<WhatsappMessage> foldMessages(const QList<WhatsappMessage>& messages, const QSet<QString>& hiddenIds);

} // namespace qm
