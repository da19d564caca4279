/*
 * Serves each connection from socket signals, so the thread's event loop has to run for anything
 * to be read or answered. onReadable() gathers bytes per socket in buffers_ until one request is
 * complete, records it and passes it to answer(), which picks an Answer and writes it in the form
 * its flags ask for. Endless and dripped bodies carry on after answer() returns, driven by
 * bytesWritten and by a timer.
 */
#include "support/loopback_http_server.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace qm::test {

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool LoopbackHttpServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

LoopbackHttpServer::LoopbackHttpServer(const QHostAddress& address, QObject* parent)
    : QObject(parent), address_(address)
{
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
    server_.listen(address_, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    server_.close();
}

QUrl LoopbackHttpServer::url(const QString& host) const
{
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(host.isEmpty() ? address_.toString() : host);
    u.setPort(port());
    return u;
}

void LoopbackHttpServer::onConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        // A silent server keeps the socket open as its child but connects no handlers, so nothing
        // is parsed or answered. The flag is looked at only here: changing it does not affect
        // connections already taken.
        if (silent_)
            continue;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    // A request may arrive in several pieces. Until the blank line that ends the head is there,
    // the bytes stay in buffers_ and the next readyRead tries again from the start.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n". With the head ending at 50 and a Content-Length of 10,
    // the request is complete at 64 bytes. Without that header the length is 0 and the head alone
    // completes it.
    if (buffer.size() < headEnd + 4 + length)
        return;
    // The body is copied out first, because `buffer` refers to the entry that the next line
    // removes. Dropping readyRead then makes this the connection's only request, while the
    // disconnected handler stays to delete the socket.
    request.body = buffer.mid(headEnd + 4, length);
    buffers_.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    requests_.append(request);
    answer(socket, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    // A handler takes precedence and leaves the script untouched; with neither, the default Answer
    // goes out. The flags are then tested in order, so hang wins over closeSilently, and that over
    // upgrade.
    Answer a;
    if (handler_)
        a = handler_(request);
    else if (!script_.isEmpty())
        a = script_.takeFirst();
    if (a.hang)
        return;
    if (a.closeSilently) {
        socket->disconnectFromHost();
        return;
    }
    if (a.upgrade) {
        // The websocket handshake requires this value: the client's key with a fixed GUID
        // appended, hashed with SHA-1 and written in base64. A client refuses the upgrade when it
        // does not match.
        const QByteArray accept = QCryptographicHash::hash(request.header("Sec-WebSocket-Key")
                                                               + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                           QCryptographicHash::Sha1)
                                      .toBase64();
        written_ += socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Accept: " + accept + "\r\n\r\n" + a.body);
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " Status\r\n";
    bool hasType = false;
    for (const auto& [k, v] : a.headers) {
        out += k + ": " + v + "\r\n";
        hasType = hasType || k.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (!hasType)
        out += "Content-Type: application/json\r\n";
    // With no length announced, only the closing of the connection could end this body. The "["
    // opens the list, and each bytesWritten signal tops it up.
    if (a.endless) {
        out += "Connection: close\r\n\r\n[";
        written_ += socket->write(out);
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { writeEndless(socket); });
        writeEndless(socket);
        return;
    }
    // A truncated body of 10 bytes is announced as 10 and sent as 5, so the client sees the
    // connection close too early.
    const qint64 length = a.announcedLength >= 0 ? a.announcedLength : a.body.size();
    out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    const QByteArray body = a.truncated ? a.body.left(a.body.size() / 2) : a.body;
    if (a.dripMs > 0) {
        written_ += socket->write(out);
        drip(socket, body, a.dripMs);
        return;
    }
    written_ += socket->write(out + body);
    // Closes only after the pending bytes have been written, so the answer is not cut off.
    socket->disconnectFromHost();
}

QByteArray LoopbackHttpServer::websocketFrame(quint8 opcode, const QByteArray& payload)
{
    QByteArray frame;
    // The high bit marks a final, unfragmented frame: opcode 1 gives 0x81.
    frame += char(0x80 | (opcode & 0x0f));
    const qsizetype n = payload.size();
    // The length takes one of three forms, high byte first: 125 is the single byte 125, 300 is 126
    // followed by 0x01 0x2C, and 70000 is 127 followed by eight bytes.
    if (n < 126) {
        frame += char(n);
    } else if (n < 65536) {
        frame += char(126);
        frame += char((n >> 8) & 0xff);
        frame += char(n & 0xff);
    } else {
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((quint64(n) >> shift) & 0xff);
    }
    return frame + payload;
}

void LoopbackHttpServer::writeEndless(QTcpSocket* socket)
{
    // Keeps a little ahead of the client: it gets more as soon as it reads.
    static const QByteArray chunk = [] {
        // Holds whole list elements, each with its comma, so that chunks written one after another
        // still read as one list.
        QByteArray c;
        while (c.size() < 64 * 1024)
            c += "\"endless answer\",";
        return c;
    }();
    // The limit on unsent bytes bounds the memory used and ends the loop when the client stops
    // reading; without it, this would never return to the event loop.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
        written_ += socket->write(chunk);
}

void LoopbackHttpServer::drip(QTcpSocket* socket, QByteArray rest, int intervalMs)
{
    // As a child of the socket, the timer goes when the socket does. The lambda keeps its own copy
    // of `rest` and shortens it at each tick: "{}" at 50 ms sends a byte at about 50 and 100 ms
    // and closes at about 150.
    auto* timer = new QTimer(socket);
    QPointer<QTcpSocket> guard(socket);
    connect(timer, &QTimer::timeout, socket, [this, guard, timer, rest]() mutable {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        if (rest.isEmpty()) {
            timer->stop();
            guard->disconnectFromHost();
            return;
        }
        written_ += guard->write(rest.left(1));
        rest.remove(0, 1);
    });
    timer->start(intervalMs);
}

} // namespace qm::test
