#pragma once

// Client projects and the WhatsApp chats linked to them.

#include "core/models/whatsapp_records.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

struct VexaProject {
    QString id = {};
    QString name = {};
    std::optional<QString> city = {};
    std::optional<QString> nit = {};            // the client's tax number
    QList<WhatsappChat> linkedChats = {};
    bool canManageChats = false;           // "can_manage_chats", else "has_chats"

    static VexaProject fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"name"}
};

struct ProjectChat {
    QString id = {};
    QString sessionId = {};
    QString chatJid = {};
    std::optional<QString> chatName = {};

    static ProjectChat fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"session_id", "chat_jid", "chat_name"}
};

} // namespace qm
