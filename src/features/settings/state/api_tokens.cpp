#include "features/settings/state/api_tokens.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

namespace qm {

const state::FutureProvider<QList<ApiToken>> apiTokensProvider{QStringLiteral("apiTokensProvider"),
                                                               &fetchApiTokens};

namespace json = boost::json;

namespace {

json::value nameBody(const QString& name)
{
    return json::object{{"name", jsonText(name)}};
}

} // namespace

ApiToken ApiToken::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "ApiToken");
    return {r.anyAsText("id"), r.text("name"), r.lenientDate("last_used_at"), r.lenientDate("revoked_at")};
}

QCoro::Task<QList<ApiToken>> fetchApiTokens(state::Ref ref)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/settings/api_tokens.json"));
    if (response.status != 200)
        co_return QList<ApiToken>();
    const auto* body = response.json.if_object();
    if (!body)
        throw RecordParseError("ApiTokens: expected a map");
    const JsonReader r(*body, "ApiTokens");
    co_return r.recordList<ApiToken>("tokens");
}

QCoro::Task<std::optional<SecretText>> createApiToken(ApiClient* api, QString name)
{
    static const QString unexpected = QStringLiteral("Respuesta inesperada del servidor al crear el token");
    const ApiResponse response = co_await api->post(QStringLiteral("/settings/api_tokens.json"), nameBody(name));
    if (!response.ok())
        boards::refuse(boards::errorThenErrorsOr(response, QStringLiteral("No se pudo crear el token")));
    if (response.json.is_null())
        co_return std::nullopt;
    const auto* body = response.json.if_object();
    if (!body)
        boards::refuse(unexpected);
    const auto* token = body->if_contains("token");
    if (!token || token->is_null())
        co_return std::nullopt;
    if (!token->is_string())
        boards::refuse(unexpected);
    co_return SecretText(toQString(token->get_string()));
}

QCoro::Task<void> revokeApiToken(ApiClient* api, QString id)
{
    const ApiResponse response = co_await api->del(apiPath("/settings/api_tokens/", id, ".json"));
    if (!response.ok())
        boards::refuse(boards::errorThenErrorsOr(response, QStringLiteral("No se pudo revocar el token")));
}

} // namespace qm
