#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "core/server_url.h"

#include <boost/json/object.hpp>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkCookieJar;

namespace qm {

class RealtimeSocket;

// One channel message received on the realtime socket. The client never reads
// it: each subscriber filters by `identifier` and decides what it means.
struct ActionCableMessage {
    QString identifier;             // empty when the frame had none
    boost::json::object message;    // empty when the frame's message was not a map

    friend bool operator==(const ActionCableMessage&, const ActionCableMessage&) = default;
};

// The realtime address for a server base address: the same host and port with
// the path "/cable"; "wss" for every base except plain "http" on a loopback
// host, which gets "ws" (the demo server). Session cookies never travel in clear.
QUrl cableUrlFor(const QUrl& serverBase);

// The subscription identifier of a channel: compact JSON text of a map whose
// first key is "channel", followed by the parameters in their order.
QString actionCableIdentifier(const QString& channel, const boost::json::object& params = {});

// A realtime text as the log shows it: signed stream names masked (they let
// anyone who holds them follow the stream), control and unreadable
// characters escaped, and at most `limit` characters with the full length
// noted after a cut.
QString cableLogExcerpt(const QString& text, qsizetype limit = 300);
QString cableLogExcerpt(const QByteArray& bytes, qsizetype limit = 300);

// The one realtime client of a root container. It keeps a websocket speaking
// the ActionCable protocol to the server, subscribes channels for the
// features, subscribes them all again after every "welcome", and republishes
// every channel message on `messageReceived`. It only ever sends subscribe
// commands. A lost socket is reopened after a fixed delay, without limit,
// until the client is disposed. Every line goes to the developer log
// "ActionCable": frames as a short escaped excerpt, signed stream names
// masked, cookie values never.
class ActionCableClient : public QObject {
    Q_OBJECT

public:
    struct Options {
        // The fixed pause before a lost socket is reopened (a precise timer:
        // never early).
        std::chrono::milliseconds reconnectDelay{3000};
        // How long the server may take to complete the websocket handshake
        // before the attempt counts as lost (and is retried after the pause).
        std::chrono::milliseconds handshakeTimeout{10000};
        // The largest frame and the largest message the socket accepts; a
        // bigger one closes the socket (and a reconnection follows).
        qint64 maxFrameBytes = qint64(1) * 1024 * 1024;
        qint64 maxMessageBytes = qint64(4) * 1024 * 1024;
        // Milliseconds since the epoch; used for the time between pings.
        std::function<qint64()> now;
        // The file of the websocket module; empty for the one beside the app
        // library ("websocket").
        QString socketModule;
    };

    // `serverBase` is the server's base address: the origin sent with the
    // socket and the address whose cookies `jar` (optional) supplies.
    explicit ActionCableClient(const QUrl& serverBase, QNetworkCookieJar* jar = nullptr,
                               QObject* parent = nullptr);
    ActionCableClient(const QUrl& serverBase, QNetworkCookieJar* jar, Options options,
                      QObject* parent = nullptr);
    ~ActionCableClient() override;

    // The realtime address, computed once from the server base address.
    const QUrl kCableUrl;

    // Opens the socket to `url`, or to `kCableUrl` when `url` is empty. The
    // opening completes in the background. Does nothing once disposed. A plain
    // "ws" address is refused unless its host is a loopback host. The first
    // opening loads the websocket module; without it every attempt fails
    // (logged once) and is retried after the pause.
    void open(const QUrl& url = {});

    // Subscribes a channel once per identifier: sent at once when the server
    // has welcomed the current socket, else with the next "welcome"; sent
    // again after every later "welcome". There is no unsubscribe.
    void subscribe(const QString& channel, const boost::json::object& params = {});

    // Closes the socket for good and stops the pending reconnection; the
    // client counts as disposed afterwards.
    void close();
    // close(), then ends the message stream (`messagesClosed`).
    void dispose();

    bool isDisposed() const { return disposed_; }
    // True while a reconnection is waiting for its delay.
    bool reconnectPending() const { return reconnectTimer_.isActive(); }
    // Every identifier ever subscribed, in the order of first subscription.
    const QStringList& subscriptions() const { return identifiers_; }

signals:
    // Every channel message, to every listener connected at that time.
    void messageReceived(const qm::ActionCableMessage& message);
    // A "welcome" that follows an earlier one: the subscriptions went out again
    // on a new socket, and anything published while the socket was down was
    // lost, so listeners holding server state should fetch it again.
    void reconnected();
    // Emitted once by dispose(): no message follows.
    void messagesClosed();

private:
    void startConnection(const QUrl& url);
    RealtimeSocket* makeSocket();
    void attachSocket(RealtimeSocket* socket);
    void scheduleReconnect();
    void retireCurrentSocket();
    void handleText(const QString& raw);
    void handleFrame(const QString& raw);
    void sendFrame(const boost::json::object& frame);
    void sendSubscribe(const QString& identifier);
    QByteArray cookieHeaderFor(const QUrl& url);
    qint64 now() const;

    QUrl serverBase_;
    QPointer<QNetworkCookieJar> jar_;
    bool hasJar_ = false;
    Options options_;
    RealtimeSocket* socket_ = nullptr;
    QTimer reconnectTimer_;
    QTimer handshakeTimer_;
    QUrl lastUrl_;
    QStringList identifiers_;
    QSet<QString> identifierSet_;
    bool disposed_ = false;
    bool welcomed_ = false;
    bool everWelcomed_ = false;
    bool streamClosed_ = false;
    bool moduleFailureLogged_ = false;
    std::optional<qint64> lastPingMs_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::ActionCableMessage)
