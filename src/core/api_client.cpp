#include "core/api_client.h"
#include "core/server_url.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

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

bool ApiRequest::mayRepeat() const
{
    if (repeatable)
        return *repeatable;
    return method != "POST" && method != "PATCH";
}

bool isOutcomeUnknown(const std::exception_ptr& failure) noexcept
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure& f) {
        return f.outcomeUnknown();
    } catch (...) {
        return false;
    }
}

void ApiRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    removeHeader(name);
    headers.append({name, value});
}

using Kind = ApiFailure::Kind;

namespace detail {

// The length the body will have once received, -1 when the answer does not
// say (or says it of a compressed body, which arrives decompressed).
qint64 expectedLength(QNetworkReply* reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || reply->hasRawHeader(QByteArrayLiteral("Content-Encoding")))
        return -1;
    return length.toLongLong();
}

// Follows one reply through its phases and reads its body as each chunk
// arrives, into memory up to the limit or, for a download's 2xx answer, into
// its file. It aborts the reply when a phase overruns, when the whole answer
// takes too long, when the body outgrows the limit or when the file cannot
// be written; the fields below tell which. Lives as a child of the reply.
class ReplyWatch : public QObject {
public:
    ReplyWatch(QNetworkReply* reply, const ApiTimeouts& limits, qint64 bodyLimit, bool hasBody,
               QIODevice* download, ApiProgress onReceive)
        : QObject(reply), reply_(reply), limits_(limits), bodyLimit_(bodyLimit), hasBody_(hasBody),
          download_(download), report_(std::move(onReceive))
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            expired = phase_;
            expiredAfter = limitOf(phase_);
            stop();
        });
        answerTimer_.setSingleShot(true);
        connect(&answerTimer_, &QTimer::timeout, this, [this] {
            expired = Kind::ReceiveTimeout;
            expiredAfter = limits_.answer;
            wholeAnswerExpired = true;
            stop();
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
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            enter(Kind::ReceiveTimeout);
            const qint64 announced = expectedLength(reply_);
            if (!toDownload() && announced > bodyLimit_) {
                tooLarge = true;
                stop();
            } else if (!toDownload() && announced > 0 && received_.isEmpty()) {
                // Room for the whole body at once: growing it chunk by chunk
                // would copy it again at every doubling.
                received_.reserve(announced);
            }
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this] { enter(Kind::ReceiveTimeout); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { read(); });
    }

    // Takes what has arrived: into the file or into memory, within the limit.
    void read()
    {
        if (stopped_ || !reply_->isOpen())
            return;
        const QByteArray chunk = reply_->readAll();
        if (chunk.isEmpty())
            return;
        count_ += chunk.size();
        if (toDownload()) {
            if (download_->write(chunk) != chunk.size()) {
                writeFailure = download_->errorString();
                stop();
                return;
            }
        } else {
            if (received_.size() + chunk.size() > bodyLimit_) {
                tooLarge = true;
                stop();
                return;
            }
            received_ += chunk;
        }
        tell(expectedLength(reply_));
    }

    // The body kept in memory (none for a download's 2xx answer).
    QByteArray takeBody() { return std::exchange(received_, QByteArray()); }

    // Reports the count once more, with the whole length (for the chunk that
    // came with the end of the reply).
    void tell(qint64 total)
    {
        if (!report_ || count_ == reported_)
            return;
        reported_ = count_;
        report_(count_, total);
    }
    qint64 count() const { return count_; }

    std::optional<Kind> expired;
    std::chrono::milliseconds expiredAfter{0};
    bool wholeAnswerExpired = false;
    bool tooLarge = false;
    std::optional<QString> writeFailure;
    bool cancelled = false;
    // The end of the wait for this reply (see ReplyEnd), so that closing the
    // client also resumes a waiter whose resume was only queued.
    std::weak_ptr<void> end;

private:
    bool toDownload() const
    {
        if (!download_)
            return false;
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status < 300;
    }

    std::chrono::milliseconds limitOf(Kind phase) const
    {
        return phase == Kind::ConnectionTimeout ? limits_.connect
               : phase == Kind::SendTimeout     ? limits_.send
                                                : limits_.receive;
    }

    void enter(Kind phase)
    {
        if (stopped_)
            return;
        phase_ = phase;
        timer_.start(limitOf(phase));
        // The whole answer is timed from the end of sending (downloads aside).
        if (phase == Kind::ReceiveTimeout && !download_ && !answerTimer_.isActive() && !answerStarted_) {
            answerStarted_ = true;
            answerTimer_.start(limits_.answer);
        }
    }

    // Ends the reply for one of the reasons above; what was read goes at once.
    void stop()
    {
        if (stopped_)
            return;
        stopped_ = true;
        timer_.stop();
        answerTimer_.stop();
        received_ = QByteArray();
        reply_->abort();
    }

    QNetworkReply* reply_;
    ApiTimeouts limits_;
    qint64 bodyLimit_;
    bool hasBody_;
    QIODevice* download_;
    ApiProgress report_;
    Kind phase_ = Kind::ConnectionTimeout;
    QTimer timer_;
    QTimer answerTimer_;
    bool answerStarted_ = false;
    bool stopped_ = false;
    QByteArray received_;
    qint64 count_ = 0;
    qint64 reported_ = -1;
};

// The body of a request that must not be repeated. Qt's HTTP layer sends a
// request again by itself when its connection closes before the answer
// begins (QHttpNetworkConnectionChannel: the connection closed while waiting,
// or an unexpected end of the answer's head), and to do so it first rewinds
// the body's device; when the rewind fails it gives up with
// ContentReSendError instead. So this device refuses every rewind: the bytes
// go out once. It is handed to the network manager also when the body is
// empty, since without a device there is nothing to refuse the resend.
class SendOnceBody : public QIODevice {
public:
    SendOnceBody(QByteArray bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes))
    {
        // Unbuffered: every read comes to readData at the position it reports.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    bool reset() override { return false; }
    bool seek(qint64 pos) override { return pos == QIODevice::pos() && QIODevice::seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, bytes_.size() - pos());
        if (n <= 0)
            return 0;
        std::memcpy(data, bytes_.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
};

// A multipart form read as it is sent: the parts' heads and in-memory bodies
// from memory, the files' bytes from their files, never all held at once.
// Like SendOnceBody it refuses a rewind when the request may not be repeated.
class StreamedForm : public QIODevice {
public:
    explicit StreamedForm(QObject* parent = nullptr) : QIODevice(parent) {}

    void add(QByteArray bytes)
    {
        if (!bytes.isEmpty())
            pieces_.push_back(Piece{std::move(bytes), nullptr, 0});
    }
    void add(QFile* file)
    {
        file->setParent(this);
        pieces_.push_back(Piece{{}, file, file->size()});
    }
    void setRewindable(bool rewindable) { rewindable_ = rewindable; }
    bool start() { return open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        qint64 total = 0;
        for (const Piece& p : pieces_)
            total += p.length();
        return total;
    }
    bool reset() override { return rewindable_ && seek(0); }
    bool seek(qint64 pos) override
    {
        if (pos != QIODevice::pos() && !rewindable_)
            return false;
        if (pos < 0 || pos > size() || !QIODevice::seek(pos))
            return false;
        at_ = pos;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = 0;
        qint64 start = 0;
        for (Piece& p : pieces_) {
            const qint64 length = p.length();
            if (done >= maxSize)
                break;
            if (at_ >= start + length) {
                start += length;
                continue;
            }
            const qint64 offset = at_ - start;
            const qint64 n = qMin(maxSize - done, length - offset);
            if (p.file) {
                if (!p.file->seek(offset))
                    return done > 0 ? done : -1;
                const qint64 got = p.file->read(data + done, n);
                if (got <= 0)
                    return done > 0 ? done : -1;
                done += got;
                at_ += got;
                if (got < n)
                    break;
            } else {
                std::memcpy(data + done, p.bytes.constData() + offset, size_t(n));
                done += n;
                at_ += n;
            }
            start += length;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Piece {
        QByteArray bytes;
        QFile* file;
        qint64 fileSize;
        qint64 length() const { return file ? fileSize : bytes.size(); }
    };
    std::vector<Piece> pieces_;
    qint64 at_ = 0;
    bool rewindable_ = true;
};

// Waits for the end of a reply. A reply that ends by an abort (the client
// closing, a cancel, a limit) or that is destroyed resumes its waiter right in
// that signal: an abort may be the last thing that happens (a client closed at
// exit, with no event-loop turn to come), and a waiter resumed only later
// would be left behind with its whole chain of frames. A reply that finishes
// normally resumes its waiter on the next turn, as the coroutine library does.
struct ReplyEnd {
    struct Links {
        QMetaObject::Connection finished;
        QMetaObject::Connection destroyed;
        // A resume queued for the next turn, not yet run.
        std::coroutine_handle<> queued;
        bool gone = false;

        // Runs the queued resume now, if there is one.
        void resumeQueued(bool replyGone)
        {
            if (auto h = std::exchange(queued, nullptr)) {
                gone = replyGone;
                h.resume();
            }
        }
    };
    QNetworkReply* reply;
    std::shared_ptr<Links> links = std::make_shared<Links>();

    // True when the reply was destroyed before its waiter resumed: it must not be touched.
    bool gone() const { return links->gone; }

    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        const std::shared_ptr<Links> l = links;
        const QPointer<QNetworkReply> watched(reply);
        // Either signal resumes, once: both are cut first.
        l->finished = QObject::connect(reply, &QNetworkReply::finished, [waiting, l, watched] {
            QObject::disconnect(l->finished);
            QObject::disconnect(l->destroyed);
            if (watched && watched->error() == QNetworkReply::OperationCanceledError) {
                waiting.resume();
                return;
            }
            l->queued = waiting;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [l, watched] { l->resumeQueued(!watched); }, Qt::QueuedConnection);
        });
        l->destroyed = QObject::connect(reply, &QObject::destroyed, [waiting, l] {
            QObject::disconnect(l->finished);
            QObject::disconnect(l->destroyed);
            l->gone = true;
            waiting.resume();
        });
    }
    void await_resume() const noexcept {}
};

} // namespace detail

namespace {

constexpr qint64 kReadAhead = qint64(2) * 1024 * 1024;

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

// The arena of a large answer. When the last copy of the answer goes, the
// memory it took (its bytes, its parsed values, what was made from them and
// freed meanwhile) is handed back to the system: the C library's allocator
// would otherwise keep most of it for the process.
class LargeAnswerArena final : public boost::json::memory_resource {
public:
    ~LargeAnswerArena() override
    {
        arena_.release();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }

private:
    void* do_allocate(std::size_t n, std::size_t align) override { return arena_.allocate(n, align); }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    boost::json::monotonic_resource arena_;
};

constexpr qsizetype kLargeAnswer = qsizetype(4) * 1024 * 1024;

} // namespace

boost::json::value parseJsonBody(const QByteArray& body, bool* parsedOk)
{
    *parsedOk = false;
    if (body.isEmpty())
        return nullptr;
    boost::system::error_code ec;
    const std::string_view text(body.constData(), static_cast<size_t>(body.size()));
    boost::json::storage_ptr arena = body.size() >= kLargeAnswer
                                         ? boost::json::make_shared_resource<LargeAnswerArena>()
                                         : boost::json::make_shared_resource<boost::json::monotonic_resource>();
    boost::json::value parsed = boost::json::parse(text, ec, std::move(arena));
    if (ec)
        return nullptr;
    *parsedOk = true;
    return parsed;
}

namespace {

// The answer of a finished reply with the body read from it. A JSON body is
// kept as its parsed value only, not as bytes too.
ApiResponse readResponse(QNetworkReply* reply, QByteArray body)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    bool parsed = false;
    boost::json::value json = parseJsonBody(body, &parsed);
    if (parsed)
        body = QByteArray();
    return ApiResponse{status.isValid() ? status.toInt() : 0, std::move(body), std::move(json), reply->rawHeaderPairs(),
                       reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()};
}

QByteArray quotedFormValue(const QString& text)
{
    // A form-data parameter value: quotes and line breaks would end the
    // header, so they are escaped the way browsers do.
    QByteArray v = text.toUtf8();
    v.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + v + '"';
}

QByteArray formDisposition(const ApiMultipartPart& part)
{
    QByteArray d = "form-data; name=" + quotedFormValue(part.name);
    if (!part.fileName.isEmpty())
        d += "; filename=" + quotedFormValue(part.fileName);
    return d;
}

QByteArray partType(const ApiMultipartPart& part)
{
    QByteArray type = part.contentType.toLatin1();
    type.replace('\r', "").replace('\n', "");
    return type;
}

// The head of one form part, up to the blank line before its bytes.
QByteArray partHead(const QByteArray& boundary, const ApiMultipartPart& part)
{
    QByteArray head = "--" + boundary + "\r\n";
    head += "Content-Disposition: " + formDisposition(part) + "\r\n";
    if (!part.contentType.isEmpty())
        head += "Content-Type: " + partType(part) + "\r\n";
    return head + "\r\n";
}

QCoro::Task<ApiResponse> failWith(ApiFailure failure)
{
    throw failure;
    co_return ApiResponse{};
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
    // A null value is "no body" (callers pass nullptr for an action without
    // one): the request goes out empty rather than as the JSON text null.
    if (body && !body->is_null()) {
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
    request.setHeader(QByteArrayLiteral("Content-Type"), "multipart/form-data; boundary=" + boundary);
    const bool streamed = std::any_of(parts.cbegin(), parts.cend(), [](const auto& p) { return !p.filePath.isEmpty(); });
    if (streamed) {
        // The form's device reads each file as the network takes it; the
        // bytes are the same as those of a form held in memory.
        auto form = std::make_shared<detail::StreamedForm>();
        for (const auto& part : parts) {
            form->add(partHead(boundary, part));
            if (part.filePath.isEmpty()) {
                form->add(part.data);
            } else {
                auto* file = new QFile(part.filePath);
                if (!file->open(QIODevice::ReadOnly)) {
                    const QString why = file->errorString();
                    delete file;
                    return failWith(ApiFailure(Kind::Unknown, QStringLiteral("the file %1 could not be read: %2")
                                                                  .arg(part.filePath, why)));
                }
                form->add(file);
            }
            form->add(QByteArrayLiteral("\r\n"));
        }
        form->add("--" + boundary + "--\r\n");
        form->start();
        request.stream = std::move(form);
        return send(std::move(request));
    }
    for (const auto& part : parts)
        request.body += partHead(boundary, part) + part.data + "\r\n";
    request.body += "--" + boundary + "--\r\n";
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request, ApiProgress onReceive, QIODevice* download)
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
    const bool hasBody = !request.body.isEmpty() || request.stream;
    const bool once = !request.mayRepeat();
    QNetworkReply* reply = nullptr;
    if (request.stream) {
        if (auto* form = dynamic_cast<detail::StreamedForm*>(request.stream.get()))
            form->setRewindable(!once);
        wire.setHeader(QNetworkRequest::ContentLengthHeader, request.stream->size());
        reply = network_->sendCustomRequest(wire, request.method, request.stream.get());
    } else if (once) {
        wire.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        auto* body = new detail::SendOnceBody(request.body, nullptr);
        reply = network_->sendCustomRequest(wire, request.method, body);
        body->setParent(reply);
    } else if (request.body.isEmpty()) {
        reply = network_->sendCustomRequest(wire, request.method);
    } else {
        reply = network_->sendCustomRequest(wire, request.method, request.body);
    }
    // Back-pressure: the network thread reads no further ahead than this
    // while the user-interface thread is busy.
    reply->setReadBufferSize(kReadAhead);
    auto* watch = new detail::ReplyWatch(reply, options_.timeouts, options_.limits.bodyBytes, hasBody, download,
                                         std::move(onReceive));
    inFlight_.insert(reply, watch);
    const std::shared_ptr<bool> alive = alive_;

    // A named awaiter, not a temporary: the failures thrown below would
    // otherwise destroy the temporary twice (GCC 12).
    detail::ReplyEnd end{reply};
    watch->end = end.links;
    co_await end;

    if (end.gone()) {
        if (*alive)
            inFlight_.remove(reply);
        throw ApiFailure(Kind::Cancelled, QStringLiteral("the request was dropped"));
    }
    if (!*alive) {
        reply->deleteLater();
        throw ApiFailure(Kind::Cancelled, QStringLiteral("the HTTP client was closed"));
    }
    inFlight_.remove(reply);
    reply->deleteLater();

    // The last chunk may have come with the end of the reply.
    watch->read();
    const auto error = reply->error();
    ApiResponse response = readResponse(reply, watch->takeBody());
    const auto statusOnly = [&]() -> std::optional<ApiResponse> {
        if (response.status <= 0)
            return std::nullopt;
        return ApiResponse{response.status, {}, nullptr, response.headers, response.statusText};
    };
    // A request sent once whose answer never came whole: the server may
    // have carried it out.
    const auto unknownIf = [&](ApiFailure failure, bool mayHaveArrived) {
        failure.setOutcomeUnknown(once && mayHaveArrived);
        return failure;
    };
    if (watch->expired)
        throw unknownIf(ApiFailure(*watch->expired,
                         QStringLiteral("%1 after %2 ms")
                             .arg(watch->wholeAnswerExpired ? QStringLiteral("answer not complete")
                                                            : phaseText(*watch->expired))
                             .arg(watch->expiredAfter.count()),
                         statusOnly()),
                        // An empty body sent once goes without a device
                        // signal: its connection phase may already be waiting.
                        *watch->expired != Kind::ConnectionTimeout || !hasBody);
    if (watch->tooLarge)
        throw ApiFailure(Kind::BadResponse,
                         QStringLiteral("the answer is larger than the %1 bytes an answer may hold")
                             .arg(options_.limits.bodyBytes),
                         statusOnly());
    if (watch->writeFailure)
        throw ApiFailure(Kind::Unknown, QStringLiteral("the download could not be written: ") + *watch->writeFailure,
                         statusOnly());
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
        // The network layer would have sent it again; the body refused.
        const bool resendRefused = error == QNetworkReply::ContentReSendError;
        const Kind kind = error == QNetworkReply::NoError ? Kind::BadResponse
                          : resendRefused                 ? Kind::BadResponse
                                                          : transportKind(error);
        QString message = error == QNetworkReply::NoError ? QStringLiteral("the answer has no status")
                                                          : reply->errorString();
        if (resendRefused)
            message = QStringLiteral("the connection closed after the request was sent; it is not sent again");
        // Refused, unreachable, a failed handshake: nothing reached the server.
        const bool neverSent = kind == Kind::ConnectionError || kind == Kind::BadCertificate || kind == Kind::Cancelled;
        throw unknownIf(ApiFailure(kind, message,
                                   response.status > 0 || kind == Kind::BadResponse ? std::optional<ApiResponse>(response)
                                                                                    : std::nullopt),
                        !neverSent);
    }
    if (response.status >= 500)
        throw unknownIf(ApiFailure(Kind::BadResponse,
                                   QStringLiteral("the server answered with status %1").arg(response.status), response),
                        response.status == 502 || response.status == 504);

    watch->tell(detail::expectedLength(reply));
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
        const std::shared_ptr<void> end = it.value()->end.lock();
        it.key()->abort();
        // A reply that had already finished: its waiter's resume was queued
        // for a turn that may not come (the client closing at exit).
        if (end)
            static_cast<detail::ReplyEnd::Links*>(end.get())->resumeQueued(false);
    }
}

} // namespace qm
