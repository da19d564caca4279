/*
 * Runs fetchAudio against scripted loopback HTTP servers to see which request headers reach which
 * host, and checks isServerOrigin on its own. fetch() turns the callback interface into a blocking
 * call by running an event loop, and that same loop lets the servers answer, since they live on
 * the test's thread. The server base URL and the media header snapshot outlast a test, so the
 * tests that set them clear them on their last lines.
 */
#include "core/server_config.h"
#include "shared/audio/audio_source.h"
#include "shared/media/media_headers.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace qm;
using namespace qm::audio;

namespace {

// A tiny HTTP server on loopback that records each request's head and
// answers from a script of raw responses.
class RecordingServer : public QObject {
public:
    explicit RecordingServer(QList<QByteArray> answers) : answers_(std::move(answers))
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // A head may arrive in pieces, so the bytes gather per socket until the blank
                    // line that ends it.
                    buffer_[s] += s->readAll();
                    if (!buffer_[s].contains("\r\n\r\n"))
                        return;
                    heads.append(buffer_[s]);
                    // Past the end of the script a request gets a 500, so an unexpected extra
                    // request shows as an error instead of a hang.
                    s->write(answers_.isEmpty() ? QByteArray("HTTP/1.1 500 No\r\nContent-Length: 0\r\n\r\n")
                                                : answers_.takeFirst());
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString& host, const QString& path) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(server_.serverPort()).arg(path));
    }
    QList<QByteArray> heads;

private:
    QTcpServer server_;
    QList<QByteArray> answers_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};

struct Fetched {
    QByteArray data;
    QString error;
};

Fetched fetch(const QUrl& url)
{
    QObject context;
    Fetched out;
    QEventLoop loop;
    // If no answer comes within 10 seconds, the result has neither data nor error, which fails the
    // checks of both callers.
    fetchAudio(url, &context, [&](QByteArray d, QString e) {
        out = {d, e};
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return out;
}

} // namespace

TEST(AudioFetch, SessionHeadersGoToTheServerOnlyAlsoAcrossRedirects)
{
    // 127.0.0.1 is "the server"; localhost is the same machine under another
    // host name, so it stands for a foreign host.
    RecordingServer server({"HTTP/1.1 200 OK\r\nContent-Type: audio/mp4\r\nContent-Length: 5\r\n\r\nAUDIO"});
    const QUrl foreign = server.url(QStringLiteral("localhost"), QStringLiteral("/stored.m4a"));
    RecordingServer redirecting({"HTTP/1.1 302 Found\r\nLocation: " + foreign.toEncoded()
                                 + "\r\nContent-Length: 0\r\n\r\n"});
    // Each server listens on its own port, so the redirect target differs from this base in port
    // as well as in host.
    setServerBaseUrl(redirecting.url(QStringLiteral("127.0.0.1"), QString()));
    setMediaHeadersSnapshot({{"Cookie", "_session=secret"}});

    const Fetched got = fetch(redirecting.url(QStringLiteral("127.0.0.1"), QStringLiteral("/media/1")));
    EXPECT_TRUE(got.error.isEmpty()) << got.error.toStdString();
    EXPECT_EQ(got.data, "AUDIO");
    ASSERT_EQ(redirecting.heads.size(), 1);
    // The cookie has to be seen on the first hop, or its absence on the second would prove
    // nothing.
    EXPECT_TRUE(redirecting.heads[0].contains("Cookie: _session=secret"));
    ASSERT_EQ(server.heads.size(), 1);
    EXPECT_FALSE(server.heads[0].contains("secret"));

    setMediaHeadersSnapshot({});
    setServerBaseUrl({});
}

TEST(AudioFetch, ServerAddressComparesSchemeHostAndPort)
{
    setServerBaseUrl(QUrl("https://ws.example.com"));
    EXPECT_TRUE(isServerOrigin(QUrl("https://ws.example.com/rails/a.m4a")));
    // Host case is ignored, and a written 443 equals the port that https implies.
    EXPECT_TRUE(isServerOrigin(QUrl("https://WS.example.com:443/a")));
    EXPECT_FALSE(isServerOrigin(QUrl("http://ws.example.com/a")));
    EXPECT_FALSE(isServerOrigin(QUrl("https://ws.example.com:8443/a")));
    // The server's name as the start of a longer host, or inside a path, is no match.
    EXPECT_FALSE(isServerOrigin(QUrl("https://ws.example.com.evil.net/a")));
    EXPECT_FALSE(isServerOrigin(QUrl("https://evil.net/ws.example.com")));
    setServerBaseUrl({});
}

TEST(AudioFetch, AFailedAnswerIsAnError)
{
    RecordingServer server({"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"});
    const Fetched got = fetch(server.url(QStringLiteral("127.0.0.1"), QStringLiteral("/x")));
    EXPECT_FALSE(got.error.isEmpty());
    EXPECT_TRUE(got.data.isEmpty());
}
