// The realtime socket on Qt WebSockets: the module the app loads the first
// time its realtime client connects (see core/realtime_socket.h).

#include "core/realtime_socket.h"

#include <QNetworkRequest>
#include <QObject>
#include <QWebSocket>

namespace qm {

namespace {

// Turns the signals of a QWebSocket it owns into the interface's callbacks. Each callback is
// tested when its signal comes, so one that is not set is skipped.
class QtRealtimeSocket final : public QObject, public RealtimeSocket {
public:
    QtRealtimeSocket(const Settings& settings, QObject* parent)
        : QObject(parent), socket_(new QWebSocket(settings.origin, QWebSocketProtocol::VersionLatest, this))
    {
        socket_->setMaxAllowedIncomingFrameSize(quint64(settings.maxFrameBytes));
        // A message can arrive in several frames, so its total size needs a limit besides the one
        // for each frame.
        socket_->setMaxAllowedIncomingMessageSize(quint64(settings.maxMessageBytes));
        QObject::connect(socket_, &QWebSocket::connected, this, [this] {
            if (onConnected)
                onConnected();
        });
        QObject::connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            if (onTextReceived)
                onTextReceived(text);
        });
        QObject::connect(socket_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& data) {
            if (onBinaryReceived)
                onBinaryReceived(data);
        });
        QObject::connect(socket_, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                         [this](QAbstractSocket::SocketError) {
                             if (onError)
                                 onError(socket_->errorString());
                         });
        QObject::connect(socket_, &QWebSocket::disconnected, this, [this] {
            if (onDisconnected)
                onDisconnected(int(socket_->closeCode()), socket_->closeReason());
        });
    }

    // The socket is a child, deleted by the QObject base after the callbacks are destroyed, so its
    // signals must be cut here.
    ~QtRealtimeSocket() override
    {
        // Nothing the socket says while it goes reaches its owner's callbacks.
        QObject::disconnect(socket_, nullptr, this, nullptr);
    }

    void open(const QUrl& url, const Headers& headers) override
    {
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        socket_->open(request);
    }

    void sendText(const QString& text) override { socket_->sendTextMessage(text); }

    // Ends the connection and then the object itself, so the caller must not delete it afterwards.
    // The callbacks stay connected until the deletion.
    void release() override
    {
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            // Still opening (or already gone): there is no outgoing side to close.
            socket_->abort();
            // Deferred, since release() may be called from one of the socket's own signals, such
            // as inside onError.
            deleteLater();
            return;
        }
        // The object has to outlive close() until the closing handshake ends. This connection
        // comes after the constructor's, so onDisconnected runs before the deletion is queued.
        QObject::connect(socket_, &QWebSocket::disconnected, this, &QObject::deleteLater);
        socket_->close();
    }

private:
    QWebSocket* socket_;
};

} // namespace

} // namespace qm

// C linkage keeps the exported name unmangled, so it can be looked up by name. The new object
// belongs to `parent`, if given, until release() ends it.
extern "C" Q_DECL_EXPORT qm::RealtimeSocket* qm_make_realtime_socket(const qm::RealtimeSocket::Settings& settings,
                                                                   QObject* parent)
{
    return new qm::QtRealtimeSocket(settings, parent);
}
