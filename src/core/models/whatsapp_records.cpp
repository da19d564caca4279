#include "core/models/whatsapp_records.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"

namespace qm {

WhatsappSession WhatsappSession::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "WhatsappSession");
    WhatsappSession s;
    s.id = r.requiredText("id");
    s.sessionId = r.requiredText("session_id");
    s.status = r.text("status", s.status);
    s.phoneNumber = r.textOrNone("phone_number");
    s.projectName = r.textOrNone("project_name");
    s.shareToken = r.textOrNone("share_token");
    s.provider = r.text("provider", s.provider);
    s.createdAt = r.strictDate("created_at");
    (void)r.strictDate("updated_at");
    s.member = r.flagOrNone("member").value_or(true);
    return s;
}

boost::json::object WhatsappSession::toJson() const
{
    return {{"session_id", jsonText(sessionId)}};
}

WhatsappChat WhatsappChat::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "WhatsappChat");
    // The camelCase key when it holds a value, else the snake_case one.
    const auto pick = [&](std::string_view camel, std::string_view snake) {
        return r.value(camel) ? camel : snake;
    };
    WhatsappChat c;
    c.jid = r.requiredText("jid");
    const auto* shown = r.value(pick("displayName", "name"));
    c.displayName = shown && shown->is_string() && !shown->get_string().empty() ? toQString(shown->get_string()) : c.jid;
    c.isGroup = r.flag(pick("isGroup", "is_group"));
    c.conversationTimestamp = r.whole("conversationTimestamp", 0);
    c.unreadCount = r.integer(pick("unreadCount", "unread_count"));
    c.lastMessage = r.textOrNone("lastMessage");
    c.sessionId = r.textOrNone(pick("sessionId", "session_id"));
    c.sessionLabel = r.textOrNone(pick("sessionLabel", "session_label"));
    return c;
}

boost::json::object WhatsappChat::toJson() const
{
    return {{"jid", jsonText(jid)}, {"displayName", jsonText(displayName)}, {"isGroup", isGroup}};
}

} // namespace qm
