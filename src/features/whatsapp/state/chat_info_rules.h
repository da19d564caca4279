#pragma once

// The chat info and media pages' rules, apart from their widgets: the number
// shown, what copying and calling use, and the lines of the catalogue's lists.

#include "core/models/whatsapp_message.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace qm {

bool isGroupJid(const QString& jid);
bool isLinkedIdentityJid(const QString& jid);

// The number the info page shows: none for a group; the given phone when not
// empty; none for a linked identity; else the jid as phone text.
std::optional<QString> chatInfoPhone(const QString& jid, const std::optional<QString>& phone);
// A jid as phone text; a linked identity's digits are no phone number, so
// for one its short id (the part before "@").
QString jidShownAsNumber(const QString& jid);
// The name a thread shows for a chat that no loaded chat row names. A linked
// identity has no number to show (its digits are no phone number): the name
// the thread's answer gives its address, else its short id. Any other chat
// shows its jid as phone text.
QString unlistedChatName(const QString& jid, const QHash<QString, QString>& contacts);
// Whether a thread's header shows the chat's number under its name: not for
// a group, not for a linked identity, not when the name is that number.
bool headerShowsNumber(const QString& jid, const QString& displayName);
// What "Copiar número" copies: the shown number without blanks.
QString copiedPhone(const QString& shown);
// What "Llamar" opens: "tel:" and the number's digits and "+".
QUrl callAddress(const QString& shown);

// "Tú" (sent by this account), else the sender's name, and the day as
// "d MMM yyyy" (US English) when the message has a time; joined with " · ".
QString catalogMetaLine(const WhatsappMessage& message);
// The title of a link entry: the address's host (a bare "www." address read
// as https), empty for one without scheme and host, the text itself when it
// does not parse.
QString catalogLinkTitle(const QString& link);
// The text of a link entry: the message's text (its caption when it has
// media) trimmed, left out when it is the link itself, then the meta line.
QString catalogLinkSubtitle(const WhatsappMessage& message, const QString& link);
// The address a link entry opens: only http, https (a bare "www." address
// gets "https://") and mailto; anything else (javascript:, file:, a program's own scheme) is shown, never opened.
std::optional<QUrl> catalogLinkTarget(const QString& link);

// "/chats/info/<jid>?session=…&name=…[&phone=…]" and "/chats/media/<jid>?session=…&name=…".
QString chatInfoLocation(const QString& sessionId, const QString& jid, const QString& displayName,
                         const std::optional<QString>& phone = std::nullopt);
QString chatMediaLocation(const QString& sessionId, const QString& jid, const QString& displayName);

} // namespace qm
