/*
 * Loads the user directory page by page, loads the administrators' list whole, and sends role and
 * name changes. The directory's position lives in page_, hasMore_, search_ and loadingMore_, which
 * searching, paging and rebuilding share across their awaits. Raising generation_ marks the
 * current list as replaced, and a search or page load compares its own copy of that number before
 * it stores an answer.
 */
#include "features/settings/state/users_notifier.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

#include <QUrlQuery>

namespace qm {

const state::AsyncNotifierProvider<UsersNotifier> usersProvider{QStringLiteral("usersProvider")};
const state::AsyncNotifierProvider<AdminUsersNotifier> adminUsersProvider{
    QStringLiteral("adminUsersProvider")};
const state::Provider<std::shared_ptr<ProfileNotifier>> profileProvider{
    QStringLiteral("profileProvider"), [](state::Ref& ref) { return std::make_shared<ProfileNotifier>(ref); }};

namespace json = boost::json;

namespace {

json::value roleBody(const QString& role)
{
    return json::object{{"role", jsonText(role)}};
}

json::value nameBody(const QString& name)
{
    // The name is nested under "user", so "Ana" is sent as {"user":{"name":"Ana"}}, while the role
    // body above is flat.
    return json::object{{"user", json::object{{"name", jsonText(name)}}}};
}

} // namespace

QCoro::Task<QList<User>> UsersNotifier::fetchPage(int page, QString search)
{
    static const QString failed = QStringLiteral("Failed to load users");
    ApiClient* api = ref().read(apiClientProvider);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    if (!search.isEmpty())
        query.addQueryItem(QStringLiteral("search"), search);
    const ApiResponse response = co_await api->get(QStringLiteral("/users.json"), query);
    if (response.status != 200)
        boards::refuse(failed);
    co_return boards::parseRecords<User>(boards::listBody(response, failed), "users");
}

QCoro::Task<QList<User>> UsersNotifier::build()
{
    page_ = 1;
    hasMore_ = true;
    search_.clear();
    loadingMore_ = false;
    // Raised before the first await, so that a search or page load still running for the old list
    // finds a different number when it resumes and drops its answer.
    ++generation_;
    QList<User> users = co_await fetchPage(1, QString());
    // A full page leaves hasMore_ set even if it was the last one: with exactly 50 users, a third
    // load returns no rows and ends the paging.
    if (users.size() < kPageSize)
        hasMore_ = false;
    co_return users;
}

QCoro::Task<void> UsersNotifier::search(QString text)
{
    const auto guard = this->guard();
    search_ = text;
    page_ = 1;
    hasMore_ = true;
    loadingMore_ = false;
    const quint64 mine = ++generation_;
    setState(state::AsyncValue<QList<User>>::loading());
    QList<User> users = co_await fetchPage(1, text);
    // The guard is tested first, because generation_ is a member and may be read only while the
    // notifier is still there.
    if (!guard || mine != generation_)
        co_return;
    if (users.size() < kPageSize)
        hasMore_ = false;
    setValue(std::move(users));
}

QCoro::Task<void> UsersNotifier::loadMore()
{
    if (!hasMore_ || loadingMore_)
        co_return;
    const auto guard = this->guard();
    const quint64 mine = generation_;
    loadingMore_ = true;
    ++page_;
    QList<User> next;
    try {
        next = co_await fetchPage(page_, search_);
    } catch (...) {
        // A newer search has already reset loadingMore_ and may have a page load of its own
        // running, so an outdated failure must leave the flag alone.
        if (guard && mine == generation_)
            loadingMore_ = false;
        throw;
    }
    if (!guard || mine != generation_)
        co_return;
    loadingMore_ = false;
    if (next.size() < kPageSize)
        hasMore_ = false;
    // Read after the await and copied, because setValue replaces the whole list; without a held
    // value the new page stands alone.
    const QList<User>* held = state().valueOrNull();
    QList<User> all = held ? *held : QList<User>();
    all.append(next);
    setValue(std::move(all));
}

QCoro::Task<QList<User>> AdminUsersNotifier::build()
{
    static const QString failed = QStringLiteral("Failed to load admin users");
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/admin/users.json"));
    if (response.status != 200)
        boards::refuse(failed);
    co_return boards::parseRecords<User>(boards::listBody(response, failed), "admin users");
}

QCoro::Task<void> AdminUsersNotifier::updateRole(QString userId, QString role)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->patch(apiPath("/admin/users/", userId, ".json"), roleBody(role));
    if (response.status != 200)
        boards::refuse(QStringLiteral("Failed to update role"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> ProfileNotifier::updateName(QString userId, QString name)
{
    ApiClient* api = ref_.read(apiClientProvider);
    const ApiResponse response = co_await api->patch(apiPath("/users/", userId, ".json"), nameBody(name));
    if (!response.ok())
        boards::refuse(boards::errorsOr(response, QStringLiteral("Failed to update profile")));
}

} // namespace qm
