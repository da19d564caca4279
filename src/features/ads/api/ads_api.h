#pragma once

// The ads dashboards' server calls: a page read, a cache refresh and the
// switch of a platform's active connection, and the mapping of a failed
// answer to the failure the pages tell apart.

#include "core/api_client.h"
#include "features/ads/state/ads_platform.h"

#include <QString>
#include <QUrlQuery>

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

#include <exception>
#include <string>

namespace qm::ads {

// The workspace has no connection to the platform (409 "not_connected").
class AdsNotConnectedException : public std::exception {
public:
    explicit AdsNotConnectedException(QString platform);
    const QString& platform() const { return platform_; }
    // "Not connected to meta".
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString platform_;
    std::string what_;
};

// A GET of `path` with `query` through the shared client; any status below 500.
QCoro::Task<ApiResponse> getAdsJson(ApiClient* client, QString path, QUrlQuery query);

// Raises the failure of an answer whose status is not a success:
//  - 409 {"error": "not_connected"}: AdsNotConnectedException;
//  - 429 {"error": "rate_limited"}: the client's bad-response ApiFailure
//    carrying the answer;
//  - anything else: AppException "Request failed (<status>): <message>", the
//    message being the body's "message", else its "error" ("null" when the
//    map has neither), or the status text when the body is no map.
[[noreturn]] void handleAdsError(const ApiResponse& response, const QString& platform);

// The body of a page answer: status 200 and a JSON map; any other status goes
// through handleAdsError, any other body fails with a type failure.
const boost::json::object& adsPageObject(const ApiResponse& response, AdsPlatform platform);

// Whether a failure is the 429 "rate_limited" answer.
bool isAdsRateLimited(std::exception_ptr error);
bool isAdsNotConnected(std::exception_ptr error);

// POST "/ads/<platform>/refreshes.json" {"scope", "date_preset"}. 200 is the
// expected answer; 201 and 202 (a refresh queued on the server) count as
// accepted too. Any other status fails through handleAdsError.
QCoro::Task<void> postAdsRefresh(ApiClient* client, AdsPlatform platform, QString scope, QString preset);

// POST "/ads/<platform>/active_connection.json" {"connection_id"}; 200 or a
// failure through handleAdsError.
QCoro::Task<void> postAdsActiveConnection(ApiClient* client, AdsPlatform platform, QString connectionId);

} // namespace qm::ads
