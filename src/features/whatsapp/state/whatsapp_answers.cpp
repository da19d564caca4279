#include "features/whatsapp/state/whatsapp_answers.h"

#include "core/models/record_list.h"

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
    return parseRecordList<WhatsappChat>(list, "chats");
}

QList<WhatsappChat> chatRowsOf(const ApiResponse& response)
{
    const auto* list = response.json.if_array();
    if (response.status != 200 || !list)
        return {};
    return parseChatRows(*list);
}

} // namespace qm
