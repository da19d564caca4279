#pragma once

// A WhatsApp line of the workspace and one row of a line's chat list.
// (The message record is in whatsapp_message.h.)

#include <QDateTime>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

struct WhatsappSession {
    QString id = {};
    QString sessionId = {};                     // the line's session name used in chat requests
    QString status = QStringLiteral("unknown");
    std::optional<QString> phoneNumber = {};
    std::optional<QString> projectName = {};
    std::optional<QString> shareToken = {};     // token of the line's public pairing link
    QString provider = QStringLiteral("baileys");  // "kapso" for the official provider
    std::optional<QDateTime> createdAt = {};
    bool member = true;                    // the signed-in user is a member of the line

    static WhatsappSession fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"session_id"}
    bool isOfficial() const { return provider == QLatin1String("kapso"); }
    bool operator==(const WhatsappSession&) const = default;
};

// Keys are read in camelCase first and, for some fields, in snake_case when
// the camelCase key is missing or null.
struct WhatsappChat {
    QString jid = {};
    QString displayName = {};                   // "displayName", else "name"; the jid when not a non-empty text
    bool isGroup = false;
    qint64 conversationTimestamp = 0;      // time of the chat's last activity
    qint64 unreadCount = 0;
    std::optional<QString> lastMessage = {};
    std::optional<QString> sessionId = {};
    std::optional<QString> sessionLabel = {};

    static WhatsappChat fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"jid", "displayName", "isGroup"}
    // sessionId (empty when none), "|", jid.
    QString rowKey() const { return sessionId.value_or(QString()) + QLatin1Char('|') + jid; }
    bool operator==(const WhatsappChat&) const = default;
};

} // namespace qm
