/*
 * Sends the ads requests through the ApiClient it is given and turns refused answers into
 * exceptions. getAdsJson returns its answer unchecked; adsPageObject checks it afterwards, while
 * the two posts check their own. Refusals go to handleAdsError, which chooses the exception from
 * the status and the body's "error" word. The two predicates recover that choice later from a
 * stored exception_ptr.
 */
#include "features/ads/api/ads_api.h"

#include "core/api_error.h"
#include "core/models/json_reader.h"

namespace qm::ads {

namespace json = boost::json;

// platform_ is declared before what_, so it is already set when the message is built from it;
// swapping the members would read an unconstructed string.
AdsNotConnectedException::AdsNotConnectedException(QString platform)
    : platform_(std::move(platform)), what_(("Not connected to " + platform_).toStdString())
{
}

QCoro::Task<ApiResponse> getAdsJson(ApiClient* client, QString path, QUrlQuery query)
{
    co_return co_await client->get(std::move(path), std::move(query));
}

namespace {

// The body's "error" as text when the body is a map holding one.
std::optional<QString> errorWord(const ApiResponse& response)
{
    const auto* body = response.json.if_object();
    if (!body)
        return std::nullopt;
    const auto* error = body->if_contains("error");
    if (!error || !error->is_string())
        return std::nullopt;
    return toQString(error->get_string());
}

QString failureMessage(const ApiResponse& response)
{
    const auto* body = response.json.if_object();
    if (!body)
        return response.statusText;
    // The order gives "message" precedence, and a JSON null counts as absent: {"message": null,
    // "error": "busy"} yields the text of "error".
    for (const char* key : {"message", "error"})
        if (const auto* v = body->if_contains(key); v && !v->is_null())
            return jsonTextForm(*v);
    return QStringLiteral("null");
}

} // namespace

void handleAdsError(const ApiResponse& response, const QString& platform)
{
    const auto word = errorWord(response);
    // An empty optional equals no word, so a 409 without a textual "error" falls through to the
    // general AppException, as does a 409 with another word.
    if (response.status == 409 && word == QLatin1String("not_connected"))
        throw AdsNotConnectedException(platform);
    if (response.status == 429 && word == QLatin1String("rate_limited"))
        throw ApiFailure(ApiFailure::Kind::BadResponse,
                         QStringLiteral("the server answered with status %1").arg(response.status), response);
    throw AppException(QStringLiteral("Request failed (%1): %2").arg(response.status).arg(failureMessage(response)));
}

const json::object& adsPageObject(const ApiResponse& response, AdsPlatform platform)
{
    // handleAdsError never returns, so the lines below see status 200 only.
    if (response.status != 200)
        handleAdsError(response, adsPlatformWord(platform));
    const auto* map = response.json.if_object();
    if (!map)
        throw RecordParseError("ads page: expected a map");
    // The reference points into the response, which the caller must keep alive while reading the
    // map.
    return *map;
}

bool isAdsRateLimited(std::exception_ptr error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. A null pointer throws
    // nothing and ends in false, as does an exception of another type.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiFailure& failure) {
        const auto& response = failure.response();
        return failure.kind() == ApiFailure::Kind::BadResponse && response && response->status == 429
               && errorWord(*response) == QLatin1String("rate_limited");
    } catch (...) {
    }
    return false;
}

bool isAdsNotConnected(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AdsNotConnectedException&) {
        return true;
    } catch (...) {
    }
    return false;
}

QCoro::Task<void> postAdsRefresh(ApiClient* client, AdsPlatform platform, QString scope, QString preset)
{
    const QString path = QStringLiteral("/ads/%1/refreshes.json").arg(adsPlatformWord(platform));
    json::object body;
    body["scope"] = scope.toStdString();
    body["date_preset"] = preset.toStdString();
    // The path and body are built from by-value parameters, so no caller's string has to outlive
    // the suspension here.
    const ApiResponse response = co_await client->post(path, std::move(body));
    if (response.status != 200 && response.status != 201 && response.status != 202)
        handleAdsError(response, adsPlatformWord(platform));
}

QCoro::Task<void> postAdsActiveConnection(ApiClient* client, AdsPlatform platform, QString connectionId)
{
    const QString path = QStringLiteral("/ads/%1/active_connection.json").arg(adsPlatformWord(platform));
    json::object body;
    body["connection_id"] = connectionId.toStdString();
    const ApiResponse response = co_await client->post(path, std::move(body));
    if (response.status != 200)
        handleAdsError(response, adsPlatformWord(platform));
}

} // namespace qm::ads
