/*
 * Loads the WhatsApp links of one board and sends the requests that add or remove a link. The
 * notifier is created per board id, which goes into each request path. A change never edits the
 * held list: after an accepted answer it invalidates the notifier, and build fetches the links
 * anew.
 */
#include "features/boards/state/board_whatsapp_sessions_provider.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

namespace qm::boards {

const state::AsyncNotifierProviderFamily<BoardWhatsappSessionsNotifier, QString> boardWhatsappSessionsProvider{
    QStringLiteral("boardWhatsappSessionsProvider")};

namespace json = boost::json;

BoardWhatsappLink BoardWhatsappLink::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "BoardWhatsappLink");
    BoardWhatsappLink link;
    link.id = r.requiredText("id");
    // "session_id" wins when both keys hold a text; the second key is read only when the first
    // gives none.
    auto sessionId = r.textOrNone("session_id");
    if (!sessionId)
        sessionId = r.textOrNone("whatsapp_session_id");
    link.sessionId = sessionId.value_or(QString());
    link.phoneNumber = r.textOrNone("phone_number");
    link.status = r.textOrNone("status");
    return link;
}

QCoro::Task<QList<BoardWhatsappLink>> BoardWhatsappSessionsNotifier::build()
{
    static const QString failed = QStringLiteral("Failed to load linked sessions");
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->get(apiPath("/boards/", boardId_, "/whatsapp_sessions"));
    const ApiResponse response = co_await std::move(sent);
    // The code relies on refuse not returning, since what follows takes the status as accepted.
    if (response.status != 200)
        refuse(failed);
    co_return parseRecords<BoardWhatsappLink>(listBody(response, failed), "whatsapp_sessions");
}

QCoro::Task<void> BoardWhatsappSessionsNotifier::link(QString whatsappSessionId)
{
    // Taken before the request suspends and tested after it, so that ref() is used after the wait
    // only while the guard still holds.
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const json::object body{{"whatsapp_session_id", jsonText(whatsappSessionId)}};
    QCoro::Task<ApiResponse> sent = api->post(apiPath("/boards/", boardId_, "/link_whatsapp_session"), body);
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 200 && response.status != 201)
        refuse(errorOr(response, QStringLiteral("Failed to link session")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardWhatsappSessionsNotifier::unlink(QString linkId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    // This is the id of the link record, not of the session that link() takes.
    const json::object body{{"board_whatsapp_session_id", jsonText(linkId)}};
    QCoro::Task<ApiResponse> sent = api->del(apiPath("/boards/", boardId_, "/unlink_whatsapp_session"), body);
    const ApiResponse response = co_await std::move(sent);
    // Unlike link(), the failure text is fixed and the server's reason is not passed on.
    if (response.status != 200 && response.status != 204)
        refuse(QStringLiteral("Failed to unlink session"));
    if (guard)
        ref().invalidateSelf();
}

} // namespace qm::boards
