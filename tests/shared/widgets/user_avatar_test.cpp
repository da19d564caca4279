// Avatar pictures as the application loads them: over the network, with the
// session's media headers for the workspace server only, kept in memory.
#include "core/server_config.h"
#include "shared/media/media_headers.h"
#include "shared/widgets/avatar_pictures.h"
#include "shared/widgets/user_avatar.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace qm;

namespace {

// Encodes a 16 by 16 picture of one colour in memory, so the server has a real PNG to send without
// a file on disk.
QByteArray pngOf(QColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives each test its own server and an empty picture memory. The server address, the media
// headers and the remembered pictures live outside the fixture, so TearDown resets what SetUp and
// the test changed.
class AvatarPictures : public testing::Test {
protected:
    void SetUp() override
    {
        // Read before the next line overwrites it, so that TearDown can put it back.
        previousServer_ = serverBaseUrl();
        setServerBaseUrl(server.url());
        setMediaHeadersSnapshot({{QStringLiteral("Cookie"), QStringLiteral("_session=s3cret")}});
        // A picture left from an earlier test could show without a request and upset the request
        // counts.
        clearAvatarPictures();
        server.setHandler([](const test::LoopbackHttpServer::Request& r) {
            if (r.path() == "/avatars/ana.png")
                return test::LoopbackHttpServer::Answer{200, {{"Content-Type", "image/png"}}, pngOf(Qt::red)};
            // Answers with status 200 and a PNG content type but sends HTML, so the failure comes
            // only when the bytes are decoded.
            if (r.path() == "/avatars/not-a-picture.png")
                return test::LoopbackHttpServer::Answer{200, {{"Content-Type", "image/png"}}, "<html>"};
            return test::LoopbackHttpServer::Answer::json(404);
        });
    }
    void TearDown() override
    {
        setMediaHeadersSnapshot({});
        setServerBaseUrl(previousServer_);
        clearAvatarPictures();
    }
    int requestsTo(const QByteArray& path) const
    {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.path() == path ? 1 : 0;
        return n;
    }

    test::LoopbackHttpServer server;
    QUrl previousServer_;
};

} // namespace

TEST_F(AvatarPictures, LoadWithTheSessionHeadersOnceAndShowInsteadOfTheInitials)
{
    const QUrl ana = server.url().resolved(QUrl(QStringLiteral("/avatars/ana.png")));
    UserAvatar first(QStringLiteral("Ana López"), std::nullopt, ana, 32);
    // Asks for the same address before the first request is answered; the count of 1 below shows
    // that both avatars were served by one request.
    UserAvatar second(QStringLiteral("Ana López"), std::nullopt, ana, 40);
    EXPECT_FALSE(first.showsPicture());  // the initials until it arrives
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.showsPicture() && second.showsPicture(); }, 5000));
    EXPECT_EQ(requestsTo("/avatars/ana.png"), 1);
    EXPECT_EQ(server.last().header("Cookie"), "_session=s3cret");

    // Kept in memory: a later avatar shows it at once, without a request.
    UserAvatar later(QStringLiteral("Ana López"), std::nullopt, ana, 24);
    // No events are processed between building the avatar and this check, so the picture cannot
    // have come from a new reply.
    EXPECT_TRUE(later.showsPicture());
    EXPECT_EQ(requestsTo("/avatars/ana.png"), 1);
}

TEST_F(AvatarPictures, AnotherAddressGetsNoSessionHeaders)
{
    // The same server under another name is another origin.
    const QUrl elsewhere = server.url(QStringLiteral("localhost")).resolved(QUrl(QStringLiteral("/avatars/ana.png")));
    UserAvatar avatar(QStringLiteral("Ana"), std::nullopt, elsewhere, 32);
    // Waiting for the picture proves that a request was made and answered, so the check below
    // looks at a real request without the cookie.
    ASSERT_TRUE(QTest::qWaitFor([&] { return avatar.showsPicture(); }, 5000));
    EXPECT_FALSE(server.last().hasHeader("Cookie"));
}

TEST_F(AvatarPictures, AFailedOrBrokenPictureKeepsTheInitials)
{
    UserAvatar missing(QStringLiteral("Ana López"), std::nullopt,
                       server.url().resolved(QUrl(QStringLiteral("/avatars/gone.png"))), 32);
    UserAvatar broken(QStringLiteral("Bruno"), std::nullopt,
                      server.url().resolved(QUrl(QStringLiteral("/avatars/not-a-picture.png"))), 32);
    // A file address sends nothing to the server, so the wait below cannot include this avatar.
    UserAvatar local(QStringLiteral("Carla"), std::nullopt, QUrl(QStringLiteral("file:///etc/passwd")), 32);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/avatars/gone.png") && requestsTo("/avatars/not-a-picture.png"); }, 5000));
    // A request the server has seen is not yet a reply the avatar has handled, so the replies get
    // another 100 ms before the pictures are checked.
    QTest::qWait(100);
    EXPECT_FALSE(missing.showsPicture());
    EXPECT_FALSE(broken.showsPicture());
    EXPECT_FALSE(local.showsPicture());
    EXPECT_EQ(missing.shownInitials(), QStringLiteral("AL"));
}
