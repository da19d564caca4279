/*
 * Starts the demo server as a child process, learns its address and the sign-in codes from its
 * standard output, and sends it blocking HTTP requests. readOutput() is the one place that parses
 * that output; the constructor waits on it for the address and codeFor() for a code. Signing in
 * joins both halves: the client posts the email, the server prints a code, and the client posts it
 * back for a session cookie. The fault methods go through a short-lived client of their own.
 */
#include "demo_server.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace qm::test {

DemoServer::DemoServer(QStringList extraArguments, int startTimeoutMs)
{
    // Standard output is parsed line by line and standard error is searched for sanitizer reports,
    // so the two must not be mixed.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setProgram(QStringLiteral(QM_BINARY_DIR "/demo-server"));
    // Port 0 lets the system choose a free port, so servers can run side by side; the real one
    // comes from the "listening on" line.
    process_.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--watch-stdin")}
                          + extraArguments);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    process_.start();
    if (!process_.waitForStarted(startTimeoutMs))
        return;
    const QDeadlineTimer deadline(startTimeoutMs);
    // Ends on a valid address, the process's exit or the time limit. After the last two baseUrl_
    // stays invalid, and the constructor reports nothing itself.
    while (!baseUrl_.isValid() && process_.state() == QProcess::Running && !deadline.hasExpired()) {
        process_.waitForReadyRead(int(qMin<qint64>(200, deadline.remainingTime())));
        readOutput();
    }
}

DemoServer::~DemoServer() { stop(); }

void DemoServer::stop()
{
    if (process_.state() != QProcess::NotRunning) {
        resume();  // a frozen process would not see the request to end
        process_.terminate();
        // A server that ignores the polite request for five seconds is killed, so a test run does
        // not hang on it.
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    reportSanitizerFindings();
}

void DemoServer::reportSanitizerFindings()
{
    // In the sanitizer build the server reports leaks when it ends and stops
    // at any other finding, on its standard error, which nothing else reads:
    // the test that ran it fails with the report.
    errors_ += process_.readAllStandardError();
    if (errors_.contains("Sanitizer") || errors_.contains(": runtime error:")) {
        ADD_FAILURE() << "the demo server reported at its exit:\n" << errors_.toStdString();
        // stop() may run twice, by a test and then by the destructor; clearing keeps one report
        // from failing the test twice.
        errors_.clear();
    }
}

void DemoServer::pause()
{
    // Without a running process processId() is 0, and kill() with 0 would signal the test's own
    // process group.
    if (process_.state() == QProcess::Running)
        ::kill(pid_t(process_.processId()), SIGSTOP);
}

void DemoServer::resume()
{
    if (process_.state() == QProcess::Running)
        ::kill(pid_t(process_.processId()), SIGCONT);
}

QUrl DemoServer::cableUrl() const
{
    QUrl url = baseUrl_;
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/cable"));
    return url;
}

void DemoServer::readOutput()
{
    output_ += process_.readAllStandardOutput();
    static const QRegularExpression listening(QStringLiteral("^listening on (http://\\S+)$"));
    static const QRegularExpression code(QStringLiteral("^code for (\\S+): (\\d{6})$"));
    qsizetype end;
    // Only whole lines are read. A chunk ending in "code for a@b: 12" stays unparsed until its
    // newline arrives, and parsed_ marks where the next search starts.
    while ((end = output_.indexOf('\n', parsed_)) >= 0) {
        const QString line = QString::fromUtf8(output_.mid(parsed_, end - parsed_)).trimmed();
        parsed_ = end + 1;
        // The first address stands; a later "listening on" line does not move it.
        if (const auto m = listening.match(line); m.hasMatch() && !baseUrl_.isValid())
            baseUrl_ = QUrl(m.captured(1));
        else if (const auto c = code.match(line); c.hasMatch())
            codes_[c.captured(1).toLower()].append(c.captured(2));
    }
}

QString DemoServer::codeFor(const QString& email, int timeoutMs)
{
    // readOutput() stores codes under the lower-case email, so the lookup must use the same form.
    const QString key = email.trimmed().toLower();
    const QDeadlineTimer deadline(timeoutMs);
    readOutput();
    while (codes_.value(key).isEmpty() && process_.state() == QProcess::Running && !deadline.hasExpired()) {
        process_.waitForReadyRead(int(qMin<qint64>(200, deadline.remainingTime())));
        readOutput();
    }
    QStringList& pending = codes_[key];
    if (pending.isEmpty())
        return {};
    // Taking the newest code uses up the older ones too: with 111111 and 222222 pending, this
    // returns 222222 and the next call waits for a fresh code.
    const QString newest = pending.last();
    pending.clear();
    return newest;
}

QNetworkCookie DemoServer::signIn(const QString& email)
{
    // The client lasts for this call only; the cookie is what the caller keeps. A default cookie,
    // with an empty name, means the sign-in failed.
    DemoClient client(baseUrl_);
    return client.signIn(*this, email) ? client.cookie() : QNetworkCookie();
}

bool DemoServer::forceAnswer(const QByteArray& method, const QString& path, int status, int times,
                             std::optional<boost::json::value> body)
{
    boost::json::object o{{"method", method.toStdString()}, {"path", path.toStdString()}, {"status", status},
                          {"times", times}};
    if (body)
        o["body"] = *body;
    // Only a 204 counts as accepted; any other status, or no answer at all, gives false.
    return DemoClient(baseUrl_).post(QStringLiteral("/__test__/faults"), o).status == 204;
}

bool DemoServer::loseAnswer(const QByteArray& method, const QString& path, std::optional<int> status)
{
    // The fault is asked for after handling, so the request can take effect although its answer is
    // lost. Without a status the connection is dropped instead.
    boost::json::object o{{"method", method.toStdString()}, {"path", path.toStdString()}, {"after_handling", true}};
    if (status)
        o["status"] = *status;
    else
        o["drop_connection"] = true;
    return DemoClient(baseUrl_).post(QStringLiteral("/__test__/faults"), o).status == 204;
}

QByteArray DemoReply::header(const QByteArray& name) const
{
    // Header names are compared without case, and the first match wins. A missing header and an
    // empty one both come back empty.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

boost::json::value DemoReply::json() const
{
    boost::system::error_code ec;
    auto value = boost::json::parse(boost::json::string_view(body.constData(), size_t(body.size())), ec);
    return ec ? boost::json::value() : value;
}

DemoClient::DemoClient(QUrl baseUrl) : baseUrl_(std::move(baseUrl)) {}

namespace {
QByteArray toBytes(const boost::json::value& v)
{
    const std::string s = boost::json::serialize(v);
    return QByteArray(s.data(), qsizetype(s.size()));
}
} // namespace

bool DemoClient::signIn(DemoServer& server, const QString& email)
{
    if (post(QStringLiteral("/login"), boost::json::object{{"email", email.toStdString()}}).status != 200)
        return false;
    // The code exists only once the server has handled the post above, so the order of these steps
    // is fixed.
    const QString code = server.codeFor(email);
    if (code.isEmpty())
        return false;
    const DemoReply reply = post(QStringLiteral("/login/verify_otp"),
                                 boost::json::object{{"email", email.toStdString()}, {"otp", code.toStdString()}});
    if (reply.status != 200)
        return false;
    for (const auto& [key, value] : reply.headers) {
        if (key.compare("set-cookie", Qt::CaseInsensitive) != 0)
            continue;
        // Qt joins repeated Set-Cookie headers with newlines, which parseCookies() splits again.
        // Cookies with an empty value, as sent to delete one, are skipped; of the rest the last is
        // kept.
        for (const QNetworkCookie& c : QNetworkCookie::parseCookies(value))
            if (!c.value().isEmpty())
                cookie_ = c;
    }
    return !cookie_.value().isEmpty();
}

DemoReply DemoClient::get(const QString& path) { return send("GET", path, {}, {}); }
DemoReply DemoClient::post(const QString& path, const boost::json::value& body)
{
    return send("POST", path, toBytes(body), "application/json");
}
DemoReply DemoClient::patch(const QString& path, const boost::json::value& body)
{
    return send("PATCH", path, toBytes(body), "application/json");
}
DemoReply DemoClient::del(const QString& path, const std::optional<boost::json::value>& body)
{
    // No body sends neither bytes nor a content type, while a JSON null given as the body is sent
    // as the text null.
    return body ? send("DELETE", path, toBytes(*body), "application/json") : send("DELETE", path, {}, {});
}
DemoReply DemoClient::sendRaw(const QByteArray& method, const QString& path, const QByteArray& body,
                              const QByteArray& contentType)
{
    return send(method, path, body, contentType);
}

DemoReply DemoClient::upload(const QString& path, const QByteArray& data, const QString& fileName,
                             const QByteArray& contentType)
{
    QByteArray boundary = "----demo-client-boundary-7f3a";
    QByteArray body;
    // Each delimiter is the boundary with two dashes before it, and the last has two more after
    // it. The data must not contain that sequence, since it would end the part early.
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"\r\n";
    body += "Content-Type: " + contentType + "\r\n\r\n";
    body += data;
    body += "\r\n--" + boundary + "--\r\n";
    return send("POST", path, body, "multipart/form-data; boundary=" + boundary);
}

DemoReply DemoClient::send(const QByteArray& method, const QString& path, const QByteArray& body,
                           const QByteArray& contentType)
{
    QUrl url = baseUrl_;
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    // setPath() would encode a question mark as part of the path, so "/cards?page=2" is split into
    // "/cards" and "page=2".
    url.setPath(query < 0 ? path : path.left(query), QUrl::TolerantMode);
    if (query >= 0)
        url.setQuery(path.mid(query + 1));
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // The session is this client's own: no shared cookie jar in either direction.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!cookie_.name().isEmpty())
        request.setRawHeader("Cookie", cookie_.name() + '=' + cookie_.value());
    if (!tenant_.isEmpty())
        request.setRawHeader("X-Tenant-Slug", tenant_.toUtf8());
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    QNetworkReply* reply = manager_->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    // abort() makes the reply emit finished, so a silent server ends the loop below through the
    // same signal as a normal answer.
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();

    DemoReply out;
    // Without an HTTP response the attribute is unset and the status becomes 0, which is how
    // callers see a refused connection.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return out;
}

} // namespace qm::test
