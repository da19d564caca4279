#include "support/loopback_http_server.h"

#include <QTcpSocket>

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
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffers_.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    requests_.append(request);
    answer(socket, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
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
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " Status\r\n";
    bool hasType = false;
    for (const auto& [k, v] : a.headers) {
        out += k + ": " + v + "\r\n";
        hasType = hasType || k.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (!hasType)
        out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n"
           + (a.truncated ? a.body.left(a.body.size() / 2) : a.body);
    socket->write(out);
    socket->disconnectFromHost();
}

} // namespace qm::test
