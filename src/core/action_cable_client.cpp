/*
 * Runs one websocket at a time and turns its text frames into signals. open() leads to
 * startConnection(), which retires the old socket, checks the address, gathers the cookies and
 * attaches callbacks to a new socket; received text then goes through handleText() to
 * handleFrame(). Errors and closes lead to scheduleReconnect(), whose timer calls open() again
 * with the last address. socket_ marks the current socket, and callbacks from an older one no
 * longer steer the client. The identifier list outlives the sockets and is sent again after each
 * welcome, while disposed_ ends the cycle.
 */
#include "core/action_cable_client.h"

#include "core/realtime_socket.h"
#include "framework/log/log.h"
#include "framework/modules/app_module.h"

#include <QDateTime>
#include <QHostAddress>
#include <QLibrary>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QRegularExpression>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace qm {
namespace {

constexpr const char* kLogName = "ActionCable";

void logLine(const QString& text)
{
    log::developer(kLogName, text);
}

QString toQString(boost::json::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toStd(const QString& s)
{
    return s.toStdString();
}

// A cookie that could break the Cookie header (control characters, or the
// separators of the header itself) is left out rather than sent.
bool isHeaderSafe(const QByteArray& bytes, bool isName)
{
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; the cast keeps them above 0x7f, so they are accepted.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ';')
            return false;
        if (isName && (c == '=' || c == ' ' || c == ','))
            return false;
    }
    return true;
}

// The frame failures that drop one frame and let the connection go on.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a signed stream name starts in a text: after its key, quoted as JSON
// or as JSON inside JSON ("signed_stream_name":" or \"signed_stream_name\":\").
const QRegularExpression& signedStreamValue()
{
    // Group 1 is the key with its opening quote and is kept; group 2 is the value up to the next
    // quote or backslash. No closing quote is required, so a value cut off at the end of the text
    // is matched too.
    static const QRegularExpression re(QStringLiteral(R"((signed_stream_name\\*"\s*:\s*\\*")([^"\\]*))"));
    return re;
}

} // namespace

QString cableLogExcerpt(const QString& text, qsizetype limit)
{
    // Masking works on a first cut of four times the limit, 1200 characters for the default 300,
    // so a huge frame is not scanned whole. It comes before the final cut, so the output loop
    // never sees the names it replaced.
    QString masked = text.left(limit * 4);
    masked.replace(signedStreamValue(), QStringLiteral("\\1•••"));
    QString out;
    out.reserve(std::min(masked.size(), limit) + 16);
    qsizetype shown = 0;
    for (qsizetype i = 0; i < masked.size() && shown < limit; ++i, ++shown) {
        const QChar c = masked.at(i);
        // A valid surrogate pair is copied whole and takes one step of the limit; a lone surrogate
        // falls to the next branch and is escaped.
        if (c.isHighSurrogate() && i + 1 < masked.size() && masked.at(i + 1).isLowSurrogate()) {
            out += c;
            out += masked.at(++i);
        } else if (c == QChar::ReplacementCharacter || c.isSurrogate() || c.category() == QChar::Other_Control
                   || c.category() == QChar::Other_Format) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    if (text.size() > limit * 4 || masked.size() > shown)
        out += QStringLiteral("… (%1 characters)").arg(text.size());
    return out;
}

QString cableLogExcerpt(const QByteArray& bytes, qsizetype limit)
{
    QString out;
    const qsizetype shown = std::min(bytes.size(), limit);
    for (qsizetype i = 0; i < shown; ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b >= 0x20 && b < 0x7f)
            out += QLatin1Char(char(b));
        else
            out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    if (bytes.size() > shown)
        out += QStringLiteral("… (%1 bytes)").arg(bytes.size());
    // The second pass is there for the masking. Its limit is the length of the escaped text, which
    // can be up to four characters per byte.
    return cableLogExcerpt(out, out.size());
}

QUrl cableUrlFor(const QUrl& serverBase)
{
    QUrl url;
    const bool plain = serverBase.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0
        && isLoopbackHost(serverBase.host());
    url.setScheme(plain ? QStringLiteral("ws") : QStringLiteral("wss"));
    url.setHost(serverBase.host());
    // Without an explicit port, port() gives -1, which setPort() takes as no port, so the scheme's
    // default applies. User info, path and query of the base are not carried over.
    url.setPort(serverBase.port());
    url.setPath(QStringLiteral("/cable"));
    return url;
}

QString actionCableIdentifier(const QString& channel, const boost::json::object& params)
{
    boost::json::object map;
    map["channel"] = toStd(channel);
    // A parameter named "channel" replaces the value but keeps the first place.
    for (const auto& entry : params)
        map[entry.key()] = entry.value();
    // This text is also the key that subscribe() compares, so the order of parameters matters:
    // {"channel":"X","a":1,"b":2} and {"channel":"X","b":2,"a":1} count as two subscriptions.
    return QString::fromStdString(boost::json::serialize(map));
}

ActionCableClient::ActionCableClient(const QUrl& serverBase, QNetworkCookieJar* jar, QObject* parent)
    : ActionCableClient(serverBase, jar, Options{}, parent)
{
}

ActionCableClient::ActionCableClient(const QUrl& serverBase, QNetworkCookieJar* jar, Options options,
                                     QObject* parent)
    : QObject(parent),
      kCableUrl(cableUrlFor(serverBase)),
      serverBase_(serverBase),
      jar_(jar),
      hasJar_(jar != nullptr),
      options_(std::move(options))
{
    reconnectTimer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the pause is a promise.
    reconnectTimer_.setTimerType(Qt::PreciseTimer);
    reconnectTimer_.setInterval(options_.reconnectDelay);
    connect(&reconnectTimer_, &QTimer::timeout, this, [this] { open(lastUrl_); });
    handshakeTimer_.setSingleShot(true);
    handshakeTimer_.setInterval(options_.handshakeTimeout);
    connect(&handshakeTimer_, &QTimer::timeout, this, [this] {
        if (disposed_ || !socket_)
            return;
        logLine(QStringLiteral("handshake timed out after %1 ms").arg(options_.handshakeTimeout.count()));
        // Retired before the pause begins; otherwise the slow socket would stay current and could
        // still complete its handshake while a reconnection is pending.
        retireCurrentSocket();
        scheduleReconnect();
    });
}

ActionCableClient::~ActionCableClient()
{
    // Only close() runs here, so a client destroyed without dispose() does not emit
    // messagesClosed.
    if (!disposed_)
        close();
}

qint64 ActionCableClient::now() const
{
    return options_.now ? options_.now() : QDateTime::currentMSecsSinceEpoch();
}

void ActionCableClient::open(const QUrl& url)
{
    if (disposed_)
        return;
    const QUrl target = url.isEmpty() ? kCableUrl : url;
    // A manual opening replaces the pending one; a timer left running would soon retire the new
    // socket and connect again.
    reconnectTimer_.stop();
    startConnection(target);
}

void ActionCableClient::startConnection(const QUrl& url)
{
    lastUrl_ = url;
    logLine(QStringLiteral("connecting to ") + url.toString(QUrl::RemoveUserInfo));
    welcomed_ = false;
    retireCurrentSocket();

    // Plain websockets would carry the session cookies in clear: only the
    // demo server on this machine may be reached that way.
    const bool secure = url.scheme().compare(QStringLiteral("wss"), Qt::CaseInsensitive) == 0;
    const bool plain = url.scheme().compare(QStringLiteral("ws"), Qt::CaseInsensitive) == 0;
    // A refused address schedules no retry, as the same address would be refused again. The old
    // socket is already retired by now, so the client stays without one until the next open().
    if (!secure && !(plain && isLoopbackHost(url.host()))) {
        logLine(QStringLiteral("refusing insecure address ") + url.toString(QUrl::RemoveUserInfo));
        return;
    }

    try {
        RealtimeSocket::Headers headers;
        const QByteArray cookie = cookieHeaderFor(url);
        if (!cookie.isEmpty())
            headers.append({QByteArrayLiteral("Cookie"), cookie});

        RealtimeSocket* socket = makeSocket();
        if (!socket) {
            scheduleReconnect();
            return;
        }
        // The socket becomes current and gets its callbacks before it is opened, so a callback
        // raised during open() is already recognised. The handshake timer starts first as well, so
        // that onConnected finds it running and can stop it.
        socket_ = socket;
        attachSocket(socket);
        handshakeTimer_.start();
        socket->open(url, headers);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("connect threw: ") + QString::fromUtf8(e.what()));
        scheduleReconnect();
    }
}

QByteArray ActionCableClient::cookieHeaderFor(const QUrl& url)
{
    if (!hasJar_)
        return {};
    // hasJar_ remembers that a jar was given, while the QPointer turns null when the jar is
    // deleted. A client made without a jar connects without cookies; one whose jar has gone
    // throws, and startConnection() logs that and retries after the pause.
    if (!jar_)
        throw std::runtime_error("cookie jar is gone");
    const QString base = serverBase_.toString(QUrl::RemoveUserInfo);
    // The session cookies belong to the server: never hand them to another host.
    if (url.host().compare(serverBase_.host(), Qt::CaseInsensitive) != 0) {
        logLine(QStringLiteral("no cookies available for ") + url.host());
        return {};
    }
    QList<QByteArray> parts;
    // The jar is read on every attempt, so a reconnection carries the cookies of that moment. It
    // is asked with the base address, so cookie paths are matched against the base's path and not
    // against /cable.
    const auto cookies = jar_->cookiesForUrl(serverBase_);
    for (const QNetworkCookie& c : cookies) {
        if (c.name().isEmpty() || !isHeaderSafe(c.name(), true) || !isHeaderSafe(c.value(), false))
            continue;
        parts.append(c.name() + '=' + c.value());
    }
    if (parts.isEmpty()) {
        logLine(QStringLiteral("no cookies available for ") + base);
        return {};
    }
    logLine(QStringLiteral("attaching %1 cookie(s)").arg(parts.size()));
    return parts.join("; ");
}

RealtimeSocket* ActionCableClient::makeSocket()
{
    // The module is loaded once per process (a path already loaded is not
    // loaded again); a client that cannot load it says so once.
    const QString path = options_.socketModule.isEmpty() ? appModulePath(QStringLiteral("websocket"))
                                                         : options_.socketModule;
    QString error;
    QmMakeRealtimeSocket make = nullptr;
    if (QLibrary* module = loadAppModule(path, &error)) {
        make = reinterpret_cast<QmMakeRealtimeSocket>(module->resolve("qm_make_realtime_socket"));
        // A module that does not load and one without the entry point both leave make null with
        // the reason in error, so the branch below serves both.
        if (!make)
            error = QStringLiteral("%1 has no entry qm_make_realtime_socket").arg(path);
    }
    if (!make) {
        // A failed opening, as the socket's own failures are (retried after
        // the pause); said once, not on every attempt. Each reason names
        // the file.
        if (!moduleFailureLogged_)
            logLine(QStringLiteral("connect threw: websocket module not loaded: ") + error);
        moduleFailureLogged_ = true;
        return nullptr;
    }
    RealtimeSocket::Settings settings;
    // The origin is the base reduced to scheme, host and port.
    settings.origin = serverBase_.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                           | QUrl::RemoveFragment)
                          .toString();
    settings.maxFrameBytes = options_.maxFrameBytes;
    settings.maxMessageBytes = options_.maxMessageBytes;
    return make(settings, this);
}

void ActionCableClient::attachSocket(RealtimeSocket* socket)
{
    // Qt reports the normal code when no close frame came (refused, reset):
    // a socket that never opened, or failed before it ended, gave no code.
    // The callbacks run only while the socket lives, which is never longer
    // than the client (its parent).
    auto gaveNoCode = std::make_shared<bool>(true);
    socket->onConnected = [this, socket, gaveNoCode] {
        *gaveNoCode = false;
        if (socket == socket_)
            handshakeTimer_.stop();
    };
    socket->onTextReceived = [this, socket](const QString& raw) {
        if (socket == socket_)
            handleText(raw);
    };
    socket->onBinaryReceived = [this, socket](const QByteArray& raw) {
        if (socket != socket_ || disposed_)
            return;
        logLine(QStringLiteral("parse error: binary data raw=") + cableLogExcerpt(raw));
    };
    socket->onError = [this, socket, gaveNoCode](const QString& error) {
        *gaveNoCode = true;
        logLine(QStringLiteral("socket error: ") + cableLogExcerpt(error));
        if (socket == socket_)
            scheduleReconnect();
    };
    socket->onDisconnected = [this, socket, gaveNoCode](int code, const QString& reason) {
        // An error before the close logs code=null, even after a successful connection; a
        // connection that closes without an error logs its number, such as code=1000.
        logLine(QStringLiteral("socket closed (code=%1 reason=%2)")
                    .arg(*gaveNoCode ? QStringLiteral("null") : QString::number(code),
                         reason.isEmpty() ? QStringLiteral("null") : cableLogExcerpt(reason)));
        if (socket == socket_)
            scheduleReconnect();
    };
}

void ActionCableClient::retireCurrentSocket()
{
    handshakeTimer_.stop();
    RealtimeSocket* old = socket_;
    // Cleared before release(), so a close reported during that call no longer matches the current
    // socket and cannot schedule a reconnection.
    socket_ = nullptr;
    // Its remaining callbacks only log now (it is no longer current); it goes
    // once its close completes, or with the client.
    if (old)
        old->release();
}

void ActionCableClient::scheduleReconnect()
{
    if (disposed_)
        return;
    welcomed_ = false;
    // Restarting makes an error and the close that follows it share one reconnection: with the
    // default 3000 ms, an error at 0 ms and a close at 200 ms lead to one opening at 3200 ms.
    reconnectTimer_.stop();
    reconnectTimer_.start();
}

void ActionCableClient::handleText(const QString& raw)
{
    if (disposed_)
        return;
    try {
        handleFrame(raw);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("parse error: %1 raw=%2").arg(QString::fromUtf8(e.what()), cableLogExcerpt(raw)));
    }
}

void ActionCableClient::handleFrame(const QString& raw)
{
    const std::string text = raw.toStdString();
    boost::system::error_code ec;
    boost::json::value parsed = boost::json::parse(text, ec);
    if (ec)
        throw FrameError("not JSON: " + ec.message());
    if (!parsed.is_object())
        throw FrameError("not a map");
    const boost::json::object& frame = parsed.get_object();

    // An absent type stays empty and equals none of the names below, so such a frame goes on to
    // the channel message part; an unknown type does the same.
    std::optional<QString> type;
    if (const auto* t = frame.if_contains("type")) {
        if (!t->is_string())
            throw FrameError("\"type\" is not text");
        type = toQString(t->get_string());
    }

    if (type == QStringLiteral("ping")) {
        const qint64 at = now();
        QString line = QStringLiteral("<- ping");
        // Whole seconds, rounded down: 3900 ms prints +3s. The last ping time survives a
        // reconnection, so the first ping on a new socket shows the gap across the break.
        if (lastPingMs_)
            line += QStringLiteral(" (+%1s)").arg((at - *lastPingMs_) / 1000);
        lastPingMs_ = at;
        logLine(line);
        // Leaves before the message part: a ping whose message is a number would otherwise be
        // published as a channel message with an empty map.
        return;
    }

    logLine(QStringLiteral("<- ") + cableLogExcerpt(raw));

    if (type == QStringLiteral("welcome")) {
        // Set before the signal below, so a listener that subscribes from reconnected() has its
        // command sent at once. The loop runs over a copy, which stays valid if the list grows
        // meanwhile.
        welcomed_ = true;
        const QStringList identifiers = identifiers_;
        for (const QString& identifier : identifiers)
            sendSubscribe(identifier);
        // The flag is raised only after this test, so the first welcome is silent and the second
        // is the first to emit. The subscriptions have been handed to sendFrame() by then.
        if (everWelcomed_)
            emit reconnected();
        everWelcomed_ = true;
        return;
    }
    // These frames are logged and change nothing here. A rejected identifier stays in the list and
    // is sent again after the next welcome.
    if (type == QStringLiteral("confirm_subscription") || type == QStringLiteral("reject_subscription")
        || type == QStringLiteral("disconnect"))
        return;

    QString identifier;
    if (const auto* id = frame.if_contains("identifier")) {
        if (!id->is_string())
            throw FrameError("\"identifier\" is not text");
        identifier = toQString(id->get_string());
    }
    const auto* message = frame.if_contains("message");
    if (!message || message->is_null())
        return;
    ActionCableMessage out;
    out.identifier = identifier;
    // A message that is present but not a map, such as 5, is still published, with an empty map.
    if (message->is_object())
        out.message = message->get_object();
    emit messageReceived(out);
}

void ActionCableClient::sendFrame(const boost::json::object& frame)
{
    const QString text = QString::fromStdString(boost::json::serialize(frame));
    logLine(QStringLiteral("-> ") + cableLogExcerpt(text));
    // Nothing is queued. A dropped subscribe command is made up for by the next welcome, which
    // sends the whole list.
    if (!socket_) {
        logLine(QStringLiteral("   (no channel; message dropped)"));
        return;
    }
    socket_->sendText(text);
}

void ActionCableClient::sendSubscribe(const QString& identifier)
{
    boost::json::object frame;
    frame["command"] = "subscribe";
    // The identifier is JSON text inside a JSON string, so its quotes go out escaped; the masking
    // pattern allows for those backslashes.
    frame["identifier"] = toStd(identifier);
    sendFrame(frame);
}

void ActionCableClient::subscribe(const QString& channel, const boost::json::object& params)
{
    const QString identifier = actionCableIdentifier(channel, params);
    logLine(QStringLiteral("subscribe ") + cableLogExcerpt(identifier));
    if (identifierSet_.contains(identifier))
        return;
    // The set answers the duplicate test and the list keeps the order for resending, so both must
    // change together.
    identifierSet_.insert(identifier);
    identifiers_.append(identifier);
    if (welcomed_)
        sendSubscribe(identifier);
}

void ActionCableClient::close()
{
    // Set first, so that open(), handleText() and scheduleReconnect() return at once from here on.
    // Nothing resets it, and a second close() is harmless.
    disposed_ = true;
    welcomed_ = false;
    reconnectTimer_.stop();
    retireCurrentSocket();
}

void ActionCableClient::dispose()
{
    close();
    // A flag apart from disposed_, so dispose() after close() still emits the signal. It is set
    // before emitting, so a listener that calls dispose() again causes no second one.
    if (!streamClosed_) {
        streamClosed_ = true;
        emit messagesClosed();
    }
}

} // namespace qm
