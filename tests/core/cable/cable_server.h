#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

namespace qm::test {

// A real websocket server on a loopback port that records every connection:
// the handshake it came with and each text frame the client sent on it.
// Tests drive it frame by frame.
class CableServer : public QObject {
    Q_OBJECT

public:
    CableServer();
    ~CableServer() override;

    // The server's base address (http://127.0.0.1:<port>), as the app's
    // server configuration would hold it.
    QUrl base() const;
    quint16 port() const { return server_.serverPort(); }

    int connectionCount() const { return int(connections_.size()); }
    QWebSocket* socket(int i) const { return connections_.at(size_t(i))->socket; }
    const QStringList& received(int i) const { return connections_.at(size_t(i))->received; }
    QByteArray header(int i, const QByteArray& name) const;
    QString origin(int i) const { return connections_.at(size_t(i))->origin; }

    void send(int i, const QString& text);
    void welcome(int i) { send(i, QStringLiteral(R"({"type":"welcome"})")); }

    // Waits (processing events) until the condition holds; false when it
    // never did within a generous safety limit.
    bool waitForConnections(int n);
    bool waitForReceived(int i, int n);
    bool waitForClosed(int i);

private:
    struct Connection {
        QPointer<QWebSocket> socket;
        QNetworkRequest request;
        QString origin;
        QStringList received;
        bool closed = false;
    };

    QWebSocketServer server_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

// Processes events until `done` holds; false when it never did within a
// generous safety limit (a hung test fails instead of blocking the run).
bool waitUntil(const std::function<bool()>& done);

// Processes events until a fresh timer of `ms` fires: every timer that was
// started earlier with a delay no longer than `ms` has fired by then.
void letTimersRun(int ms);

} // namespace qm::test
