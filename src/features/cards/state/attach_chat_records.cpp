/*
 * Turns the server's JSON for attaching a chat into records: the offered chats and lines, and the
 * refusal with the card that holds the chat. Missing optional parts become empty values or
 * defaults.
 */
#include "features/cards/state/attach_chat_records.h"

#include "core/models/json_reader.h"

namespace qm::cards {

AttachChatHolder AttachChatHolder::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "AttachChatHolder");
    return {r.anyAsText("id"), r.anyAsText("title"), r.anyAsTextOrNone("column")};
}

AttachChatError AttachChatError::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "AttachChatError");
    AttachChatError e;
    e.code = r.anyAsTextOrNone("code");
    // The member's own default is the fallback, so a refusal without a text still has a message.
    e.error = r.anyAsText("error", e.error);
    if (const auto* holder = r.mapIfMap("holder"))
        e.holder = AttachChatHolder::fromJson(*holder);
    e.transferable = r.trueOnly("transferable");
    e.ref = r.anyAsTextOrNone("ref");
    return e;
}

const char* AttachChatError::what() const noexcept
{
    // The returned pointer refers to what_, so it is valid until the next what() call or the end
    // of the exception.
    what_ = error.toStdString();
    return what_.c_str();
}

AttachChatSession AttachChatSession::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "AttachChatSession");
    AttachChatSession s;
    s.sessionId = r.anyAsText("session_id");
    s.phoneNumber = r.anyAsTextOrNoneBlankAsNone("phone_number");
    return s;
}

QString AttachChatSession::label() const
{
    return phoneNumber ? sessionId + QStringLiteral(" · ") + *phoneNumber : sessionId;
}

namespace {

// The object items of a list that may be missing or null; anything else fails.
template <class T>
QList<T> objectItems(const JsonReader& r, const char* key)
{
    QList<T> out;
    const auto* value = r.value(key);
    if (!value)
        return out;
    // Only an absent value gives an empty list. A value of another type fails, while single items
    // that are not objects are skipped.
    if (!value->is_array())
        r.fail(key, "expected a list");
    for (const auto& item : value->get_array())
        if (const auto* map = item.if_object())
            out.append(T::fromJson(*map));
    return out;
}

} // namespace

AttachChatOptions AttachChatOptions::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "AttachChatOptions");
    AttachChatOptions o;
    o.chats = objectItems<AttachableChat>(r, "chats");
    // Keeps the rule that no offered session has an empty id, as a session is chosen by it.
    for (const auto& s : objectItems<AttachChatSession>(r, "sessions"))
        if (!s.sessionId.isEmpty())
            o.sessions.append(s);
    return o;
}

} // namespace qm::cards
