/*
 * Runs a websocket server on the test's own event loop and keeps one record per accepted
 * connection, in order of arrival. Signals fill the records while events are processed, so the
 * wait functions turn the loop until a record shows what the test expects. An index is a position
 * in that list.
 */
#include "cable_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

namespace qm::test {

bool waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer limit(10000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void letTimersRun(int ms)
{
    bool fired = false;
    QTimer::singleShot(ms, [&fired] { fired = true; });
    waitUntil([&fired] { return fired; });
}

CableServer::CableServer()
    : server_(QStringLiteral("cable-test"), QWebSocketServer::NonSecureMode)
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several waiting sockets, so the queue is drained until it gives
        // null.
        while (QWebSocket* s = server_.nextPendingConnection()) {
            s->setParent(this);
            auto c = std::make_unique<Connection>();
            c->socket = s;
            c->request = s->request();
            c->origin = s->origin();
            // The lambdas keep this pointer: the record sits on the heap, so its address holds
            // when the vector grows.
            Connection* raw = c.get();
            connect(s, &QWebSocket::textMessageReceived, this,
                    [raw](const QString& text) { raw->received.append(text); });
            connect(s, &QWebSocket::disconnected, this, [raw] { raw->closed = true; });
            connections_.push_back(std::move(c));
        }
    });
}

CableServer::~CableServer()
{
    // The sockets go first: their last signals still reach the records.
    for (auto& c : connections_)
        delete c->socket.data();
    server_.close();
}

QUrl CableServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

QByteArray CableServer::header(int i, const QByteArray& name) const
{
    return connections_.at(size_t(i))->request.rawHeader(name);
}

void CableServer::send(int i, const QString& text)
{
    socket(i)->sendTextMessage(text);
}

bool CableServer::waitForConnections(int n)
{
    return waitUntil([this, n] { return connectionCount() >= n; });
}

bool CableServer::waitForReceived(int i, int n)
{
    // The count comes first: received(i) throws for a connection not yet accepted.
    return waitUntil([this, i, n] { return connectionCount() > i && received(i).size() >= n; });
}

bool CableServer::waitForClosed(int i)
{
    return waitUntil([this, i] { return connections_.at(size_t(i))->closed; });
}

} // namespace qm::test
