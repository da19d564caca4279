#include "features/whatsapp/state/sessions_provider.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/record_list.h"
#include "core/models/json_writer.h"
#include "features/whatsapp/state/whatsapp_answers.h"

#include <boost/json/array.hpp>

namespace qm {

const state::AsyncNotifierProvider<SessionsNotifier> sessionsProvider{QStringLiteral("sessionsProvider")};
const state::AsyncNotifierProviderFamily<SessionMembersNotifier, QString> sessionMembersProvider{
    QStringLiteral("sessionMembersProvider")};
const state::Provider<std::shared_ptr<SessionActions>> sessionActionsProvider{
    QStringLiteral("sessionActionsProvider"),
    [](state::Ref& ref) { return std::make_shared<SessionActions>(ref); }};

namespace json = boost::json;

namespace {

template <class T>
QList<T> recordsOf(const ApiResponse& response, const QString& failure, const char* record)
{
    const auto* list = response.json.if_array();
    if (response.status != 200 || !list)
        throw AppException(failure);
    return parseRecordList<T>(*list, record);
}

} // namespace

QCoro::Task<QList<WhatsappSession>> SessionsNotifier::build()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/sessions.json"));
    co_return recordsOf<WhatsappSession>(response, QStringLiteral("Failed to load sessions"), "sessions");
}

QCoro::Task<void> SessionsNotifier::createSession(QString sessionId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const json::object body{{"whatsapp_session", json::object{{"session_id", jsonText(sessionId)}}}};
    const ApiResponse response = co_await api->post(QStringLiteral("/whatsapp/sessions.json"), body);
    if (response.status != 201)
        throw AppException(whatsappErrorOr(response, QStringLiteral("Failed to create session")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> SessionsNotifier::deleteSession(QString id)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->del(apiPath("/whatsapp/sessions/", id, ".json"));
    // A line that is already gone (404) is what the user asked for: the list
    // is loaded again and its row goes.
    if (!response.ok() && response.status != 404)
        throw AppException(whatsappErrorOr(response, QStringLiteral("Failed to delete session")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<QList<BoardMembership>> SessionMembersNotifier::build()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/whatsapp/sessions/", id_, "/members.json"));
    co_return recordsOf<BoardMembership>(response, QStringLiteral("Failed to load members"), "members");
}

QCoro::Task<void> SessionActions::logout(QString id)
{
    ApiClient* api = ref_.read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/whatsapp/sessions/", id, "/logout.json"));
    if (!response.ok())
        throw AppException(whatsappErrorOr(response, QStringLiteral("Failed to log out session")));
}

QCoro::Task<void> SessionActions::restart(QString id)
{
    ApiClient* api = ref_.read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/whatsapp/sessions/", id, "/restart.json"));
    if (!response.ok())
        throw AppException(whatsappErrorOr(response, QStringLiteral("Failed to restart session")));
}

} // namespace qm
