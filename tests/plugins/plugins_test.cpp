/*
 * Sends method calls through a real engine's messenger to the registered plugins and checks their
 * decoded replies. The base fixture starts the engine, with launch words if a derived fixture
 * supplies them, registers all plugins and offers a call helper that returns the reply. The
 * clipboard and the URL handlers belong to the whole process, so the tests using them set what
 * they need first. The generated moc code is included at the end because a class with Q_OBJECT is
 * defined in this source file.
 */
#include "engine/engine_diagnostics.h"
#include "runner/generated_plugin_registrant.h"
#include "support/engine_host.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using qm::engine::codec::Reply;
using qm::test::callChannel;

class Plugins : public testing::Test {
protected:
    // The launch words are a constructor argument because the engine is built together with the
    // fixture, before SetUp() runs. The default keeps the class usable with TEST_F, which
    // constructs it without arguments.
    explicit Plugins(std::vector<std::string> args = {})
        : fixture_(args)
    {
    }
    void SetUp() override
    {
        ASSERT_NE(fixture_.controller(), nullptr) << QmEngineLastError();
        qm::runner::RegisterAllPlugins(fixture_.engine());
    }
    Reply call(const char* channel, const char* method, const QJsonValue& args = QJsonValue())
    {
        return callChannel(fixture_.messenger(), channel, QString::fromLatin1(method), args);
    }
    qm::test::FixtureEngine fixture_;
};

// Both vectors are compared whole, so a plugin added, dropped or moved in the registrant needs the
// same change at the same position in both lists.
TEST_F(Plugins, TheEightAreRegisteredInOrderEachOnItsChannel)
{
    EXPECT_EQ(qm::engine::pluginNames(fixture_.engine()),
        (std::vector<std::string> { "DeepLinksPlugin", "ConnectivityPlugin", "FileSelectionPlugin",
            "FirebaseCorePlugin", "ClipboardImagePlugin", "AudioRecorderPlugin", "SharePlugin", "UrlLauncherPlugin" }));
    EXPECT_EQ(qm::engine::channelNames(fixture_.messenger()),
        (std::vector<std::string> { "quelmar/deep_links", "quelmar/connectivity", "quelmar/file_selection",
            "quelmar/firebase_core", "quelmar/clipboard_image", "quelmar/audio_recorder", "quelmar/share",
            "quelmar/url_launcher" }));
}

TEST_F(Plugins, UnbuiltCallsAnswerNotImplementedAndBadMessagesAnError)
{
    EXPECT_EQ(call("quelmar/audio_recorder", "noSuchMethod").kind, Reply::Kind::NotImplemented);
    EXPECT_EQ(call("quelmar/url_launcher", "noSuchMethod").kind, Reply::Kind::NotImplemented);

    // The reply callback is a plain function pointer and cannot capture, so the result travels
    // through the user pointer to this struct.
    struct Box {
        bool done = false;
        QByteArray bytes;
    } box;
    // The helper sends only well-formed calls, so these broken bytes go to the messenger directly.
    const QByteArray garbage("{not json");
    QmMessengerSend(
        fixture_.messenger(), "quelmar/share", reinterpret_cast<const uint8_t*>(garbage.constData()),
        static_cast<size_t>(garbage.size()),
        [](const uint8_t* r, size_t n, void* u) {
            // Makes a copy of the reply, so the bytes can be decoded after the callback has
            // returned.
            static_cast<Box*>(u)->bytes = QByteArray(reinterpret_cast<const char*>(r), static_cast<qsizetype>(n));
            static_cast<Box*>(u)->done = true;
        },
        &box);
    // Runs the event loop until the callback has set the flag, so the reply may come at once or
    // later.
    ASSERT_TRUE(QTest::qWaitFor([&box] { return box.done; }));
    const Reply r = qm::engine::codec::decodeReply(box.bytes);
    EXPECT_EQ(r.kind, Reply::Kind::Error);
    EXPECT_EQ(r.code, QStringLiteral("malformed"));
}

TEST_F(Plugins, FirebaseCoreAnswersThatTheServiceIsUnavailable)
{
    const Reply r = call("quelmar/firebase_core", "initializeCore");
    EXPECT_EQ(r.kind, Reply::Kind::Error);
    EXPECT_EQ(r.code, QStringLiteral("unavailable"));
}

TEST_F(Plugins, ConnectivityAnswersTheKindsOfNetwork)
{
    const Reply r = call("quelmar/connectivity", "check");
    ASSERT_EQ(r.kind, Reply::Kind::Success);
    // The answer is a list, as a machine can be on several networks at once.
    const QJsonArray kinds = r.result.toArray();
    ASSERT_FALSE(kinds.isEmpty());
    const QStringList known { "wifi", "ethernet", "mobile", "other", "none" };
    for (const auto& k : kinds)
        EXPECT_TRUE(known.contains(k.toString())) << k.toString().toStdString();
    // "none" excludes the others: ["none"] passes, while ["wifi", "none"] has size 2 and fails.
    if (kinds.contains(QStringLiteral("none"))) {
        EXPECT_EQ(kinds.size(), 1);
    }
}

TEST_F(Plugins, ClipboardImageIsSavedAsAPngFile)
{
    // The unequal sides would reveal swapped dimensions, since 7 by 12 is not equal to 12 by 7.
    QImage image(12, 7, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_EQ(call("quelmar/clipboard_image", "hasImage").result, QJsonValue(true));
    const Reply r = call("quelmar/clipboard_image", "getImage");
    ASSERT_EQ(r.kind, Reply::Kind::Success);
    const QString path = r.result.toString();
    ASSERT_TRUE(path.endsWith(QStringLiteral(".png"))) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks at the file's own signature, because the name ending in .png says nothing about the
    // contents.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    file.close();
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(12, 7));
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::red));
    // The plugin leaves the file for the caller, so the test deletes it.
    QFile::remove(path);

    // Setting text replaces the image on the clipboard. Having no image is then a normal answer
    // with null, not an error.
    QGuiApplication::clipboard()->setText(QStringLiteral("only text"));
    const Reply none = call("quelmar/clipboard_image", "getImage");
    EXPECT_EQ(none.kind, Reply::Kind::Success);
    EXPECT_TRUE(none.result.isNull());
}

TEST_F(Plugins, SharingTextCopiesItAndAMissingFileIsAnError)
{
    const Reply copied = call("quelmar/share", "shareText", QJsonObject { { "text", "hola" } });
    ASSERT_EQ(copied.kind, Reply::Kind::Success);
    EXPECT_EQ(copied.result.toObject().value("status").toString(), QStringLiteral("copied"));
    // The status alone is not enough; the text must really be on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hola"));

    const Reply missing
        = call("quelmar/share", "shareFiles", QJsonObject { { "paths", QJsonArray { "/no/such/file.pdf" } } });
    EXPECT_EQ(missing.kind, Reply::Kind::Error);
    EXPECT_EQ(missing.code, QStringLiteral("not_found"));
}

// Captures what the desktop would open, through Qt's own handler hook.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // setUrlHandler finds this slot by the string "open", so renaming it would break the tests at
    // run time and not at compile time.
    void open(const QUrl& url) { urls << url; }
};

// Plugins already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UrlLaunching : public Plugins, public testing::WithParamInterface<std::pair<const char*, bool>> { };

TEST_P(UrlLaunching, OnlyWebMailAndTelephoneAddressesOpen)
{
    OpenedUrls opened;
    // Refused schemes get a handler too, so an address launched by mistake is recorded here
    // instead of being opened on the desktop.
    for (const char* scheme : { "http", "https", "mailto", "tel", "file", "javascript", "ftp", "telmis" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "open");
    const auto [url, allowed] = GetParam();

    const Reply can = call("quelmar/url_launcher", "canLaunch", QJsonObject { { "url", url } });
    EXPECT_EQ(can.result, QJsonValue(allowed));
    const Reply launched = call("quelmar/url_launcher", "launch", QJsonObject { { "url", url } });
    EXPECT_EQ(launched.result, QJsonValue(allowed));
    // Counts over both calls: had canLaunch opened the address as well, an allowed one would give
    // 2.
    EXPECT_EQ(opened.urls.size(), allowed ? 1 : 0);

    // The handlers outlast the test but point to a local object, so they are removed before it is
    // destroyed.
    for (const char* scheme : { "http", "https", "mailto", "tel", "file", "javascript", "ftp", "telmis" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

INSTANTIATE_TEST_SUITE_P(Table, UrlLaunching,
    testing::Values(std::pair { "https://example.test/a?b=1", true }, std::pair { "http://localhost:3000/", true },
        std::pair { "mailto:ana@example.test", true }, std::pair { "tel:+34600000000", true },
        std::pair { "file:///etc/passwd", false }, std::pair { "javascript:alert(1)", false },
        std::pair { "ftp://example.test/x", false }, std::pair { "https://", false },
        std::pair { "/relative/path", false }, std::pair { "", false }));

class DeepLinks : public Plugins {
protected:
    // An option and a plain phrase come before the first link and must be passed over. A second
    // link follows, so taking the last one instead would return the cards/9 address.
    DeepLinks()
        : Plugins({ "--verbose", "not a link", "telmis://cards/7", "https://example.test/cards/9" })
    {
    }
};

TEST_F(DeepLinks, TheFirstLinkAmongTheLaunchWordsIsTheInitialLink)
{
    const Reply r = call("quelmar/deep_links", "getInitialLink");
    ASSERT_EQ(r.kind, Reply::Kind::Success);
    EXPECT_EQ(r.result.toString(), QStringLiteral("telmis://cards/7"));
}

class DeepLinksBesideTheServer : public Plugins {
protected:
    DeepLinksBesideTheServer()
        : Plugins({ "--server", "https://ws.example.test/cards/5", "telmis://boards/3" })
    {
    }
};

TEST_F(DeepLinksBesideTheServer, TheServersAddressIsNoLink)
{
    const Reply r = call("quelmar/deep_links", "getInitialLink");
    ASSERT_EQ(r.kind, Reply::Kind::Success);
    EXPECT_EQ(r.result.toString(), QStringLiteral("telmis://boards/3"));
}

// This fixture passes no launch words. The reply is a success holding null, which callers can tell
// apart from an error.
TEST_F(Plugins, WithoutALinkTheInitialLinkIsNull)
{
    const Reply r = call("quelmar/deep_links", "getInitialLink");
    ASSERT_EQ(r.kind, Reply::Kind::Success);
    EXPECT_TRUE(r.result.isNull());
}

} // namespace

#include "plugins_test.moc"
