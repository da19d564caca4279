/*
 * Fetches and parses the engineering report, a person's detail and a person's activity. Each
 * provider calls its fetch function with the key; that function builds the path and the query from
 * the key, awaits the response, and passes it to an answer function that checks the status before
 * parsing. Errors are thrown inside the coroutine and so reach whoever awaits it. The key's
 * equality and hash decide which requests share one cached member.
 */
#include "features/reports/state/engineering_provider.h"

#include "core/api_error.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"

namespace qm::reports {

const state::FutureProviderFamily<EngineeringReport, EngineeringReportArgs> engineeringReportProvider{
    QStringLiteral("engineeringReportProvider"), &fetchEngineeringReport};
const state::FutureProviderFamily<EngineeringUserDetail, EngineeringUserArgs> engineeringUserDetailProvider{
    QStringLiteral("engineeringUserDetailProvider"), &fetchEngineeringUserDetail};
const state::FutureProviderFamily<UserActivity, EngineeringUserArgs> userActivityProvider{
    QStringLiteral("userActivityProvider"), &fetchUserActivity};

namespace json = boost::json;

bool sameMoment(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    if (!a || !b)
        return !a && !b;
    // Comparing two QDateTime values looks only at the instant, so the kind of zone is checked as
    // well. It matters because the query sends calendar dates: 23:30 UTC on 1 May is 01:30 on 2
    // May in a local zone two hours ahead, and the two would ask for different days.
    return a->timeSpec() == b->timeSpec() && *a == *b;
}

// Mixes in the same parts that sameMoment() compares, instant and kind of zone, so equal keys hash
// alike. A change to one needs the same change in the other. The flag keeps "none" apart from a
// real date.
size_t momentHash(const std::optional<QDateTime>& t, size_t seed)
{
    if (!t)
        return qHashMulti(seed, false);
    return qHashMulti(seed, true, t->toMSecsSinceEpoch(), int(t->timeSpec()));
}

namespace {

QString momentText(const std::optional<QDateTime>& t)
{
    return t ? t->toString(Qt::ISODateWithMs) : QStringLiteral("-");
}

} // namespace

// For board "b1" without dates and with labels "x" and "y" this gives "b1, -, -, x+y". It is a
// readable name; equality and hash work on the fields themselves.
EngineeringReportArgs::operator QString() const
{
    return QStringList{boardId, momentText(from), momentText(to), labelIds.join(QLatin1Char('+'))}.join(
        QStringLiteral(", "));
}

EngineeringUserArgs::operator QString() const
{
    return QStringList{boardId, userId, momentText(from), momentText(to), labelIds.join(QLatin1Char('+'))}.join(
        QStringLiteral(", "));
}

std::optional<QUrlQuery> engineeringQuery(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                                          const QStringList& labelIds)
{
    if (!from && !to && labelIds.isEmpty())
        return std::nullopt;
    // One formatter for the whole module: the date in the value's own zone.
    static const QString dateFmt = QStringLiteral("yyyy-MM-dd");
    QUrlQuery q;
    if (from)
        q.addQueryItem(QStringLiteral("from"), from->date().toString(dateFmt));
    if (to)
        q.addQueryItem(QStringLiteral("to"), to->date().toString(dateFmt));
    // addQueryItem() appends and does not replace, so ids "x" and "y" give
    // label_ids=x&label_ids=y.
    for (const QString& id : labelIds)
        q.addQueryItem(QStringLiteral("label_ids"), id);
    return q;
}

QString engineeringReportPath(const QString& boardId)
{
    return apiPath("/boards/", boardId, "/engineering_reports.json");
}

QString engineeringUserPath(const QString& boardId, const QString& userId)
{
    return apiPath("/boards/", boardId, "/engineering_reports/", userId, ".json");
}

QString userActivityPath(const QString& boardId, const QString& userId)
{
    return apiPath("/boards/", boardId, "/engineering_reports/", userId, "/activity.json");
}

namespace {

// The result refers into the response, which must stay alive until the parse is done. A body that
// is an array, a string or null throws, with the record's name in the message.
const json::object& answerMap(const ApiResponse& response, const char* record)
{
    const json::object* body = response.json.if_object();
    if (!body)
        throw RecordParseError(std::string(record) + ": expected a map");
    return *body;
}

} // namespace

EngineeringReport engineeringReportAnswer(const ApiResponse& response)
{
    // The status comes first, so the body of a failed request is never parsed and the user sees
    // this text instead.
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to load engineering report"));
    return EngineeringReport::fromJson(answerMap(response, "EngineeringReport"));
}

EngineeringUserDetail engineeringUserAnswer(const ApiResponse& response)
{
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to load engineering report detail"));
    return EngineeringUserDetail::fromJson(answerMap(response, "EngineeringUserDetail"));
}

UserActivity userActivityAnswer(const ApiResponse& response)
{
    // A failed status counts as no activity, which hides the card. A 200 whose body is no map
    // still throws.
    if (response.status != 200)
        return UserActivity{};
    return UserActivity::fromJson(answerMap(response, "UserActivity"));
}

namespace {

// Path and query are taken by value, so they live in the coroutine's own frame and not in the
// caller's temporaries. No query becomes an empty one, which adds nothing to the request.
QCoro::Task<ApiResponse> getWithQuery(state::Ref ref, QString path, std::optional<QUrlQuery> query)
{
    ApiClient* api = ref.read(apiClientProvider);
    QUrlQuery q = query.value_or(QUrlQuery());
    QCoro::Task<ApiResponse> sent = api->get(std::move(path), std::move(q));
    co_return co_await std::move(sent);
}

} // namespace

QCoro::Task<EngineeringReport> fetchEngineeringReport(state::Ref ref, EngineeringReportArgs args)
{
    QCoro::Task<ApiResponse> read
        = getWithQuery(ref, engineeringReportPath(args.boardId), engineeringQuery(args.from, args.to, args.labelIds));
    // The response is held in the coroutine's frame while the answer function reads the map inside
    // it. The two fetches below work the same way.
    const ApiResponse response = co_await std::move(read);
    co_return engineeringReportAnswer(response);
}

QCoro::Task<EngineeringUserDetail> fetchEngineeringUserDetail(state::Ref ref, EngineeringUserArgs args)
{
    QCoro::Task<ApiResponse> read = getWithQuery(ref, engineeringUserPath(args.boardId, args.userId),
                                                 engineeringQuery(args.from, args.to, args.labelIds));
    const ApiResponse response = co_await std::move(read);
    co_return engineeringUserAnswer(response);
}

// Sends the same dates and labels as the detail, so both cover the same period and label choice.
QCoro::Task<UserActivity> fetchUserActivity(state::Ref ref, EngineeringUserArgs args)
{
    QCoro::Task<ApiResponse> read = getWithQuery(ref, userActivityPath(args.boardId, args.userId),
                                                 engineeringQuery(args.from, args.to, args.labelIds));
    const ApiResponse response = co_await std::move(read);
    co_return userActivityAnswer(response);
}

} // namespace qm::reports
