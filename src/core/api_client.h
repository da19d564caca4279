#pragma once

#include "core/api_error.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <boost/json/value.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QNetworkReply;

namespace qm {

namespace detail {
class ReplyWatch;
}

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A JSON answer body parsed as the client parses every answer: into one arena
// that lives as long as the value (and its copies); a large answer's arena
// hands its memory back to the system when it goes. Null (and `*parsedOk`
// false) when the body is empty or not JSON. Returned, never assigned:
// assigning into a value of another memory resource copies every element.
boost::json::value parseJsonBody(const QByteArray& body, bool* parsedOk);

// One request as the interceptors see it, before it goes on the wire. They
// may change any of it (the cookie interceptor adds "Cookie", the tenant
// interceptor "X-Tenant-Slug").
struct ApiRequest {
    QByteArray method;
    QUrl url;
    HeaderList headers;
    QByteArray body;
    // A body read as it is sent (a multipart form streamed from files) in
    // place of `body`: open for reading, of a known size, not sequential; it
    // lives as long as the request.
    std::shared_ptr<QIODevice> stream;
    // Sent as a stranger would (the public pairing page): no session cookie,
    // no workspace header, nothing stored from the answer, and a 401 does not
    // end the signed-in session.
    bool anonymous = false;
    // Whether the request may be sent again when its connection breaks
    // before the answer, unset: by its method (GET, HEAD, OPTIONS, PUT and
    // DELETE may; POST and PATCH, which send, start or create, may not). One
    // that may not is sent exactly once: neither the client nor the network
    // layer sends it again, and a failure after it went out is reported with
    // an unknown outcome (ApiFailure::outcomeUnknown).
    std::optional<bool> repeatable;

    bool mayRepeat() const;
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // Replaces every header of that name (names compare without case).
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(const QByteArray& name);
};

// One link of the client's interceptor chain. Requests pass the chain first
// to last before they are sent; answers with a status below 500 pass it
// first to last before they reach the caller. Failures never pass it.
class ApiInterceptor {
public:
    virtual ~ApiInterceptor() = default;
    virtual void onRequest(ApiRequest& request) { Q_UNUSED(request); }
    virtual void onResponse(const ApiRequest& request, ApiResponse& response)
    {
        Q_UNUSED(request);
        Q_UNUSED(response);
    }
};

// How long each phase of a request may take.
//   connect: from the start until the connection is open (TLS included);
//   send:    while the body is being sent, between two chunks;
//   receive: from the end of sending until the answer is complete, between
//            two chunks of it;
//   answer:  from the end of sending until the answer is complete, in all,
//            so that an answer sent a byte at a time still ends. Downloads
//            to a file are exempt: they show progress and can be cancelled.
struct ApiTimeouts {
    std::chrono::milliseconds connect{30000};
    std::chrono::milliseconds receive{30000};
    std::chrono::milliseconds send{60000};
    std::chrono::milliseconds answer{120000};
};

// How much of an answer is held in memory: every body except the 2xx body
// of a download, which goes to its file as it arrives. An answer that
// announces or sends more fails (ApiFailure BadResponse) and what was read
// of it is released.
struct ApiLimits {
    qint64 bodyBytes = qint64(64) * 1024 * 1024;
};

struct ApiClientOptions {
    QUrl baseUrl;
    ApiTimeouts timeouts;
    ApiLimits limits;
    HeaderList defaultHeaders{{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
};

// One part of a multipart form: a file when `fileName` is set, else a field.
// With `filePath` the part's bytes are read from that file while the request
// is sent, never held whole in memory (`data` is then not used).
struct ApiMultipartPart {
    QString name;
    QByteArray data;
    QString fileName;
    QString contentType;
    QString filePath = {};
};

// Progress of an answer's body as it arrives: the bytes received so far and
// the whole length, or -1 when the answer does not tell it. Called on the
// client's thread once per chunk that arrives and, for an answer that is
// returned, last with the whole body; never after the request has ended. It
// must not throw.
using ApiProgress = std::function<void(qint64 received, qint64 total)>;

// The one HTTP client to the workspace server. Paths are relative to the
// base address ("/boards.json"); build paths holding ids with apiPath().
// An answer with a status below 500 is returned (4xx included); a missing
// status, a status of 500 and above and every transport failure raise
// ApiFailure.
class ApiClient : public QObject {
    Q_OBJECT
public:
    explicit ApiClient(ApiClientOptions options, QObject* parent = nullptr);
    ~ApiClient() override;

    const QUrl& baseUrl() const { return options_.baseUrl; }
    const ApiTimeouts& timeouts() const { return options_.timeouts; }
    const ApiLimits& limits() const { return options_.limits; }

    // Same scheme, host and port as the base address: the only place the
    // session cookies and the tenant header may go.
    bool isServerUrl(const QUrl& url) const;
    // The full address of a path (an absolute http(s) address is kept as is).
    QUrl urlFor(const QString& path, const QUrlQuery& query = {}) const;

    void addInterceptor(std::unique_ptr<ApiInterceptor> interceptor);
    const std::vector<std::unique_ptr<ApiInterceptor>>& interceptors() const { return interceptors_; }
    // The first interceptor of type T, or null.
    template <typename T>
    T* interceptor() const
    {
        for (const auto& i : interceptors_)
            if (auto* t = dynamic_cast<T*>(i.get()))
                return t;
        return nullptr;
    }

    QCoro::Task<ApiResponse> get(QString path, QUrlQuery query = {});
    QCoro::Task<ApiResponse> post(QString path);
    QCoro::Task<ApiResponse> post(QString path, boost::json::value body);
    QCoro::Task<ApiResponse> patch(QString path, boost::json::value body);
    QCoro::Task<ApiResponse> put(QString path, boost::json::value body);
    QCoro::Task<ApiResponse> del(QString path);
    QCoro::Task<ApiResponse> del(QString path, boost::json::value body);
    QCoro::Task<ApiResponse> postMultipart(QString path, QList<ApiMultipartPart> parts);
    // A multipart form sent with another method ("PATCH", "PUT"). A part with
    // a `filePath` is streamed from its file; a file that cannot be opened
    // fails with ApiFailure Unknown before anything is sent.
    QCoro::Task<ApiResponse> sendMultipart(QByteArray method, QString path, QList<ApiMultipartPart> parts);

    // Sends a prepared request through the chain (method, full url, headers
    // and body already set; the default headers are added when missing).
    // `onReceive`, when given, follows the answer's body while it arrives.
    // With a `download` device (open for writing) the request is a download:
    // the body of a 2xx answer is written to it as it arrives (the response
    // then holds no body) and the whole-answer time limit does not apply; a
    // failed write fails the request.
    QCoro::Task<ApiResponse> send(ApiRequest request, ApiProgress onReceive = {}, QIODevice* download = nullptr);

    // Aborts every request in flight; each raises ApiFailure Cancelled.
    void abortAll();
    int requestsInFlight() const { return static_cast<int>(inFlight_.size()); }

private:
    QCoro::Task<ApiResponse> sendJson(QByteArray method, QString path, QUrlQuery query,
                                      std::optional<boost::json::value> body);

    ApiClientOptions options_;
    QNetworkAccessManager* network_;
    std::vector<std::unique_ptr<ApiInterceptor>> interceptors_;
    QHash<QNetworkReply*, detail::ReplyWatch*> inFlight_;
    // Cleared when the client dies: a coroutine that resumes afterwards must
    // not touch it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qm
