#include "features/settings/state/board_labels_notifier.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

namespace qm {

const state::AsyncNotifierProviderFamily<BoardLabelsNotifier, QString> boardLabelsProvider{
    QStringLiteral("boardLabelsProvider")};
const state::AsyncNotifierProvider<WhatsappAccountNotifier> whatsappAccountProvider{
    QStringLiteral("whatsappAccountProvider")};

namespace json = boost::json;

namespace {

json::value labelBody(const QString& name, const QString& color)
{
    return json::object{{"label", json::object{{"name", jsonText(name)}, {"color", jsonText(color)}}}};
}

json::value accountBody(const QString& baseUrl, const QString& email, const QString& password, const QString& webhook)
{
    return json::object{{"whatsapp_account", json::object{{"base_url", jsonText(baseUrl)},
                                                          {"email", jsonText(email)},
                                                          {"password", jsonText(password)},
                                                          {"webhook_callback_url", jsonText(webhook)}}}};
}

} // namespace

QCoro::Task<QList<Label>> BoardLabelsNotifier::build()
{
    static const QString failed = QStringLiteral("Failed to load labels");
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/boards/", boardId_, "/labels.json"));
    if (response.status != 200)
        boards::refuse(failed);
    co_return boards::parseRecords<Label>(boards::listBody(response, failed), "labels");
}

QCoro::Task<void> BoardLabelsNotifier::createLabel(QString name, QString color)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/boards/", boardId_, "/labels.json"), labelBody(name, color));
    if (response.status != 201)
        boards::refuse(QStringLiteral("Failed to create label"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardLabelsNotifier::updateLabel(QString labelId, QString name, QString color)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->patch(apiPath("/boards/", boardId_, "/labels/", labelId, ".json"), labelBody(name, color));
    if (response.status != 200)
        boards::refuse(QStringLiteral("Failed to update label"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardLabelsNotifier::deleteLabel(QString labelId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->del(apiPath("/boards/", boardId_, "/labels/", labelId, ".json"));
    if (response.status != 204)
        boards::refuse(QStringLiteral("Failed to delete label"));
    if (guard)
        ref().invalidateSelf();
}

WhatsappAccountData WhatsappAccountData::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "WhatsappAccountData");
    return {r.textOrNone("base_url"), r.textOrNone("email"), r.textOrNone("webhook_callback_url")};
}

QCoro::Task<WhatsappAccountData> WhatsappAccountNotifier::build()
{
    static const QString failed = QStringLiteral("Failed to load WhatsApp account");
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/account/edit.json"));
    if (response.status != 200)
        boards::refuse(failed);
    co_return WhatsappAccountData::fromJson(boards::objectBody(response, failed));
}

QCoro::Task<void> WhatsappAccountNotifier::updateAccount(QString baseUrl, QString email, QString password,
                                                         QString webhookCallbackUrl)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->patch(QStringLiteral("/whatsapp/account.json"),
                                                     accountBody(baseUrl, email, password, webhookCallbackUrl));
    if (response.status != 200)
        boards::refuse(QStringLiteral("Failed to update account"));
    if (guard)
        ref().invalidateSelf();
}

} // namespace qm
