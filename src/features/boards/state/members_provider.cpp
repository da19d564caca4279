#include "features/boards/state/members_provider.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

namespace qm::boards {

const state::AsyncNotifierProviderFamily<MembersNotifier, QString> membersProvider{
    QStringLiteral("membersProvider")};

namespace json = boost::json;

namespace {

// The server takes the QA flag as the text "1" or "0".
json::value qaText(bool qaMember)
{
    return json::string(qaMember ? "1" : "0");
}

} // namespace

QCoro::Task<QList<BoardMembership>> MembersNotifier::build()
{
    static const QString failed = QStringLiteral("Failed to load members");
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->get(apiPath("/boards/", boardId_, "/members.json"));
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 200)
        refuse(failed);
    co_return parseRecords<BoardMembership>(listBody(response, failed), "members");
}

QCoro::Task<void> MembersNotifier::addMember(QString email, QString role, bool qaMember)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const json::object body{{"email", jsonText(email)}, {"role", jsonText(role)}, {"qa_member", qaText(qaMember)}};
    QCoro::Task<ApiResponse> sent = api->post(apiPath("/boards/", boardId_, "/add_member.json"), body);
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 201)
        refuse(errorThenErrorsOr(response, QStringLiteral("Failed to add member")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> MembersNotifier::removeMember(QString membershipId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    // The id goes in the body of the DELETE, not in the path.
    const json::object body{{"membership_id", jsonText(membershipId)}};
    QCoro::Task<ApiResponse> sent = api->del(apiPath("/boards/", boardId_, "/remove_member.json"), body);
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 204)
        refuse(QStringLiteral("Failed to remove member"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> MembersNotifier::updateMemberRole(QString membershipId, QString role, bool qaMember)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const json::object body{
        {"membership_id", jsonText(membershipId)}, {"role", jsonText(role)}, {"qa_member", qaText(qaMember)}};
    QCoro::Task<ApiResponse> sent = api->patch(apiPath("/boards/", boardId_, "/update_member.json"), body);
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 200)
        refuse(QStringLiteral("Failed to update role"));
    if (guard)
        ref().invalidateSelf();
}

} // namespace qm::boards
