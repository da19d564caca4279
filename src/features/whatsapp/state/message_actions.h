#pragma once

// What the thread offers for one message: its text for copying and editing,
// its one-line preview in the reply banner, and which entries its actions
// sheet shows on which kind of line.

#include "core/models/whatsapp_message.h"
#include "core/models/whatsapp_records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

// The message's own words: its content without media, else its caption
// (empty when it has none). Not trimmed.
QString messageText(const WhatsappMessage& message);

// One line for the reply banner: "Mensaje eliminado", the text, the caption,
// or the kind of media ("📷 Imagen", "🎤 Nota de voz", ...).
QString messagePreview(const WhatsappMessage& message);

// Whether the thread's line is linked as a device of a WhatsApp account
// ("baileys"): the first line with that session id decides; an unknown line
// or an empty provider counts as linked. Only linked lines take reactions and
// deletions for the user's line only.
bool isLinkedLine(const QList<WhatsappSession>& sessions, const QString& sessionId);

// The six reactions offered, in order.
const QStringList& reactionChoices();

struct MessageActions {
    bool reactions = false;
    bool reply = false;
    bool copy = false;
    bool edit = false;
    bool editHistory = false;
    bool deleteForEveryone = false;
    bool deleteForMe = false;

    bool operator==(const MessageActions&) const = default;
};

// The entries of the sheet for `message`. A read-only thread has no
// composer, so it offers no reply and no edit.
MessageActions messageActionsFor(const WhatsappMessage& message, bool linkedLine, bool readOnly);

} // namespace qm
