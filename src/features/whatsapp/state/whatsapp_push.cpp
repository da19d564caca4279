#include "features/whatsapp/state/whatsapp_push.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "features/whatsapp/state/whatsapp_answers.h"

#include <boost/json/array.hpp>

namespace qm {

const state::AsyncNotifierProvider<WhatsappPushNotifier> whatsappPushProvider{
    QStringLiteral("whatsappPushProvider")};

namespace json = boost::json;

QCoro::Task<WhatsappPushState> WhatsappPushNotifier::build()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/push_subscriptions.json"));
    WhatsappPushState out;
    if (response.status != 200)
        co_return out;
    const auto* list = response.json.if_array();
    if (!list)
        throw RecordParseError("push_subscriptions: expected a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto* map = (*list)[i].if_object();
        if (!map)
            throw RecordParseError("push_subscriptions[" + std::to_string(i) + "]: expected a map");
        const JsonReader r(*map, "PushSubscription");
        QSet<QString> muted;
        if (const json::value* jids = r.value("muted_jids")) {
            if (!jids->is_array())
                r.fail("muted_jids", "expected a list");
            for (const json::value& jid : jids->get_array()) {
                if (!jid.is_string())
                    r.fail("muted_jids", "expected texts");
                muted.insert(QString::fromUtf8(jid.get_string().data(), qsizetype(jid.get_string().size())));
            }
        }
        out.mutedJids.insert(r.requiredText("session_id"), muted);
    }
    co_return out;
}

QCoro::Task<void> WhatsappPushNotifier::toggleSubscribe(QString lineId)
{
    WhatsappPushState next = state().valueOrNull() ? *state().valueOrNull() : WhatsappPushState{};
    const bool subscribed = next.mutedJids.remove(lineId) > 0;
    if (!subscribed)
        next.mutedJids.insert(lineId, {});
    // Built before the await: GCC 12 mishandles a conditional inside co_await.
    const QByteArray method = subscribed ? QByteArrayLiteral("DELETE") : QByteArrayLiteral("POST");
    co_await call(method, apiPath("/whatsapp/sessions/", lineId, "/push_subscription"), std::nullopt, std::move(next));
}

QCoro::Task<void> WhatsappPushNotifier::toggleMute(QString lineId, QString jid)
{
    WhatsappPushState next = state().valueOrNull() ? *state().valueOrNull() : WhatsappPushState{};
    QSet<QString>& muted = next.mutedJids[lineId];
    const bool wasMuted = muted.remove(jid);
    if (!wasMuted)
        muted.insert(jid);
    const QByteArray method = wasMuted ? QByteArrayLiteral("DELETE") : QByteArrayLiteral("POST");
    co_await call(method, apiPath("/whatsapp/sessions/", lineId, "/push_mute"), jid, std::move(next));
}

QCoro::Task<void> WhatsappPushNotifier::call(QByteArray method, QString path, std::optional<QString> jid,
                                             WhatsappPushState next)
{
    const auto guard = this->guard();
    const std::optional<WhatsappPushState> previous =
        state().valueOrNull() ? std::optional<WhatsappPushState>(*state().valueOrNull()) : std::nullopt;
    setValue(next);
    ApiClient* api = ref().read(apiClientProvider);
    std::optional<ApiResponse> response;
    std::exception_ptr failure;
    try {
        const json::object body = jid ? json::object{{"jid", jsonText(*jid)}} : json::object{};
        // One request per branch: GCC 12 mishandles a conditional inside co_await.
        QCoro::Task<ApiResponse> request = method == "DELETE" ? (jid ? api->del(path, body) : api->del(path))
                                                              : (jid ? api->post(path, body) : api->post(path));
        response = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    const auto* map = response ? response->json.if_object() : nullptr;
    const auto* success = map ? map->if_contains("success") : nullptr;
    const bool refusedInBody = success && !(success->is_bool() && success->get_bool());
    if (!failure && response->ok() && !refusedInBody)
        co_return;
    if (guard) {
        // A refusal undoes this toggle, when nothing else changed the state
        // meanwhile; a failed request, or a state changed since, has the
        // server's settings read again.
        const auto* now = state().valueOrNull();
        if (!failure && previous && now && *now == next)
            setValue(*previous);
        else
            ref().invalidateSelf();
    }
    if (failure)
        std::rethrow_exception(failure);
    throw AppException(whatsappErrorOr(*response, QStringLiteral("No se pudo cambiar las notificaciones")));
}

} // namespace qm
