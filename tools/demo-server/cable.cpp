/*
 * Keeps the WebSocket connections of signed-in users and passes server events to those that
 * subscribed. accept() ties a socket to a user through the session cookie, onText() adds or drops
 * subscriptions, with authorise() deciding on each new one, and the broadcast functions pick
 * matching subscriptions through sendToSubscribers(). A connection owns its socket until
 * onClosed() takes it out of the list. After shutdown(), allClosed tells that the list has become
 * empty.
 */
#include "cable.h"

#include "auth.h"
#include "records_json.h"
#include "state.h"
#include "stream_signer.h"

#include <QDateTime>
#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>

namespace qm::demo {

namespace {

QString sessionCookie(const QByteArray& cookieHeader)
{
    for (const QByteArray& part : cookieHeader.split(';')) {
        const QByteArray item = part.trimmed();
        // Splits at the first '=', so a value may hold more of them. Without a match the result is
        // empty, for which Auth::sessionUser() finds no user.
        const qsizetype eq = item.indexOf('=');
        if (eq > 0 && item.left(eq) == Auth::kCookieName)
            return QString::fromLatin1(item.mid(eq + 1));
    }
    return {};
}

QString text(json::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

CableHub::CableHub(Auth& auth, State& state, const StreamSigner& signer, int pingIntervalMs, QObject* parent)
    : QObject(parent), auth_(auth), state_(state), signer_(signer)
{
    pingTimer_.setInterval(pingIntervalMs);
    connect(&pingTimer_, &QTimer::timeout, this, &CableHub::ping);
    pingTimer_.start();
}

CableHub::~CableHub()
{
    // A socket can still report its disconnection while it is being destroyed; cut off first, it
    // can't call onClosed() on a list that is itself going away.
    for (auto& c : connections_)
        c->socket->disconnect(this);
}

CableHub::Connection* CableHub::find(QWebSocket* socket)
{
    for (auto& c : connections_)
        if (c->socket.get() == socket)
            return c.get();
    return nullptr;
}

void CableHub::send(QWebSocket* socket, const json::object& frame)
{
    socket->sendTextMessage(QString::fromUtf8(toBytes(frame)));
}

void CableHub::hangUp(QWebSocket* socket)
{
    // Owned by the hub until the client has closed too, so that a socket
    // still closing when the server ends goes with the hub.
    socket->setParent(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
}

void CableHub::accept(std::unique_ptr<QWebSocket> socket)
{
    // Stays usable after ownership has moved into the connection or been released to hangUp().
    QWebSocket* raw = socket.get();
    if (shuttingDown_) {
        raw->close(QWebSocketProtocol::CloseCodeGoingAway);
        hangUp(socket.release());
        return;
    }
    // The user found here stays with the connection, and authorise() checks each subscription
    // against it.
    const auto userId = auth_.sessionUser(sessionCookie(raw->request().rawHeader("Cookie")));
    if (!userId) {
        // The upgrade can't be refused any more: say why and hang up.
        send(raw, json::object{{"type", "disconnect"}, {"reason", "unauthorized"}, {"reconnect", false}});
        raw->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unauthorized"));
        hangUp(socket.release());
        return;
    }
    auto c = std::make_unique<Connection>();
    c->socket = std::move(socket);
    c->userId = *userId;
    connect(raw, &QWebSocket::textMessageReceived, this, [this, raw](const QString& t) { onText(raw, t); });
    connect(raw, &QWebSocket::disconnected, this, [this, raw] { onClosed(raw); });
    // Listed before the welcome goes out, so that find() knows the socket by the time the client's
    // first command arrives.
    connections_.push_back(std::move(c));
    send(raw, json::object{{"type", "welcome"}});
}

void CableHub::onClosed(QWebSocket* socket)
{
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [socket](const auto& c) { return c->socket.get() == socket; });
    if (it == connections_.end())
        return;
    // This runs inside the socket's own signal, so the socket must not be deleted on the spot.
    // Taking it out of the unique_ptr lets the entry be erased now, while deleteLater() frees the
    // socket once control is back in the event loop.
    QWebSocket* released = (*it)->socket.release();
    released->disconnect(this);
    released->deleteLater();
    connections_.erase(it);
    // During a shutdown, the close that empties the list is the one that reports it.
    if (shuttingDown_ && connections_.empty())
        emit allClosed();
}

// The identifier is itself JSON inside a string, such as {"channel":"NotificationsChannel"}.
// Malformed text, an unknown channel and a missing right all give nullopt, which onText() answers
// with the same rejection.
std::optional<CableHub::Subscription> CableHub::authorise(const Connection& c, const QString& identifier) const
{
    boost::system::error_code ec;
    const QByteArray utf8 = identifier.toUtf8();
    json::value v = json::parse(json::string_view(utf8.constData(), size_t(utf8.size())), ec);
    if (ec || !v.is_object())
        return std::nullopt;
    const json::object& o = v.get_object();
    const auto* channel = o.if_contains("channel");
    if (!channel || !channel->is_string())
        return std::nullopt;
    const QString name = text(channel->get_string());

    // Needs no key: broadcastNotification() matches on the connection's user instead.
    if (name == QLatin1String("NotificationsChannel"))
        return Subscription{Channel::Notifications, {}};

    if (name == QLatin1String("Turbo::StreamsChannel")) {
        const auto* signedName = o.if_contains("signed_stream_name");
        if (!signedName || !signedName->is_string())
            return std::nullopt;
        const auto stream = signer_.verify(text(signedName->get_string()));
        // The stream name made for an empty board id serves as the common prefix; whatever follows
        // it is taken as the board id.
        const QString prefix = StreamSigner::boardStream({});
        if (!stream || !stream->startsWith(prefix))
            return std::nullopt;
        const QString boardId = stream->mid(prefix.size());
        State& state = state_;
        const BoardRec* board = state.board(boardId);
        // A valid signature isn't enough: the connection's user must also have a role on the
        // board.
        if (!board || boardRole(state, *board, c.userId).isEmpty())
            return std::nullopt;
        return Subscription{Channel::Board, boardId};
    }

    if (name == QLatin1String("WhatsappChatsChannel")) {
        const auto* sessionId = o.if_contains("session_id");
        if (!sessionId || !sessionId->is_string())
            return std::nullopt;
        const WhatsappSessionRec* s = state_.whatsappSessionBySessionId(text(sessionId->get_string()));
        const WorkspaceRec* ws = s ? state_.workspace(s->workspaceId) : nullptr;
        // A line is open to whoever has a role in its workspace.
        if (!ws || state_.workspaceRole(*ws, c.userId).isEmpty())
            return std::nullopt;
        return Subscription{Channel::WhatsappChats, s->sessionId};
    }
    return std::nullopt;
}

void CableHub::onText(QWebSocket* socket, const QString& frameText)
{
    Connection* c = find(socket);
    if (!c)
        return;
    boost::system::error_code ec;
    const QByteArray utf8 = frameText.toUtf8();
    json::value v = json::parse(json::string_view(utf8.constData(), size_t(utf8.size())), ec);
    if (ec || !v.is_object())
        return; // unreadable frames are dropped; the connection goes on
    const json::object& o = v.get_object();
    const auto* command = o.if_contains("command");
    const auto* identifier = o.if_contains("identifier");
    if (!command || !command->is_string() || !identifier || !identifier->is_string())
        return;
    const QString id = text(identifier->get_string());
    const QString cmd = text(command->get_string());
    if (cmd == QLatin1String("subscribe")) {
        if (const auto sub = authorise(*c, id)) {
            // Keyed by the client's exact text, so subscribing again with the same identifier
            // replaces the entry and doesn't double the messages. Unsubscribing needs that same
            // text.
            c->subscriptions[id] = *sub;
            send(socket, json::object{{"identifier", js(id)}, {"type", "confirm_subscription"}});
        } else {
            send(socket, json::object{{"identifier", js(id)}, {"type", "reject_subscription"}});
        }
    } else if (cmd == QLatin1String("unsubscribe")) {
        c->subscriptions.erase(id);
    }
}

void CableHub::sendToSubscribers(const std::function<bool(const Connection&, const Subscription&)>& wanted,
                                 const json::object& message)
{
    // One frame per matching subscription, each with its own identifier, so that the client can
    // tell which subscription a message belongs to.
    for (const auto& c : connections_)
        for (const auto& [identifier, sub] : c->subscriptions)
            if (wanted(*c, sub))
                send(c->socket.get(), json::object{{"identifier", js(identifier)}, {"message", message}});
}

void CableHub::broadcastBoard(const QString& boardId, const json::object& message)
{
    sendToSubscribers([&](const Connection&, const Subscription& s) { return s.channel == Channel::Board && s.key == boardId; },
                      message);
}

void CableHub::broadcastNotification(const QString& userId, const json::object& notification)
{
    // Reaches each subscribed connection of the user, so two open windows both get the
    // notification.
    sendToSubscribers([&](const Connection& c, const Subscription& s) {
        return s.channel == Channel::Notifications && c.userId == userId;
    }, notification);
}

void CableHub::broadcastWhatsapp(const QString& sessionId, const json::object& message)
{
    sendToSubscribers([&](const Connection&, const Subscription& s) {
        return s.channel == Channel::WhatsappChats && s.key == sessionId;
    }, message);
}

void CableHub::ping()
{
    const json::object frame{{"type", "ping"}, {"message", QDateTime::currentSecsSinceEpoch()}};
    // Goes to every connection, with or without subscriptions.
    for (const auto& c : connections_)
        send(c->socket.get(), frame);
}

void CableHub::shutdown()
{
    pingTimer_.stop();
    // Set before any socket is closed: from here on accept() turns new sockets away and onClosed()
    // reports when the list is empty.
    shuttingDown_ = true;
    for (auto& c : connections_) {
        // Broadcasts made while the sockets are still closing then find nobody to send to.
        c->subscriptions.clear();
        send(c->socket.get(), json::object{{"type", "disconnect"}, {"reason", "server_restart"}, {"reconnect", true}});
        c->socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server shutting down"));
    }
    // With no connection there is no close to wait for, so the signal has to come from here.
    if (connections_.empty())
        emit allClosed();
}

} // namespace qm::demo
