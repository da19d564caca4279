#include "features/whatsapp/state/whatsapp_answers.h"

#include "app/models/json_reader.h"

#include <boost/json/array.hpp>

namespace qm {

QString whatsappErrorOr(const ApiResponse& response, const QString& fallback)
{
    const auto* body = response.json.if_object();
    const auto* error = body ? body->if_contains("error") : nullptr;
    if (!error || error->is_null())
        return fallback;
    const QString text = jsonTextForm(*error);
    return text.isEmpty() ? fallback : text;
}

bool whatsappChangeSucceeded(const ApiResponse& response)
{
    if (response.status != 200)
        return false;
    const auto* body = response.json.if_object();
    if (!body)
        return true;
    const auto* success = body->if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

QList<WhatsappChat> parseChatRows(const boost::json::array& list)
{
    QList<WhatsappChat> rows;
    rows.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto* map = list[i].if_object();
        if (!map)
            throw RecordParseError("chats[" + std::to_string(i) + "]: expected a map");
        try {
            rows.append(WhatsappChat::fromJson(*map));
        } catch (const RecordParseError& e) {
            throw e.within("chats[" + std::to_string(i) + "]");
        }
    }
    return rows;
}

QList<WhatsappChat> chatRowsOf(const ApiResponse& response)
{
    const auto* list = response.json.if_array();
    if (response.status != 200 || !list)
        return {};
    return parseChatRows(*list);
}

} // namespace qm
