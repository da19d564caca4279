/*
 * Converts projects and their linked chats between JSON and records; toJson writes fewer fields
 * than fromJson reads.
 */
#include "core/models/project_records.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"

namespace qm {

VexaProject VexaProject::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "VexaProject");
    VexaProject p;
    p.id = r.requiredText("id");
    p.name = r.requiredText("name");
    p.city = r.textOrNone("city");
    p.nit = r.textOrNone("nit");
    p.linkedChats = r.recordList<WhatsappChat>("linked_chats");
    // The key is chosen by presence, not by truth: "can_manage_chats" false wins over "has_chats"
    // true.
    p.canManageChats = r.flag(r.value("can_manage_chats") ? "can_manage_chats" : "has_chats");
    (void)r.textOrNone("wa_session_id");
    return p;
}

boost::json::object VexaProject::toJson() const
{
    return {{"name", jsonText(name)}};
}

ProjectChat ProjectChat::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ProjectChat");
    // The values follow the member order of ProjectChat. Three are plain QStrings, so reordering
    // the members would still compile and silently swap them.
    return {r.requiredText("id"), r.requiredText("session_id"), r.requiredText("chat_jid"), r.textOrNone("chat_name")};
}

boost::json::object ProjectChat::toJson() const
{
    return {{"session_id", jsonText(sessionId)}, {"chat_jid", jsonText(chatJid)}, {"chat_name", jsonText(chatName)}};
}

} // namespace qm
