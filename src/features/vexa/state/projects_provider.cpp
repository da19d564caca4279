/*
 * Reads projects and their linked chats over the API client and turns the answers into typed
 * records or exceptions. The list notifier keeps the page, the search term and a generation number
 * between calls; loadMore() and search() compare the number they started with against the current
 * one before they write, so a late answer is dropped. The chat notifier has no paging: after a
 * link or an unlink it invalidates itself, and build() reads the list from the server again.
 */
#include "features/vexa/state/projects_provider.h"

#include "core/api_client.h"
#include "core/api_error.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/models/record_list.h"

#include <QUrlQuery>

namespace qm::vexa {

const state::AsyncNotifierProvider<ProjectsNotifier> projectsProvider{QStringLiteral("projectsProvider")};
const state::FutureProviderFamily<VexaProject, QString> projectDetailProvider{
    QStringLiteral("projectDetailProvider"), &fetchProject};
const state::AsyncNotifierProviderFamily<ProjectChatsNotifier, QString> projectChatsProvider{
    QStringLiteral("projectChatsProvider")};

namespace {

// The status is checked before the body, so a refused request throws `failed` even when its body
// is no list. A 200 with anything but a list is a parse error.
template <class T>
QList<T> listOf(const ApiResponse& response, const QString& failed)
{
    if (response.status != 200)
        throw AppException(failed);
    const auto* list = response.json.if_array();
    if (!list)
        throw RecordParseError("expected a list");
    return parseRecordList<T>(*list, "items");
}

// A value's text form: a list's items' forms joined with ", " inside square
// brackets, an object's "key: value" pairs inside braces, any other value as
// its plain text.
QString textForm(const boost::json::value& v)
{
    // For example {"chat_jid": ["taken", "blank"]} becomes {chat_jid: [taken, blank]}.
    QStringList parts;
    if (const auto* list = v.if_array()) {
        for (const auto& item : *list)
            parts << textForm(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (const auto* map = v.if_object()) {
        for (const auto& [key, value] : *map)
            parts << QString::fromUtf8(key.data(), qsizetype(key.size())) + QStringLiteral(": ") + textForm(value);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return jsonTextForm(v);
}

} // namespace

QCoro::Task<QList<VexaProject>> ProjectsNotifier::fetch(int page, QString term)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    // Without a term the parameter is left out altogether rather than sent empty.
    if (!term.isEmpty())
        query.addQueryItem(QStringLiteral("search"), term);
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/vexa/projects.json"), query);
    co_return listOf<VexaProject>(response, QStringLiteral("Failed to load projects"));
}

QCoro::Task<QList<VexaProject>> ProjectsNotifier::build()
{
    // Raised before the await, so that a page load or a search still waiting finds another number
    // and drops its answer.
    ++generation_;
    page_ = 1;
    hasMore_ = true;
    term_.clear();
    loadingMore_ = false;
    QList<VexaProject> first = co_await fetch(1, QString());
    // A full page means that more may follow. With exactly 50 projects page 2 is full as well, and
    // only the empty page 3 ends the loading.
    hasMore_ = first.size() >= kProjectsPageSize;
    co_return first;
}

QCoro::Task<void> ProjectsNotifier::loadMore()
{
    // Without a value there is no list to append to, as while the first page loads or after it
    // failed.
    if (!hasMore_ || loadingMore_ || !state().hasValue())
        co_return;
    const auto guard = this->guard();
    const std::uint64_t generation = generation_;
    loadingMore_ = true;
    QList<VexaProject> next;
    try {
        next = co_await fetch(page_ + 1, term_);
    } catch (...) {
        // Only the current generation may clear the flag: a newer search has reset it already and
        // may have a page load of its own under way.
        if (guard && generation == generation_)
            loadingMore_ = false;
        throw;
    }
    if (!guard || generation != generation_)
        co_return;  // a search or a refresh came meanwhile
    loadingMore_ = false;
    ++page_;
    hasMore_ = next.size() >= kProjectsPageSize;
    // Read after the await, so the page is appended to the list as it stands now.
    QList<VexaProject> all = state().hasValue() ? state().value() : QList<VexaProject>();
    all += next;
    setValue(std::move(all));
}

QCoro::Task<void> ProjectsNotifier::search(QString term)
{
    const auto guard = this->guard();
    // The local copy holds the raised number. If searches 4 and 5 overlap, the answer to 4 finds
    // generation_ at 5 and is dropped, whichever arrives first.
    const std::uint64_t generation = ++generation_;
    term_ = term;
    page_ = 1;
    hasMore_ = true;
    loadingMore_ = false;
    setState(state::AsyncValue<QList<VexaProject>>::loading());
    QList<VexaProject> first;
    try {
        first = co_await fetch(1, term);
    } catch (...) {
        // An outdated search leaves the state alone, but its caller still gets the exception.
        if (guard && generation == generation_)
            setState(state::AsyncValue<QList<VexaProject>>::error(std::current_exception()));
        throw;
    }
    if (!guard || generation != generation_)
        co_return;
    hasMore_ = first.size() >= kProjectsPageSize;
    setValue(std::move(first));
}

QCoro::Task<VexaProject> fetchProject(state::Ref ref, QString projectId)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/vexa/projects/", projectId, ".json"));
    // Null unless the body is an object; it is used only after both checks below.
    const auto* body = response.json.if_object();
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to load project"));
    if (!body)
        throw RecordParseError("expected a map");
    co_return VexaProject::fromJson(*body);
}

QCoro::Task<QList<ProjectChat>> ProjectChatsNotifier::build()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/vexa/projects/", projectId_, "/project_chats.json"));
    co_return listOf<ProjectChat>(response, QStringLiteral("Failed to load project chats"));
}

QCoro::Task<void> ProjectChatsNotifier::linkChat(QString sessionId, QString chatJid, QString chatName)
{
    const auto guard = this->guard();
    boost::json::object body;
    body["session_id"] = jsonText(sessionId);
    body["chat_jid"] = jsonText(chatJid);
    body["chat_name"] = jsonText(chatName);
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response =
        co_await api->post(apiPath("/vexa/projects/", projectId_, "/project_chats.json"), std::move(body));
    if (response.status != 201) {
        // A refusal may come with a null body or an object; any other shape is a parse error, not
        // a refusal text.
        if (!response.json.is_null() && !response.json.is_object())
            throw RecordParseError("expected a map");
        const auto* o = response.json.if_object();
        const auto* errors = o ? o->if_contains("errors") : nullptr;
        // {"errors": ["taken"]} fails with the text [taken]; a missing or null "errors" gives the
        // general text.
        throw AppException(errors && !errors->is_null() ? textForm(*errors) : QStringLiteral("Failed to link chat"));
    }
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> ProjectChatsNotifier::unlinkChat(QString projectChatId)
{
    const auto guard = this->guard();
    // Off the list at once, as the user asked.
    if (state().hasValue()) {
        // The row goes from a copy, which setValue() then publishes as the new list.
        QList<ProjectChat> left = state().value();
        left.removeIf([&](const ProjectChat& c) { return c.id == projectChatId; });
        setValue(std::move(left));
    }
    ApiClient* api = ref().read(apiClientProvider);
    // Kept instead of thrown on the spot, so that the list is invalidated after a failed request
    // too. It is rethrown before the status check, where the untouched 0 would otherwise hide the
    // real error.
    std::exception_ptr failure;
    int status = 0;
    try {
        const ApiResponse response =
            co_await api->del(apiPath("/vexa/projects/", projectId_, "/project_chats/", projectChatId, ".json"));
        status = response.status;
    } catch (...) {
        failure = std::current_exception();
    }
    // The server's list is the truth again, whatever it answered.
    if (guard)
        ref().invalidateSelf();
    if (failure)
        std::rethrow_exception(failure);
    if (status < 200 || status > 299)
        throw AppException(QStringLiteral("Failed to unlink chat"));
}

} // namespace qm::vexa
