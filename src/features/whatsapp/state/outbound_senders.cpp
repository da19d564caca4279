/*
 * Looks up the names behind a batch of message ids with a single request and merges them into the
 * line's map. An id is marked in flight before the request and released once an answer or an
 * ApiFailure comes back; a 200 answer then records either a name or an explicit none. Filtering
 * against both the map and the in-flight set keeps overlapping calls from asking for the same id
 * twice.
 */
#include "features/whatsapp/state/outbound_senders.h"

#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"

#include <boost/json/array.hpp>

namespace qm {

const state::NotifierProviderFamily<OutboundSendersNotifier, QString> outboundSendersProvider{
    QStringLiteral("outboundSendersProvider")};

namespace json = boost::json;

namespace {

json::object sendersBody(const QString& sessionId, const QStringList& ids)
{
    json::array list;
    for (const QString& id : ids)
        list.push_back(jsonText(id));
    json::object body;
    body["session_id"] = jsonText(sessionId);
    body["message_ids"] = std::move(list);
    return body;
}

} // namespace

QCoro::Task<void> OutboundSendersNotifier::resolve(QStringList messageIds)
{
    const auto guard = this->guard();
    QStringList ask;
    const OutboundSenders& known = state();
    for (const QString& id : messageIds)
        if (!id.isEmpty() && !known.contains(id) && !inFlight_.contains(id) && !ask.contains(id))
            ask << id;
    if (ask.isEmpty())
        co_return;
    // Marked before the coroutine first suspends, so a call that arrives during the wait already
    // skips these ids.
    for (const QString& id : ask)
        inFlight_.insert(id);
    ApiClient* api = ref().read(apiClientProvider);
    const json::object body = sendersBody(sessionId_, ask);
    std::optional<ApiResponse> response;
    try {
        response = co_await api->post(QStringLiteral("/whatsapp/chats/outbound_senders"), body);
    } catch (const ApiFailure&) {
        response.reset();
    }
    if (!guard)
        co_return;
    for (const QString& id : ask)
        inFlight_.remove(id);
    if (!response || response->status != 200)
        co_return;
    const auto* map = response->json.if_object();
    const auto* senders = map ? map->if_contains("senders") : nullptr;
    const auto* names = senders ? senders->if_object() : nullptr;
    // The state is read afresh after the wait: another call may have added names meanwhile, and
    // building on the earlier map would lose them.
    OutboundSenders next = state();
    for (const QString& id : ask) {
        const QByteArray key = id.toUtf8();
        const json::value* name = names ? names->if_contains(json::string_view(key.constData(), std::size_t(key.size())))
                                        : nullptr;
        next.insert(id, name && !name->is_null() ? std::optional<QString>(jsonTextForm(*name)) : std::nullopt);
    }
    setState(std::move(next));
}

} // namespace qm
