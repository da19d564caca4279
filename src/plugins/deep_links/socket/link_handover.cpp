/*
 * Passes launch words from a later start to the running program over a local socket. The words go
 * as one line of JSON, the server answers "ok" and then emits them, and handOver() returns true
 * only on that answer. ServerListener wraps the server as the LinkListener the plugin asks for,
 * and the two exported functions at the end are what the plugin looks up by name.
 */
#include "plugins/deep_links/socket/link_handover.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace qm::plugins::links {

namespace {

// A launch line is a few links and options: anything longer is not ours.
constexpr qsizetype kMaxLine = 64 * 1024;
// Counted from the connection and not restarted by arriving bytes, so a line sent too slowly is
// cut off as well.
constexpr int kReadLimitMs = 5000;
const QByteArray kTaken = "ok\n";

// Compact JSON holds no raw line break (one inside a word is written as an escape), so the first
// '\n' marks the end of the line.
QByteArray encodeWords(const QStringList& words)
{
    return QJsonDocument(QJsonArray::fromStringList(words)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> decodeWords(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList words;
    for (const QJsonValue& v : doc.array()) {
        // One entry that is no string refuses the whole line: ["a", 1] gives none, not ["a"].
        if (!v.isString())
            return std::nullopt;
        words << v.toString();
    }
    return words;
}

bool answers(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool up = probe.waitForConnected(500);
    probe.abort();
    return up;
}

} // namespace

bool handOver(const QStringList& words, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    // The limit starts anew at each wait: with 3000, connecting may take 3 s and writing another 3
    // s before the reply is awaited.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encodeWords(words));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    socket.disconnectFromServer();
    return reply.startsWith(kTaken);
}

LinkServer::LinkServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LinkServer::accept);
}

LinkServer::~LinkServer() = default;

bool LinkServer::listen()
{
    const QString name = socketName();
    // Qt puts its socket in place over whatever holds the name: ask first.
    if (answers(name))
        return false;
    // Left behind by a program that did not end cleanly.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

bool LinkServer::isListening() const { return server_->isListening(); }

void LinkServer::accept()
{
    // One newConnection may stand for several waiting starts, so the queue is emptied.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A start that connects and says nothing is dropped.
        QTimer::singleShot(kReadLimitMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxLine) {
                socket->abort();
                return;
            }
            // A line may come in pieces; without its end, the buffer waits for the next readyRead.
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0)
                return;
            const auto words = decodeWords(buffer->left(end));
            buffer->clear();
            if (!words) {
                socket->abort();
                return;
            }
            // Answered before the words are reported, so the later start need not wait while they
            // are acted on.
            socket->write(kTaken);
            socket->flush();
            socket->disconnectFromServer();
            emit arrived(*words);
        });
    }
}

} // namespace qm::plugins::links

namespace {

// The plugin's listener: the server, its reports handed on.
class ServerListener final : public qm::plugins::links::LinkListener {
public:
    ServerListener()
    {
        // onArrived is looked up at each report, so it may be set after construction.
        QObject::connect(&server_, &qm::plugins::links::LinkServer::arrived, &server_, [this](const QStringList& words) {
            if (onArrived)
                onArrived(words);
        });
    }

    bool listen() override { return server_.listen(); }

private:
    qm::plugins::links::LinkServer server_;
};

} // namespace

extern "C" Q_DECL_EXPORT bool quelmar_links_hand_over(const QStringList* words, int timeoutMs)
{
    return words && qm::plugins::links::handOver(*words, timeoutMs);
}

extern "C" Q_DECL_EXPORT qm::plugins::links::LinkListener* quelmar_links_make_listener()
{
    return new ServerListener;
}
