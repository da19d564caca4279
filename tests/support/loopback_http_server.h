#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace qm::test {

// A small real HTTP/1.1 server on a loopback port for integration tests. It
// records every request and answers each from a handler (by default: the
// next scripted answer, else 200 with "{}"). One request per connection.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;   // path and query exactly as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
        QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    };

    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body = "{}";
        // Accept the request and never answer (for time-outs).
        bool hang = false;
        // Close the connection without writing anything.
        bool closeSilently = false;
        // Announce the whole body, send only its first half and close.
        bool truncated = false;
        // Announce this length instead of the body's (-1: the body's own).
        qint64 announcedLength = -1;
        // After the head, a JSON list that never ends, written as fast as the
        // client reads it (no length announced), until it hangs up.
        bool endless = false;
        // Write the body one byte each interval (0: all at once).
        int dripMs = 0;
        // Accept a websocket upgrade (101 with the key's answer), then write
        // the body as it is (raw frames, see websocketFrame) and keep the
        // connection open.
        bool upgrade = false;

        static Answer json(int status, QByteArray body = "{}")
        {
            Answer a;
            a.status = status;
            a.body = std::move(body);
            return a;
        }
        Answer& withHeader(QByteArray name, QByteArray value)
        {
            headers.append({std::move(name), std::move(value)});
            return *this;
        }
    };

    // One unmasked websocket frame as a server sends it (opcode 1: text,
    // 2: binary, 8: close), with any payload bytes, valid or not.
    static QByteArray websocketFrame(quint8 opcode, const QByteArray& payload);

    // Listens on 127.0.0.1 (or ::1) on a free port.
    explicit LoopbackHttpServer(const QHostAddress& address = QHostAddress::LocalHost, QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>" (or the given host name in its place).
    QUrl url(const QString& host = QString()) const;

    void enqueue(Answer answer) { script_.append(std::move(answer)); }
    void setHandler(std::function<Answer(const Request&)> handler) { handler_ = std::move(handler); }

    const QList<Request>& requests() const { return requests_; }
    const Request& last() const { return requests_.last(); }

    // Accepts connections but never reads them: a TLS handshake against it hangs.
    void setSilent(bool silent) { silent_ = silent; }

    // Bytes of answers written so far (heads included).
    qint64 bytesWritten() const { return written_; }

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void writeEndless(QTcpSocket* socket);
    void drip(QTcpSocket* socket, QByteArray rest, int intervalMs);

    QTcpServer server_;
    QHostAddress address_;
    QList<Answer> script_;
    std::function<Answer(const Request&)> handler_;
    QList<Request> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    bool silent_ = false;
    qint64 written_ = 0;
};

} // namespace qm::test
