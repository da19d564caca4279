#include "features/broadcast/api/broadcast_api.h"

#include "core/api_client.h"
#include "core/api_error.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/models/record_list.h"
#include "features/cards/state/card_detail_notifier.h"

#include <QPointer>
#include <QStringList>
#include <QUrlQuery>

#include <initializer_list>

namespace qm::broadcast {

const state::FutureProviderFamily<ChatListDetail, QString> chatListDetailProvider{
    QStringLiteral("chatListDetailProvider"), &fetchChatListDetail};
const state::FutureProviderFamily<BulkSendRunDetail, BulkSendRunKey> bulkSendRunProvider{
    QStringLiteral("bulkSendRunProvider"), &fetchBulkSendRun};

namespace json = boost::json;

namespace {

// Where a refusal's message comes from: "errors" (a list, joined) or "error".
enum class MessageKey { errors, error };

// A refusal's message. No body, no such key or a null value gives the
// fallback; a body that is not a map, or an "errors" that is not a list, is
// an answer of the wrong shape.
QString refusalMessage(const ApiResponse& response, MessageKey key, const QString& fallback)
{
    if (response.json.is_null())
        return fallback;
    const json::object* body = response.json.if_object();
    if (!body)
        throw RecordParseError("broadcast: the refusal's body is not a map");
    const json::value* value = body->if_contains(key == MessageKey::errors ? "errors" : "error");
    if (!value || value->is_null())
        return fallback;
    if (key == MessageKey::error)
        return jsonTextForm(*value);
    if (!value->is_array())
        throw RecordParseError("broadcast: \"errors\" is not a list");
    QStringList items;
    for (const json::value& item : value->get_array())
        items << jsonTextForm(item);
    return items.join(QStringLiteral(", "));
}

bool succeeded(const ApiResponse& response, std::initializer_list<int> statuses)
{
    for (int s : statuses)
        if (response.status == s)
            return true;
    return false;
}

// Throws the operation's failure unless the answer is a success.
void expect(const ApiResponse& response, bool success, MessageKey key, const QString& fallback)
{
    if (!success)
        throw AppException(refusalMessage(response, key, fallback));
}

const json::object& objectOf(const ApiResponse& response, const char* what)
{
    const json::object* body = response.json.if_object();
    if (!body)
        throw RecordParseError(std::string(what) + ": expected a map");
    return *body;
}

ApiClient* clientOf(state::Container* container)
{
    return container->read(apiClientProvider);
}

// The container stays usable while its context object lives.
struct Alive {
    explicit Alive(state::Container* c) : container(c), context(c->context()) {}
    state::Container* get() const { return context ? container : nullptr; }
    state::Container* container;
    QPointer<QObject> context;
};

json::object listForm(const QString& name, const std::optional<QString>& description, bool withKind)
{
    json::object inner;
    inner["name"] = jsonText(name);
    if (description)
        inner["description"] = jsonText(*description);
    if (withKind)
        inner["kind"] = "static";
    return json::object{{"funnel_chat_list", std::move(inner)}};
}

QString readNewId(const ApiResponse& response)
{
    const JsonReader r(objectOf(response, "ChatList"), "ChatList");
    return r.anyAsText("id");
}

AddChatsResult readAddChats(const ApiResponse& response, qsizetype sent)
{
    const JsonReader r(objectOf(response, "AddChatsResult"), "AddChatsResult");
    AddChatsResult result;
    result.added = r.integerOrNone("added").value_or(sent);
    result.total = r.integerOrNone("total").value_or(0);
    return result;
}

} // namespace

QCoro::Task<ChatListDetail> fetchChatListDetail(state::Ref ref, QString listId)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/chat_lists/", listId, ".json"));
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to load list"));
    co_return ChatListDetail::fromJson(objectOf(response, "ChatListDetail"));
}

QCoro::Task<BulkSendRunDetail> fetchBulkSendRun(state::Ref ref, BulkSendRunKey key)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/chat_lists/", key.listId, "/runs/", key.runId, ".json"));
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to load run"));
    co_return BulkSendRunDetail::fromJson(objectOf(response, "BulkSendRunDetail"));
}

QCoro::Task<QString> createChatList(state::Container* container, QString name, std::optional<QString> description)
{
    const Alive alive(container);
    ApiClient* api = clientOf(container);
    const ApiResponse response = co_await api->post(QStringLiteral("/chat_lists.json"), listForm(name, description, true));
    expect(response, response.ok(), MessageKey::errors, QStringLiteral("No se pudo crear la lista"));
    if (state::Container* c = alive.get())
        c->invalidate(cards::chatListsProvider);
    co_return readNewId(response);
}

QCoro::Task<void> updateChatList(state::Container* container, QString listId, QString name,
                                 std::optional<QString> description)
{
    const Alive alive(container);
    ApiClient* api = clientOf(container);
    const ApiResponse response =
        co_await api->patch(apiPath("/chat_lists/", listId, ".json"), listForm(name, description, false));
    expect(response, response.status == 200, MessageKey::errors, QStringLiteral("No se pudo actualizar la lista"));
    if (state::Container* c = alive.get()) {
        c->invalidate(cards::chatListsProvider);
        c->invalidate(chatListDetailProvider(listId));
    }
}

QCoro::Task<void> deleteChatList(state::Container* container, QString listId)
{
    const Alive alive(container);
    ApiClient* api = clientOf(container);
    const ApiResponse response = co_await api->del(apiPath("/chat_lists/", listId, ".json"));
    expect(response, succeeded(response, {200, 204}), MessageKey::error, QStringLiteral("No se pudo eliminar la lista"));
    if (state::Container* c = alive.get())
        c->invalidate(cards::chatListsProvider);
}

QCoro::Task<void> removeChatListMember(state::Container* container, QString listId, QString memberId)
{
    const Alive alive(container);
    ApiClient* api = clientOf(container);
    const ApiResponse response = co_await api->del(apiPath("/chat_lists/", listId, "/members/", memberId));
    expect(response, succeeded(response, {200, 204}), MessageKey::error, QStringLiteral("No se pudo eliminar el miembro"));
    if (state::Container* c = alive.get())
        c->invalidate(chatListDetailProvider(listId));
}

QCoro::Task<QList<BroadcastTarget>> fetchListChats(state::Container* container, QString query, QString sessionId)
{
    ApiClient* api = clientOf(container);
    QUrlQuery params;
    params.addQueryItem(QStringLiteral("session_id"), sessionId);
    params.addQueryItem(QStringLiteral("q"), query);
    const ApiResponse response = co_await api->get(QStringLiteral("/chat_lists/chats"), params);
    if (response.status != 200)
        throw AppException(QStringLiteral("No se pudieron cargar los chats"));
    const json::array* list = response.json.if_array();
    if (!list)
        throw RecordParseError("chat search: expected a list");
    co_return parseRecordList<BroadcastTarget>(*list, "BroadcastTarget");
}

QCoro::Task<AddChatsResult> addChatsToList(state::Container* container, QString listId, QList<AddChatsItem> items)
{
    const Alive alive(container);
    ApiClient* api = clientOf(container);
    json::array sent;
    for (const AddChatsItem& item : items)
        sent.push_back(json::object{{"session_id", jsonText(item.sessionId)}, {"jid", jsonText(item.jid)},
                                    {"name", jsonText(item.name)}});
    json::object request;
    request["items"] = std::move(sent);
    const QString path = apiPath("/chat_lists/", listId, "/members/bulk");
    const ApiResponse response = co_await api->post(path, std::move(request));
    expect(response, response.ok(), MessageKey::error, QStringLiteral("No se pudieron añadir los chats"));
    if (state::Container* c = alive.get())
        c->invalidate(chatListDetailProvider(listId));
    co_return readAddChats(response, items.size());
}

QCoro::Task<BulkSendRun> startBulkSend(state::Container* container, QString listId, QString body, qint64 intervalSeconds)
{
    const Alive alive(container);
    ApiClient* api = clientOf(container);
    const json::object request{{"body", jsonText(body)}, {"caption", json::string()}, {"interval_seconds", intervalSeconds}};
    const ApiResponse response = co_await api->post(apiPath("/chat_lists/", listId, "/bulk_send.json"), request);
    expect(response, response.ok(), MessageKey::error, QStringLiteral("No se pudo iniciar el envío"));
    if (state::Container* c = alive.get())
        c->invalidate(chatListDetailProvider(listId));
    co_return BulkSendRun::fromJson(objectOf(response, "BulkSendRun"));
}

QCoro::Task<void> cancelBulkSendRun(state::Container* container, QString listId, QString runId)
{
    const Alive alive(container);
    ApiClient* api = clientOf(container);
    const ApiResponse response = co_await api->post(apiPath("/chat_lists/", listId, "/runs/", runId, "/cancel.json"));
    expect(response, response.ok(), MessageKey::error, QStringLiteral("No se pudo cancelar el envío"));
    if (state::Container* c = alive.get())
        c->invalidate(bulkSendRunProvider(BulkSendRunKey{listId, runId}));
}

QString cleanError(const QString& textForm)
{
    static const QString prefix = QStringLiteral("Exception: ");
    QString out = textForm;
    const qsizetype at = out.indexOf(prefix);
    if (at >= 0)
        out.remove(at, prefix.size());
    return out;
}

QString cleanError(std::exception_ptr failure)
{
    return cleanError(state::describeException(failure));
}

} // namespace qm::broadcast
