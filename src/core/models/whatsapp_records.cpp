/*
 * Builds session and chat records from JSON through JsonReader, with fallbacks for absent values.
 * The toJson methods write only a few of those fields, so their output is not a full copy of a
 * record.
 */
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
    // The field's own initial value is handed in as the fallback, which keeps the defaults in the
    // struct declaration alone.
    s.status = r.text("status", s.status);
    s.phoneNumber = r.textOrNone("phone_number");
    s.projectName = r.textOrNone("project_name");
    s.shareToken = r.textOrNone("share_token");
    s.provider = r.text("provider", s.provider);
    // updated_at goes through the same read, but its result is dropped because the record has no
    // field for it.
    s.createdAt = r.strictDate("created_at");
    (void)r.strictDate("updated_at");
    // When the reader gives no flag, the user counts as a member.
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
        // With {"isGroup": null, "is_group": true} this picks "is_group".
        return r.value(camel) ? camel : snake;
    };
    WhatsappChat c;
    c.jid = r.requiredText("jid");
    // The name: "displayName", else "name" (a linked identity the phone has not
    // resolved may come with an empty "displayName" and its contact's "name"),
    // else the jid.
    const auto named = [&](std::string_view key) -> const boost::json::string* {
        const auto* v = r.value(key);
        // The pointer leads into the map's own string, so it is good only while the map lives.
        return v && v->is_string() && !v->get_string().empty() ? &v->get_string() : nullptr;
    };
    const boost::json::string* shown = named("displayName");
    if (!shown)
        shown = named("name");
    // jid must already be read here, as it is the last fallback.
    c.displayName = shown ? toQString(*shown) : c.jid;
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
