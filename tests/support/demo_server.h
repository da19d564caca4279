#pragma once

#include <boost/json.hpp>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace qm::test {

// The project's demo workspace server (build/demo-server) as a child process on
// a free loopback port, for integration tests. It is started by the constructor
// and stopped by the destructor, also when the test fails; it also stops by
// itself when the test process dies (it watches its standard input).
class DemoServer {
public:
    explicit DemoServer(QStringList extraArguments = {}, int startTimeoutMs = 15000);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    bool isRunning() const { return baseUrl_.isValid(); }
    // The server's address, such as http://127.0.0.1:41234 (invalid when it did not start).
    QUrl baseUrl() const { return baseUrl_; }
    // The websocket address of its ActionCable endpoint, ws://127.0.0.1:PORT/cable.
    QUrl cableUrl() const;

    // The newest sign-in code printed for the address that has not been handed out
    // yet, waiting for it up to the time limit; empty when none came.
    QString codeFor(const QString& email, int timeoutMs = 10000);
    // Everything the server printed so far.
    QString output() const { return QString::fromUtf8(output_); }

    // Signs an independent client in through the REST API (its own network
    // manager) and returns its session cookie; a null cookie when that failed.
    QNetworkCookie signIn(const QString& email);

    // On a server started with "--test-controls": the next `times` requests of
    // `method` on `path` (percent-encoded, as sent) are answered with `status`
    // and `body` (default {"error": "Forced failure"}) instead of their real
    // answer. False when the server refused.
    bool forceAnswer(const QByteArray& method, const QString& path, int status, int times = 1,
                     std::optional<boost::json::value> body = std::nullopt);
    // The next request of `method` on `path` is handled as usual (what it
    // does stays), and then its answer is lost: the client gets `status`
    // instead, or, with no status, the connection closes without an answer.
    bool loseAnswer(const QByteArray& method, const QString& path, std::optional<int> status = std::nullopt);

    // Ends the server now (the destructor does the same); a sanitizer report
    // the server printed fails the running test.
    void stop();
    // Freezes the server process (its port still accepts connections, nothing
    // answers) and lets it go on again, keeping its sessions.
    void pause();
    void resume();

private:
    void readOutput();
    void reportSanitizerFindings();

    QProcess process_;
    QByteArray output_;
    QByteArray errors_;
    qsizetype parsed_ = 0;
    QUrl baseUrl_;
    QMap<QString, QStringList> codes_; // e-mail -> codes printed and not yet handed out
};

// One answer of the demo server.
struct DemoReply {
    int status = 0; // 0: no answer (transport failure or time-out)
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& name) const;
    // The body as JSON; a null value when it is not JSON.
    boost::json::value json() const;
};

// A client of the demo server that is not the application: its own network
// manager and its own session cookie, with synchronous calls. Tests use it to act
// as "another user".
class DemoClient {
public:
    explicit DemoClient(QUrl baseUrl);

    // Signs in through "/login" and "/login/verify_otp" with the code that the server prints.
    bool signIn(DemoServer& server, const QString& email);
    void setCookie(const QNetworkCookie& cookie) { cookie_ = cookie; }
    QNetworkCookie cookie() const { return cookie_; }
    void setTenant(const QString& slug) { tenant_ = slug; }

    DemoReply get(const QString& path);
    DemoReply post(const QString& path, const boost::json::value& body);
    DemoReply patch(const QString& path, const boost::json::value& body);
    DemoReply del(const QString& path, const std::optional<boost::json::value>& body = std::nullopt);
    // Sends the given bytes as they are (for malformed bodies).
    DemoReply sendRaw(const QByteArray& method, const QString& path, const QByteArray& body,
                      const QByteArray& contentType = "application/json");
    // A multipart POST with one part named "file".
    DemoReply upload(const QString& path, const QByteArray& data, const QString& fileName, const QByteArray& contentType);

    int timeoutMs = 15000;

private:
    DemoReply send(const QByteArray& method, const QString& path, const QByteArray& body, const QByteArray& contentType);

    QUrl baseUrl_;
    std::unique_ptr<QNetworkAccessManager> manager_ = std::make_unique<QNetworkAccessManager>();
    QNetworkCookie cookie_;
    QString tenant_;
};

} // namespace qm::test
