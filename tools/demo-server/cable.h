#pragma once

#include "json_util.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWebSocket;

namespace qm::demo {

class Auth;
class State;
class StreamSigner;

// The ActionCable side of the server: one entry per websocket, its signed-in user
// and its subscriptions; welcome, pings every few seconds, confirmations and
// rejections, broadcasts to subscribers, and a goodbye before shutting down.
class CableHub : public QObject {
    Q_OBJECT
public:
    CableHub(Auth& auth, State& state, const StreamSigner& signer, int pingIntervalMs = 3000,
             QObject* parent = nullptr);
    ~CableHub() override;

    // Takes a socket that has just been upgraded on "/cable".
    void accept(std::unique_ptr<QWebSocket> socket);

    void broadcastBoard(const QString& boardId, const json::object& message);
    void broadcastNotification(const QString& userId, const json::object& notification);
    void broadcastWhatsapp(const QString& sessionId, const json::object& message);
    // Tells every client that the server goes away and closes the sockets;
    // allClosed() follows once every socket has finished closing.
    void shutdown();

signals:
    void allClosed();

public:
    int connectionCount() const { return int(connections_.size()); }

private:
    enum class Channel { Notifications, Board, WhatsappChats };
    struct Subscription {
        Channel channel;
        QString key; // board id or WhatsApp session id; empty for notifications
    };
    struct Connection {
        std::unique_ptr<QWebSocket> socket;
        QString userId;
        std::map<QString, Subscription> subscriptions; // by identifier text
    };

    void hangUp(QWebSocket* socket);
    void onText(QWebSocket* socket, const QString& text);
    void onClosed(QWebSocket* socket);
    std::optional<Subscription> authorise(const Connection& c, const QString& identifier) const;
    void send(QWebSocket* socket, const json::object& frame);
    void sendToSubscribers(const std::function<bool(const Connection&, const Subscription&)>& wanted,
                           const json::object& message);
    void ping();
    Connection* find(QWebSocket* socket);

    Auth& auth_;
    State& state_;
    const StreamSigner& signer_;
    QTimer pingTimer_;
    bool shuttingDown_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace qm::demo
