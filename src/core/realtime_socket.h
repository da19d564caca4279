#pragma once

// The websocket under the realtime client. It runs on Qt WebSockets in a
// module of its own ("websocket" beside the app library), loaded the first
// time the client connects, so that the application starts without Qt
// WebSockets. Plain C++ with callbacks: the module knows no class of the app.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace qm {

class RealtimeSocket {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // What a socket is made with: the "Origin" it sends, and the largest
    // frame and message it accepts (a bigger one closes it).
    struct Settings {
        QString origin;
        qint64 maxFrameBytes = 0;
        qint64 maxMessageBytes = 0;
    };

    virtual ~RealtimeSocket() = default;

    // Starts the handshake with `url`, sending `headers` besides the origin;
    // it completes in the background (`onConnected`, or `onError` and
    // `onDisconnected`).
    virtual void open(const QUrl& url, const Headers& headers) = 0;
    virtual void sendText(const QString& text) = 0;
    // Closes the outgoing side of an open socket, or drops one still opening,
    // and deletes the socket once that is done (from the event loop, never
    // inside this call or a callback); its callbacks run until then. The
    // caller holds it no more.
    virtual void release() = 0;

    std::function<void()> onConnected;
    std::function<void(const QString& text)> onTextReceived;
    std::function<void(const QByteArray& data)> onBinaryReceived;
    std::function<void(const QString& error)> onError;
    // `code` is the close code the socket reports (the normal one when no
    // close frame came).
    std::function<void(int code, const QString& reason)> onDisconnected;
};

} // namespace qm

// The module's entry: a new socket, deleted with `parent` unless released
// before.
extern "C" {
using QmMakeRealtimeSocket = qm::RealtimeSocket* (*)(const qm::RealtimeSocket::Settings& settings, QObject* parent);
}
