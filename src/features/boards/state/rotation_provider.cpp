#include "features/boards/state/rotation_provider.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

namespace qm::boards {

const state::AsyncNotifierProviderFamily<RotationNotifier, QString> rotationProvider{
    QStringLiteral("rotationProvider")};

namespace json = boost::json;

namespace {

const QString kOperationFailed = QStringLiteral("La operación falló");

} // namespace

QCoro::Task<RotationConfig> RotationNotifier::build()
{
    static const QString failed = QStringLiteral("Failed to load rotation config");
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->get(apiPath("/boards/", boardId_, "/rotation.json"));
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 200)
        refuse(failed);
    co_return RotationConfig::fromJson(objectBody(response, failed));
}

QString RotationNotifier::memberPath(const QString& memberId) const
{
    return apiPath("/boards/", boardId_, "/rotation_members/", memberId, ".json");
}

// The one step every change shares: a refusal fails with the server's "error"
// text (or the fixed text); an accepted answer becomes the state.
QCoro::Task<void> RotationNotifier::change(QCoro::Task<ApiResponse> sent, bool createdCounts)
{
    const auto guard = this->guard();
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 200 && !(createdCounts && response.status == 201))
        refuse(errorOr(response, kOperationFailed));
    const RotationConfig next = RotationConfig::fromJson(objectBody(response, kOperationFailed));
    if (guard)
        setValue(next);
}

QCoro::Task<void> RotationNotifier::updateConfig(std::optional<bool> enabled, std::optional<QString> strategy)
{
    json::object body;
    if (enabled)
        body["rotation_enabled"] = *enabled;
    if (strategy)
        body["rotation_strategy"] = jsonText(*strategy);
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->patch(apiPath("/boards/", boardId_, "/rotation.json"), std::move(body));
    QCoro::Task<void> adopted = change(std::move(sent), false);
    co_await std::move(adopted);
}

QCoro::Task<void> RotationNotifier::addMember(QString userId)
{
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->post(apiPath("/boards/", boardId_, "/rotation_members.json"),
                              json::object{{"user_id", jsonText(userId)}});
    QCoro::Task<void> adopted = change(std::move(sent), true);
    co_await std::move(adopted);
}

QCoro::Task<void> RotationNotifier::removeMember(QString memberId)
{
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->del(memberPath(memberId));
    QCoro::Task<void> adopted = change(std::move(sent), false);
    co_await std::move(adopted);
}

QCoro::Task<void> RotationNotifier::setActive(QString memberId, bool active)
{
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->patch(memberPath(memberId), json::object{{"active", active}});
    QCoro::Task<void> adopted = change(std::move(sent), false);
    co_await std::move(adopted);
}

QCoro::Task<void> RotationNotifier::reorder(QString memberId, bool up)
{
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->patch(memberPath(memberId), json::object{{"direction", up ? "up" : "down"}});
    QCoro::Task<void> adopted = change(std::move(sent), false);
    co_await std::move(adopted);
}

} // namespace qm::boards
