/*
 * Reads a notification from JSON, writes back its kind and message, and derives a card id from its
 * URL.
 */
#include "core/models/notification.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"

namespace qm {

Notification Notification::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "Notification");
    Notification n;
    n.id = r.requiredText("id");
    n.kind = r.requiredText("kind");
    n.message = r.requiredText("message");
    n.readAt = r.strictDate("read_at");
    n.actorName = r.textOrNone("actor_name");
    n.notifiableType = r.textOrNone("notifiable_type");
    n.notifiableId = r.textOrNone("notifiable_id");
    n.cardUrl = r.textOrNone("card_url");
    n.createdAt = r.strictDate("created_at");
    return n;
}

boost::json::object Notification::toJson() const
{
    // "id" is left out although fromJson reads it with requiredText, so this output is not meant
    // to be parsed back.
    return {{"kind", jsonText(kind)}, {"message", jsonText(message)}};
}

std::optional<QString> Notification::cardId() const
{
    if (!cardUrl)
        return std::nullopt;
    // Without a "/" lastIndexOf gives -1, so mid(0) returns the whole text; "/cards/42" gives
    // "42".
    return cardUrl->mid(cardUrl->lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace qm
