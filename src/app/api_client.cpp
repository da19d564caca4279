#include "app/api_client.h"
#include "app/server_url.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <qcoro/qcoronetworkreply.h>

namespace qm {

QByteArray ApiRequest::header(const QByteArray& name) const
{
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool ApiRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ApiRequest::removeHeader(const QByteArray& name)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void ApiRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    removeHeader(name);
    headers.append({name, value});
}

using Kind = ApiFailure::Kind;

namespace detail {

// Follows one reply through its phases and aborts it when a phase overruns;
// `expired` then tells which limit it was. Lives as a child of the reply.
class ReplyWatch : public QObject {
public:
    ReplyWatch(QNetworkReply* reply, const ApiTimeouts& limits, bool hasBody)
        : QObject(reply), reply_(reply), limits_(limits), hasBody_(hasBody)
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            expired = phase_;
            reply_->abort();
        });
        enter(Kind::ConnectionTimeout);
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            if (phase_ == Kind::ConnectionTimeout)
                enter(hasBody_ ? Kind::SendTimeout : Kind::ReceiveTimeout);
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (sent <= 0 || phase_ == Kind::ReceiveTimeout)
                return;
            enter(sent < total ? Kind::SendTimeout : Kind::ReceiveTimeout);
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] { enter(Kind::ReceiveTimeout); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { enter(Kind::ReceiveTimeout); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this] { enter(Kind::ReceiveTimeout); });
    }

    std::optional<Kind> expired;
    bool cancelled = false;

private:
    void enter(Kind phase)
    {
        phase_ = phase;
        const auto limit = phase == Kind::ConnectionTimeout ? limits_.connect
                           : phase == Kind::SendTimeout     ? limits_.send
                                                            : limits_.receive;
        timer_.start(limit);
    }

    QNetworkReply* reply_;
    ApiTimeouts limits_;
    bool hasBody_;
    Kind phase_ = Kind::ConnectionTimeout;
    QTimer timer_;
};

} // namespace detail

namespace {

QString phaseText(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout: return QStringLiteral("connection time-out");
    case Kind::SendTimeout: return QStringLiteral("send time-out");
    case Kind::ReceiveTimeout: return QStringLiteral("receive time-out");
    default: return {};
    }
}

// The kind of a transport failure that came without a usable status.
Kind transportKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return Kind::ConnectionError;
    case QNetworkReply::TimeoutError:
        return Kind::ConnectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return Kind::BadCertificate;
    case QNetworkReply::OperationCanceledError:
        return Kind::Cancelled;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::UnknownServerError:
        return Kind::BadResponse;
    default:
        return Kind::Unknown;
    }
}

// The answer of a finished reply; `early` is the part of the body already
// read while it arrived.
ApiResponse readResponse(QNetworkReply* reply, QByteArray early = {})
{
    ApiResponse r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.status = status.isValid() ? status.toInt() : 0;
    r.headers = reply->rawHeaderPairs();
    r.body = std::move(early);
    if (reply->isOpen())
        r.body += reply->readAll();
    if (!r.body.isEmpty()) {
        boost::system::error_code ec;
        auto parsed = boost::json::parse(std::string_view(r.body.constData(), static_cast<size_t>(r.body.size())), ec);
        if (!ec)
            r.json = std::move(parsed);
    }
    return r;
}

// The length the body will have once received, -1 when the answer does not
// say (or says it of a compressed body, which arrives decompressed).
qint64 expectedLength(QNetworkReply* reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || reply->hasRawHeader(QByteArrayLiteral("Content-Encoding")))
        return -1;
    return length.toLongLong();
}

// Reads the body out of the reply as each chunk arrives and reports the
// count. The network manager's own progress signal is held back to one
// report in 100 ms, which a fast connection finishes within.
struct BodyProgress {
    ApiProgress report;
    QByteArray received;
    qint64 reported = -1;

    void arrived(QNetworkReply* reply)
    {
        received += reply->readAll();
        tell(received.size(), expectedLength(reply));
    }
    void tell(qint64 count, qint64 total)
    {
        if (count == reported)
            return;
        reported = count;
        report(count, total);
    }
};

QByteArray quotedFormValue(const QString& text)
{
    // A form-data parameter value: quotes and line breaks would end the
    // header, so they are escaped the way browsers do.
    QByteArray v = text.toUtf8();
    v.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + v + '"';
}

} // namespace

ApiClient::ApiClient(ApiClientOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), network_(new QNetworkAccessManager(this))
{
    // Redirects are followed only within the same origin: the headers of a
    // request (cookies, tenant) must never travel to another host.
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiClient::~ApiClient()
{
    *alive_ = false;
    abortAll();
}

bool ApiClient::isServerUrl(const QUrl& url) const
{
    return isSameOrigin(url, options_.baseUrl);
}

QUrl ApiClient::urlFor(const QString& path, const QUrlQuery& query) const
{
    QUrl url;
    if (path.startsWith(QLatin1String("https://")) || path.startsWith(QLatin1String("http://"))) {
        url = QUrl(path, QUrl::TolerantMode);
    } else {
        QString base = options_.baseUrl.toString(QUrl::FullyEncoded);
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        url = QUrl(base + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path), QUrl::TolerantMode);
    }
    if (!query.isEmpty()) {
        // Every key and value fully encoded: QUrlQuery alone would leave "+"
        // as it is, which servers read as a space.
        QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
        for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded)) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

void ApiClient::addInterceptor(std::unique_ptr<ApiInterceptor> interceptor)
{
    interceptors_.push_back(std::move(interceptor));
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, QUrlQuery query)
{
    return sendJson(QByteArrayLiteral("GET"), std::move(path), std::move(query), std::nullopt);
}

QCoro::Task<ApiResponse> ApiClient::post(QString path)
{
    return sendJson(QByteArrayLiteral("POST"), std::move(path), {}, std::nullopt);
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, boost::json::value body)
{
    return sendJson(QByteArrayLiteral("POST"), std::move(path), {}, std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, boost::json::value body)
{
    return sendJson(QByteArrayLiteral("PATCH"), std::move(path), {}, std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, boost::json::value body)
{
    return sendJson(QByteArrayLiteral("PUT"), std::move(path), {}, std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::del(QString path)
{
    return sendJson(QByteArrayLiteral("DELETE"), std::move(path), {}, std::nullopt);
}

QCoro::Task<ApiResponse> ApiClient::del(QString path, boost::json::value body)
{
    return sendJson(QByteArrayLiteral("DELETE"), std::move(path), {}, std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::sendJson(QByteArray method, QString path, QUrlQuery query,
                                             std::optional<boost::json::value> body)
{
    ApiRequest request;
    request.method = std::move(method);
    request.url = urlFor(path, query);
    if (body) {
        const std::string text = boost::json::serialize(*body);
        request.body = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    }
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::postMultipart(QString path, QList<ApiMultipartPart> parts)
{
    return sendMultipart(QByteArrayLiteral("POST"), std::move(path), std::move(parts));
}

QCoro::Task<ApiResponse> ApiClient::sendMultipart(QByteArray method, QString path, QList<ApiMultipartPart> parts)
{
    const QByteArray boundary = QByteArrayLiteral("----quelmar-")
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    ApiRequest request;
    request.method = std::move(method);
    request.url = urlFor(path);
    for (const auto& part : parts) {
        request.body += "--" + boundary + "\r\n";
        request.body += "Content-Disposition: form-data; name=" + quotedFormValue(part.name);
        if (!part.fileName.isEmpty())
            request.body += "; filename=" + quotedFormValue(part.fileName);
        request.body += "\r\n";
        if (!part.contentType.isEmpty()) {
            QByteArray type = part.contentType.toLatin1();
            type.replace('\r', "").replace('\n', "");
            request.body += "Content-Type: " + type + "\r\n";
        }
        request.body += "\r\n" + part.data + "\r\n";
    }
    request.body += "--" + boundary + "--\r\n";
    request.setHeader(QByteArrayLiteral("Content-Type"), "multipart/form-data; boundary=" + boundary);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request, ApiProgress onReceive)
{
    for (const auto& [name, value] : options_.defaultHeaders)
        if (!request.hasHeader(name))
            request.headers.append({name, value});
    for (const auto& i : interceptors_)
        i->onRequest(request);

    QNetworkRequest wire(request.url);
    for (const auto& [name, value] : request.headers)
        wire.setRawHeader(name, value);
    // Cookies are the cookie interceptor's business alone, so that they go
    // only where it allows; the network manager must not add or store any.
    wire.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    wire.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    // Without a body no upload device is made: with one (even empty) the
    // network manager does not report the request as sent.
    QNetworkReply* reply = request.body.isEmpty() ? network_->sendCustomRequest(wire, request.method)
                                                  : network_->sendCustomRequest(wire, request.method, request.body);
    auto* watch = new detail::ReplyWatch(reply, options_.timeouts, !request.body.isEmpty());
    inFlight_.insert(reply, watch);
    std::shared_ptr<BodyProgress> progress;
    if (onReceive) {
        progress = std::make_shared<BodyProgress>(BodyProgress{std::move(onReceive), {}, -1});
        // The watch is the context: no report once the reply is done with.
        connect(reply, &QNetworkReply::readyRead, watch, [reply, progress] { progress->arrived(reply); });
    }
    const std::shared_ptr<bool> alive = alive_;

    // A named task, not a temporary awaiter: the failures thrown below would
    // otherwise destroy the temporary twice (GCC 12).
    // The wrapper outlives the wait: the task refers to it.
    auto watched = qCoro(reply);
    QCoro::Task<bool> finished = watched.waitForFinished();
    co_await finished;

    if (!*alive) {
        reply->deleteLater();
        throw ApiFailure(Kind::Cancelled, QStringLiteral("the HTTP client was closed"));
    }
    inFlight_.remove(reply);
    reply->deleteLater();

    const auto error = reply->error();
    ApiResponse response = readResponse(reply, progress ? std::move(progress->received) : QByteArray());
    if (watch->expired)
        throw ApiFailure(*watch->expired,
                         QStringLiteral("%1 after %2 ms").arg(phaseText(*watch->expired)).arg(
                             (*watch->expired == Kind::ConnectionTimeout ? options_.timeouts.connect
                              : *watch->expired == Kind::SendTimeout     ? options_.timeouts.send
                                                                         : options_.timeouts.receive)
                                 .count()),
                         response.status > 0 ? std::optional<ApiResponse>(response) : std::nullopt);
    if (watch->cancelled)
        throw ApiFailure(Kind::Cancelled, QStringLiteral("request cancelled"));
    // The network manager reports every 4xx and 5xx status as an error code
    // of its own (400 as ProtocolInvalidOperationError, 404 as
    // ContentNotFoundError...): those are answers, the status rule decides.
    // A failure of the connection or of the protocol after the status arrived
    // (the answer broke off half way) is still a failure: the body is incomplete.
    const int code = static_cast<int>(error);
    const bool broken = error != QNetworkReply::NoError
                        && (code < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure
                            || error == QNetworkReply::ProtocolUnknownError);
    if (response.status <= 0 || broken) {
        const Kind kind = error == QNetworkReply::NoError ? Kind::BadResponse : transportKind(error);
        throw ApiFailure(kind, error == QNetworkReply::NoError ? QStringLiteral("the answer has no status")
                                                               : reply->errorString(),
                         response.status > 0 || kind == Kind::BadResponse ? std::optional<ApiResponse>(response)
                                                                          : std::nullopt);
    }
    if (response.status >= 500)
        throw ApiFailure(Kind::BadResponse, QStringLiteral("the server answered with status %1").arg(response.status),
                         response);

    // The last chunk may have come with the end of the reply.
    if (progress)
        progress->tell(response.body.size(), expectedLength(reply));
    for (const auto& i : interceptors_)
        i->onResponse(request, response);
    co_return response;
}

void ApiClient::abortAll()
{
    const auto replies = inFlight_;
    inFlight_.clear();
    for (auto it = replies.begin(); it != replies.end(); ++it) {
        it.value()->cancelled = true;
        it.key()->abort();
    }
}

} // namespace qm
