/*
 * Exercises media handling from file names and error texts to downloads, request headers and the
 * open and share steps, mostly against servers run by the test itself. The download fixture stores
 * files through one client and fetches them through the app's; the open fixture adds a desktop
 * that records calls instead of acting. Asynchronous work is run to its end first, and its result
 * then holds the value at index 1 or the exception at index 2. The server address, header snapshot
 * and desktop are set through global functions, so a test that installs an object of its own must
 * take it out again.
 */
#include "core/api_interceptors.h"
#include "core/server_config.h"
#include "shared/media/media_fetch.h"
#include "shared/media/media_files.h"
#include "shared/media/media_headers.h"
#include "shared/media/media_open.h"
#include "shared/media/picture_decoder.h"
#include "shared/widgets/snack_bar.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/loopback_http_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using qm::mediaFileName;
using qm::test::LoopbackHttpServer;

namespace {

QString failureText(const std::exception_ptr& e)
{
    return qm::plainFailureText(e);
}

TEST(MediaFileName, NamesFromTheRules)
{
    struct Case {
        std::optional<QString> name;
        QString fallback;
        std::optional<QString> mime;
        QString expected;
    };
    // A type is read without its parameters and regardless of case, so "IMAGE/JPEG;
    // charset=binary" gives ".jpg". A name with an extension keeps it even when the type
    // disagrees, an unlisted subtype such as "x-wav" loses its hyphen to become ".xwav", and a
    // type without a slash adds nothing.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("42"), QStringLiteral("IMAGE/JPEG; charset=binary"), QStringLiteral("whatsapp-42.jpg")},
        {QStringLiteral("Informe.PDF"), QStringLiteral("1"), QStringLiteral("image/png"), QStringLiteral("Informe.PDF")},
        {QStringLiteral("a/b:c"), QStringLiteral("1"), QStringLiteral("text/plain"), QStringLiteral("a_b_c.txt")},
        {std::nullopt, QStringLiteral("7"), QStringLiteral("audio/x-wav"), QStringLiteral("whatsapp-7.xwav")},
        {std::nullopt, QStringLiteral("7"), QStringLiteral("nonsense"), QStringLiteral("whatsapp-7")},
        {QStringLiteral("  nota  "), QStringLiteral("7"), std::nullopt, QStringLiteral("nota")},
        // A message id's dot is no extension of its own.
        {std::nullopt, QStringLiteral("wamid.HBgM"), QStringLiteral("audio/ogg; codecs=opus"), QStringLiteral("whatsapp-wamid.HBgM.ogg")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mediaFileName(c.name, c.fallback, c.mime), c.expected) << c.expected.toStdString();
    // With no name, id or type there is still a usable name; only its prefix is checked, as the
    // rest is not fixed.
    EXPECT_TRUE(mediaFileName(std::nullopt, QString(), std::nullopt).startsWith(QStringLiteral("whatsapp-")));
}

// Names from the server or an address never leave the media folder.
const std::pair<std::optional<QString>, QString> kHostileNames[] = {
    {QStringLiteral("../x"), QStringLiteral("1")},
    {QStringLiteral("a/b"), QStringLiteral("1")},
    {QStringLiteral("C:\\x"), QStringLiteral("1")},
    {QStringLiteral(""), QStringLiteral("1")},
    {QStringLiteral(".."), QStringLiteral("1")},
    {QStringLiteral("..\\..\\win.ini"), QStringLiteral("1")},
    {QStringLiteral("CON.txt"), QStringLiteral("1")},
    {QStringLiteral("nul"), QStringLiteral("1")},
    {QStringLiteral("bad\tname\x01.png"), QStringLiteral("1")},
    {QString(400, QLatin1Char('a')) + QStringLiteral(".pdf"), QStringLiteral("1")},
    {std::nullopt, QStringLiteral("../../etc/passwd")},
    {QStringLiteral(" . "), QStringLiteral("..")},
};

TEST(MediaFileName, HostileNamesStayPlain)
{
    for (const auto& [name, fallback] : kHostileNames) {
        // The PDF type matters here: a name without an extension gains ".pdf", so the bare "nul"
        // could come out as "nul.pdf", which is tested below.
        const QString out = mediaFileName(name, fallback, QStringLiteral("application/pdf"));
        SCOPED_TRACE(name.value_or(QStringLiteral("<none>")).left(40).toStdString());
        EXPECT_FALSE(out.isEmpty());
        EXPECT_FALSE(out.contains(QLatin1Char('/')) || out.contains(QLatin1Char('\\')) || out.contains(QLatin1Char(':')));
        // Rules out "." and ".." as well as names that Unix systems hide.
        EXPECT_FALSE(out.startsWith(QLatin1Char('.')));
        EXPECT_LE(out.size(), qm::kMaxMediaFileNameLength);
        // Windows reserves device names such as CON and NUL whatever extension follows them, so
        // adding one does not make them usable.
        EXPECT_FALSE(out.compare(QStringLiteral("con.txt"), Qt::CaseInsensitive) == 0);
        EXPECT_NE(out.toLower(), QStringLiteral("nul.pdf"));
        // Control characters lie below 0x20; the tab and the \x01 in the list must both be gone.
        for (QChar c : out)
            EXPECT_GE(c.unicode(), 0x20);
    }
    // The 404-character name has to be shortened in its stem: cutting it off at the end would lose
    // the extension that decides how the file opens.
    EXPECT_TRUE(mediaFileName(QString(400, QLatin1Char('a')) + QStringLiteral(".pdf"), {}, {}).endsWith(QStringLiteral(".pdf")));
}

TEST(MediaErrorText, ByFailure)
{
    using Kind = qm::ApiFailure::Kind;
    // A status of 0 builds a failure without a response, as when the connection broke before any
    // answer came.
    const auto failure = [](Kind kind, int status) {
        std::optional<qm::ApiResponse> response;
        if (status) {
            response.emplace();
            response->status = status;
        }
        return std::make_exception_ptr(qm::ApiFailure(kind, QStringLiteral("x"), response));
    };
    // The two lengths sit on either side of the limit: 130 characters are cut to 120 plus an
    // ellipsis, while exactly 120 stay whole with no ellipsis.
    const QString long130(130, QLatin1Char('e'));
    const QString exactly120(120, QLatin1Char('e'));
    // For a bad response the status picks the sentence: 401 and 410 have their own, while 503
    // falls to the general one that quotes the number. Timeouts and connection errors share one
    // text.
    const std::pair<std::exception_ptr, QString> cases[] = {
        {failure(Kind::BadResponse, 401), QStringLiteral("La sesión expiró. Vuelve a entrar.")},
        {failure(Kind::BadResponse, 410), QStringLiteral("WhatsApp ya no tiene este archivo.")},
        {failure(Kind::BadResponse, 503), QStringLiteral("WhatsApp no entregó el archivo (503). Toca para reintentar.")},
        {failure(Kind::ReceiveTimeout, 0), QStringLiteral("Sin conexión. Toca para reintentar.")},
        {failure(Kind::ConnectionError, 0), QStringLiteral("Sin conexión. Toca para reintentar.")},
        // Shown by its text form: the app's sentence, not the network layer's words.
        {failure(Kind::Cancelled, 0), QStringLiteral("Solicitud cancelada.")},
        {std::make_exception_ptr(qm::AppException(QStringLiteral("Nope"))), QStringLiteral("Nope")},
        {std::make_exception_ptr(std::runtime_error(long130.toStdString())), long130.left(120) + QStringLiteral("…")},
        {std::make_exception_ptr(std::runtime_error(exactly120.toStdString())), exactly120},
    };
    for (const auto& [error, expected] : cases)
        EXPECT_EQ(qm::mediaErrorText(error), expected);
}

class MediaDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a server or a signed-in uploader.
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(other.signIn(server, QStringLiteral("bruno@demo.test")));
    }
    // The address of a file stored on the server with that content type.
    QString stored(const QByteArray& data, const QByteArray& contentType)
    {
        const auto reply = other.upload(QStringLiteral("/trix_uploads"), data, QStringLiteral("f"), contentType);
        return QString::fromStdString(std::string(reply.json().at("url").as_string()));
    }
    // Runs a download to its end with the fixed fallback id "9". An empty mime is passed on as no
    // type at all, which is not the same as an empty type.
    qm::test::Settled<QString> download(const QString& url, std::optional<QString> name, QString mime = {})
    {
        return qm::test::waitSettled(qm::downloadMedia(app.client(), url, QStringLiteral("9"),
                                                       mime.isEmpty() ? std::nullopt : std::optional<QString>(mime), name));
    }

    // The order of these members matters: the root exists before the server and clients are built
    // and is destroyed after them, and both clients take the server in their initializers.
    qm::test::TempAppRoot root;
    qm::test::DemoServer server;
    qm::test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    qm::test::DemoClient other{server.baseUrl()};
};

TEST_F(MediaDownloadTest, HostileNamesLandInsideTheMediaFolder)
{
    const QString url = stored("%PDF-1.4 demo", "application/pdf");
    // Made absolute so that it can be compared as text with the parent folders below.
    const QString folder = QFileInfo(qm::mediaFolder()).absoluteFilePath();
    EXPECT_TRUE(folder.startsWith(root.path()));
    for (const auto& [name, fallback] : kHostileNames) {
        SCOPED_TRACE(name.value_or(QStringLiteral("<none>")).left(40).toStdString());
        const auto result = download(url, name, QStringLiteral("application/pdf"));
        // The message after the assertion is evaluated only when the check fails, so a successful
        // result is not asked for the exception it does not hold.
        ASSERT_EQ(result.index(), 1u) << failureText(std::get<2>(result)).toStdString();
        const QFileInfo file(std::get<1>(result));
        // The file's own folder is one level down, so its parent must be the media folder. A name
        // that climbed out or added a level would break this equality.
        EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), folder) << "in a folder of its own inside";
        QFile f(file.absoluteFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 demo"));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("tmp/x.pdf"))));
}

TEST_F(MediaDownloadTest, ALargeFileReportsItsProgressWhileItArrives)
{
    // Six MiB is too much for one read from the socket, so the body has to arrive in several
    // pieces.
    QByteArray data(6 * 1024 * 1024, '\0');
    // The values repeat only every 251 bytes, because 7 and 251 share no factor: index 36 gives
    // 252 % 251 = 1. Pieces that were lost or swapped would therefore show up in the comparison,
    // where equal bytes would hide them.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 % 251);
    const QString url = stored(data, "video/mp4");
    QList<QPair<qint64, qint64>> reports;
    const auto result = qm::test::waitSettled(qm::downloadMedia(app.client(), url, QStringLiteral("9"),
        QStringLiteral("video/mp4"), std::nullopt, [&](qint64 received, qint64 total) { reports.append({received, total}); }));
    ASSERT_EQ(result.index(), 1u) << failureText(std::get<2>(result)).toStdString();
    QFile file(std::get<1>(result));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), data);

    // Reports came in while the body arrived, not once at the end: they
    // grow, each names the whole length, and the last one is complete.
    ASSERT_GT(reports.size(), 2);
    // A first report below the full length proves that reporting began before the body was
    // complete.
    EXPECT_LT(reports.first().first, data.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, data.size()) << i;
        // The first report has no predecessor. Equal neighbours are allowed; only a falling count
        // fails.
        if (i > 0) {
            EXPECT_GE(reports[i].first, reports[i - 1].first) << i;
        }
    }
    EXPECT_EQ(reports.last().first, data.size());
}

TEST_F(MediaDownloadTest, RefusedDownloadsLeaveNothingBehind)
{
    struct Case {
        QString url;
        QString text;
    };
    // The first address was not uploaded, so it answers 404 and the text quotes that status. The
    // second arrives as an HTML page, which is taken for the sign-in page rather than saved as
    // "doc.pdf".
    const Case cases[] = {
        {server.baseUrl().toString() + QStringLiteral("/uploads/missing"), QStringLiteral("No se pudo descargar el archivo (404)")},
        {stored("<html>sign in</html>", "text/html"),
         QStringLiteral("La sesión expiró. Vuelve a entrar para abrir el archivo.")},
    };
    for (const auto& c : cases) {
        const auto result = download(c.url, QStringLiteral("doc.pdf"));
        ASSERT_EQ(result.index(), 2u);
        EXPECT_EQ(failureText(std::get<2>(result)), c.text);
        // Hidden entries are listed too, so a leftover partial file with a leading dot would be
        // noticed. A media folder that does not exist also lists as empty and passes.
        EXPECT_TRUE(QDir(qm::mediaFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            << "neither the file nor its folder stays";
    }
}

// The download folder is the user's alone: made with mode 0700 and owned by
// the user; one planted by someone else, or a link in its place, is refused;
// two files of one name never overwrite each other.
TEST_F(MediaDownloadTest, DownloadsLandInAFolderPrivateToTheUser)
{
    const QString first = stored("first", "application/pdf");
    const QString second = stored("second", "application/pdf");
    const auto a = download(first, QStringLiteral("informe.pdf"));
    const auto b = download(second, QStringLiteral("informe.pdf"));
    ASSERT_EQ(a.index(), 1u);
    ASSERT_EQ(b.index(), 1u);
    const QString pathA = std::get<1>(a);
    const QString pathB = std::get<1>(b);
    // Different paths with the same file name mean that the two downloads differ in their folder,
    // so the user still sees the plain name.
    EXPECT_NE(pathA, pathB);
    EXPECT_EQ(QFileInfo(pathA).fileName(), QStringLiteral("informe.pdf"));
    EXPECT_EQ(QFileInfo(pathB).fileName(), QStringLiteral("informe.pdf"));
    QFile fa(pathA);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    // Read after the second download has finished, so the content also shows that the later file
    // did not replace the earlier one.
    EXPECT_EQ(fa.readAll(), QByteArray("first"));

    const QFileInfo media(qm::mediaFolder());
    EXPECT_EQ(media.fileName(), QStringLiteral("wa-media"));
    // Checks three nested levels: the private folder, the media folder inside it and the folder
    // made for the first download.
    for (const QString& folder : {media.absolutePath(), media.absoluteFilePath(), QFileInfo(pathA).absolutePath()}) {
        struct stat st {};
        // lstat describes the entry itself, where stat would follow a link and report on the
        // folder behind it.
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
        // The mask keeps the permission bits and drops the file type, so a directory's mode can be
        // compared with 0700 directly.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
        EXPECT_EQ(st.st_uid, ::geteuid());
    }

    // Someone made the private folder first: a link to their folder, or
    // (when the tests can give a folder away) a folder that is theirs.
    const QString privateFolder = media.absolutePath();
    // The real folder must go first, since a link cannot be created under a name already in use.
    // This also deletes both files downloaded above.
    ASSERT_TRUE(QDir(privateFolder).removeRecursively());
    const QString theirs = QDir(root.path()).filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_TRUE(QFile::link(theirs, privateFolder));
    const auto linked = download(first, QStringLiteral("informe.pdf"));
    ASSERT_EQ(linked.index(), 2u);
    EXPECT_EQ(failureText(std::get<2>(linked)), QStringLiteral("No se pudo crear la carpeta de descargas."));
    // An error alone would not be enough: nothing may have been written through the link before
    // the refusal.
    EXPECT_TRUE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Removes the link and leaves its target, which frees the name for the next case.
    ASSERT_TRUE(QFile::remove(privateFolder));
    // Giving a folder to another user needs root, so other users skip this part. Root could write
    // into the foreign folder anyway, so the refusal has to come from a check and not from a
    // failed write.
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkpath(privateFolder));
        ASSERT_EQ(::chown(QFile::encodeName(privateFolder).constData(), 65534, 65534), 0);
        const auto owned = download(first, QStringLiteral("informe.pdf"));
        ASSERT_EQ(owned.index(), 2u);
        EXPECT_EQ(failureText(std::get<2>(owned)), QStringLiteral("No se pudo crear la carpeta de descargas."));
    }
}

TEST(MediaDownload, PartialAnswerFailsAndSessionHeadersStayWithTheServer)
{
    qm::test::TempAppRoot root;
    LoopbackHttpServer media;   // another host, reached as "localhost"
    LoopbackHttpServer server;  // the workspace server, at 127.0.0.1
    qm::setServerBaseUrl(server.url());
    // Declared before the client, whose interceptor keeps a pointer to this jar, so the jar is
    // destroyed after it.
    qm::PersistentCookieJar jar;
    QNetworkCookie session("_session", "secret");
    jar.setCookiesFromUrl({session}, server.url());
    qm::ApiClientOptions options;
    options.baseUrl = server.url();
    qm::ApiClient client(options);
    // Holds the client by reference; the interceptor that uses it belongs to that same client, so
    // the two end together.
    auto isServer = [&client](const QUrl& u) { return client.isServerUrl(u); };
    client.addInterceptor(std::make_unique<qm::CookieInterceptor>(&jar, isServer));

    const QUrl elsewhere = media.url(QStringLiteral("localhost"));
    // The workspace server answers with a redirect, so one download makes two requests: the first
    // to the server, the second to the other host.
    server.enqueue(LoopbackHttpServer::Answer::json(302, "").withHeader(
        "Location", elsewhere.toString().toUtf8() + "/blob/1"));
    LoopbackHttpServer::Answer file;
    file.body = "bytes";
    file.headers = {{"Content-Type", "image/png"}};
    media.enqueue(file);
    const auto landed = qm::test::waitSettled(
        qm::downloadMedia(&client, server.url().toString() + QStringLiteral("/media/1"), QStringLiteral("1"),
                          QStringLiteral("image/png")));
    ASSERT_EQ(landed.index(), 1u) << failureText(std::get<2>(landed)).toStdString();
    // The cookie must go with the first request but not with the redirected one. Checking only the
    // second would also pass if no cookie were sent at all.
    EXPECT_TRUE(server.last().header("Cookie").contains("_session=secret"));
    ASSERT_EQ(media.requests().size(), 1);
    EXPECT_FALSE(media.last().hasHeader("Cookie"));

    LoopbackHttpServer::Answer partial;
    // 206 is a success code that announces only part of a file. Accepting it would save the two
    // bytes "by" as if they were the whole picture.
    partial.status = 206;
    partial.body = "by";
    partial.headers = {{"Content-Type", "image/png"}};
    server.enqueue(partial);
    const auto refused = qm::test::waitSettled(
        qm::downloadMedia(&client, server.url().toString() + QStringLiteral("/media/1"), QStringLiteral("1"),
                          QStringLiteral("image/png")));
    ASSERT_EQ(refused.index(), 2u);
    EXPECT_EQ(failureText(std::get<2>(refused)), QStringLiteral("No se pudo descargar el archivo (206)"));
    // The refused download leaves nothing; the earlier one, in its own
    // folder, is untouched.
    EXPECT_TRUE(QFile::exists(std::get<1>(landed)));
    // The single entry left is the folder of the first download.
    EXPECT_EQ(QDir(qm::mediaFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);

    LoopbackHttpServer::Answer signInPage;
    signInPage.body = "<html></html>";
    // The charset parameter must not keep the page from being recognised as HTML. The answer's
    // status is a success, so only the type tells that this is no picture.
    signInPage.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server.enqueue(signInPage);
    const auto expired = qm::test::waitSettled(
        qm::downloadMedia(&client, server.url().toString() + QStringLiteral("/media/1"), QStringLiteral("1"),
                          QStringLiteral("image/png")));
    ASSERT_EQ(expired.index(), 2u);
    EXPECT_EQ(failureText(std::get<2>(expired)), QStringLiteral("La sesión expiró. Vuelve a entrar para abrir el archivo."));
}

// A picture asks for the four picture formats; a sound or file for anything.
TEST(MediaFetch, PicturesAskForImages)
{
    LoopbackHttpServer server;
    QObject context;
    int done = 0;
    // The callback ignores what it receives; it only signals that a fetch has ended, after which
    // the request seen by the server can be read.
    const auto count = [&done](QByteArray, QString) { ++done; };
    qm::fetchMedia(server.url().resolved(QUrl("/avatar.png")), &context, count, qm::pictureAccept);
    // The wait keeps the event loop running, which the fetch needs in order to progress, and gives
    // up after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }, 5000));
    EXPECT_EQ(server.last().header("accept"), "image/png, image/jpeg, image/gif, image/webp");
    // Without the last argument the request accepts any type. The counter is not reset, so the
    // second fetch is over when it reaches 2.
    qm::fetchMedia(server.url().resolved(QUrl("/note.ogg")), &context, count);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 5000));
    EXPECT_EQ(server.last().header("accept"), "*/*");
}

TEST(MediaHeaders, CookieHeaderOnceTheJarHasOneAndOnlyForTheServer)
{
    qm::setServerBaseUrl(QUrl(QStringLiteral("https://work.example")));
    qm::PersistentCookieJar jar;
    qm::MediaHeaders headers(&jar);
    // An empty result is not kept: the next call, made without a reset, already sees the cookies
    // added in between.
    EXPECT_TRUE(headers.headers().isEmpty());
    jar.setCookiesFromUrl({QNetworkCookie("a", "1"), QNetworkCookie("b", "2")}, QUrl(QStringLiteral("https://work.example")));
    EXPECT_EQ(headers.headers().value(QStringLiteral("Cookie")), QStringLiteral("a=1; b=2"));
    // Emptying the jar does not touch headers already built. The old cookies would still be handed
    // out until reset is called, so whoever clears the jar has to do both.
    jar.clear();
    EXPECT_FALSE(headers.headers().isEmpty()) << "cached until reset";
    headers.reset();
    EXPECT_TRUE(headers.headers().isEmpty());

    qm::setMediaHeadersSnapshot({{QStringLiteral("Cookie"), QStringLiteral("a=1")}});
    // The snapshot is given only for addresses of the workspace server. Another host gets nothing,
    // and neither does the same host over plain http, where the cookie would travel unencrypted.
    EXPECT_FALSE(qm::mediaHeadersSnapshotFor(QUrl(QStringLiteral("https://work.example/m/1.jpg"))).isEmpty());
    EXPECT_TRUE(qm::mediaHeadersSnapshotFor(QUrl(QStringLiteral("https://cdn.other.example/1.jpg"))).isEmpty());
    EXPECT_TRUE(qm::mediaHeadersSnapshotFor(QUrl(QStringLiteral("http://work.example/1.jpg"))).isEmpty());
    // The snapshot outlives this test, so it is emptied for those that run after it.
    qm::setMediaHeadersSnapshot({});
}

// The desktop as the open and share steps reach it.
class RecordingDesktop : public qm::MediaDesktop {
public:
    // No value means that the file was opened; a value means refusal, even if its text is empty.
    // The path is recorded in both cases.
    std::optional<QString> openFile(const QString& path) override
    {
        opened << path;
        return refuse;
    }
    QCoro::Task<void> share(QWidget*, QString path, QRect anchor) override
    {
        shared << path;
        anchors << anchor;
        co_return;
    }
    QCoro::Task<void> offerToSave(QWidget*, QString path, QString message) override
    {
        offered << path;
        messages << message;
        co_return;
    }
    // Read by openFile alone, so sharing and offering to save succeed even while it is set.
    std::optional<QString> refuse;
    QStringList opened, shared, offered, messages;
    QList<QRect> anchors;
};

class MediaOpenTest : public MediaDownloadTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base part returns only from that call. The lines below still run,
        // and the test body is then skipped.
        MediaDownloadTest::SetUp();
        qm::setMediaDesktop(&desktop);
        // The size is compared later with the anchor passed to the share step.
        screen.resize(400, 300);
        screen.show();
    }
    // Takes the desktop out before the fixture is destroyed; otherwise the global pointer would
    // refer to a member that no longer exists.
    void TearDown() override { qm::setMediaDesktop(nullptr); }
    RecordingDesktop desktop;
    QWidget screen;
};

TEST_F(MediaOpenTest, OpensDocumentsButNeverRunsPrograms)
{
    const QString pdf = stored("%PDF", "application/pdf");
    ASSERT_EQ(qm::test::waitSettled(qm::openMediaInApp(&screen, app.client(), pdf, QStringLiteral("1"),
                                                       QStringLiteral("application/pdf"), QStringLiteral("a.pdf")))
                  .index(),
              1u);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.opened.first()).fileName(), QStringLiteral("a.pdf"));
    EXPECT_TRUE(qm::SnackBar::currentText(&screen).isEmpty());

    // Only documents and media open; anything else (programs, consoles,
    // help files, disk images, add-ins, macro documents, installers, web
    // pages, archives, unknown types) is offered for saving.
    const QString program = stored("MZ", "application/octet-stream");
    // The same stored bytes serve each entry, so the name and declared type decide. The last
    // extension counts, as in "informe.pdf.lnk" sent as a PDF, and a harmless type does not rescue
    // "pagina.html".
    const std::pair<const char*, const char*> refused[] = {
        {"setup.exe", "application/octet-stream"}, {"run", "application/x-sh"},
        {"informe.pdf.lnk", "application/pdf"},    {"consola.msc", ""},
        {"ayuda.chm", ""},                          {"x.scf", ""},
        {"driver.inf", ""},                         {"tarea.ws", ""},
        {"disco.iso", ""},                          {"disco.vhd", ""},
        {"addin.xll", ""},                          {"macro.docm", ""},
        {"app.msix", ""},                           {"app.appinstaller", ""},
        {"pagina.html", "text/plain"},              {"fotos.zip", "application/zip"},
        {"datos", "application/octet-stream"},      {"extraño.xyz", ""},
    };
    for (const auto& [name, mime] : refused) {
        // An empty string in the table stands for a message without a type and becomes no value.
        const std::optional<QString> type = *mime ? std::optional<QString>(QString::fromUtf8(mime)) : std::nullopt;
        qm::test::waitSettled(
            qm::openMediaInApp(&screen, app.client(), program, QStringLiteral("1"), type, QString::fromUtf8(name)));
    }
    // Still the one PDF from the start: none of the refused files reached the opening step.
    EXPECT_EQ(desktop.opened.size(), 1) << desktop.opened.join(u' ').toStdString();
    // Each of the 18 entries leads to one offer, so a refused file is not dropped in silence.
    EXPECT_EQ(desktop.offered.size(), qsizetype(std::size(refused)));
    EXPECT_EQ(desktop.messages.first(), QString::fromUtf8(qm::kUnopenedMediaMessage));
    // The upper-case "JPG" shows that the extension is compared without regard to case.
    for (const char* name : {"foto.JPG", "video.mp4", "nota.ogg", "hoja.xlsx", "carta.docx", "texto.txt"})
        EXPECT_TRUE(qm::isOpenableMedia(QString::fromUtf8(name))) << name;
}

TEST_F(MediaOpenTest, FailuresBecomeASnackBar)
{
    // A refusal with no text, which makes the app fall back on its own sentence.
    desktop.refuse = QString();
    const QString pdf = stored("%PDF", "application/pdf");
    qm::test::waitSettled(qm::openMediaInApp(&screen, app.client(), pdf, QStringLiteral("1"), QStringLiteral("application/pdf")));
    EXPECT_EQ(qm::SnackBar::currentText(&screen), QStringLiteral("No hay una app para abrir este archivo"));

    const auto result = qm::test::waitSettled(qm::shareMedia(&screen, app.client(),
                                                             server.baseUrl().toString() + QStringLiteral("/uploads/none"),
                                                             QStringLiteral("1"), std::nullopt));
    // The failed download ends as a normal result, since the share step catches the error and
    // shows it. A caller therefore learns of it through the snack bar and not through an
    // exception.
    EXPECT_EQ(result.index(), 1u) << "never fails towards the caller";
    EXPECT_EQ(qm::SnackBar::currentText(&screen), QStringLiteral("No se pudo descargar el archivo (404)"));
    EXPECT_TRUE(desktop.shared.isEmpty());

    // The desktop still refuses to open files, but sharing does not ask it to, so this succeeds
    // with the file that could not be opened above.
    qm::test::waitSettled(qm::shareMedia(&screen, app.client(), pdf, QStringLiteral("1"), QStringLiteral("application/pdf")));
    ASSERT_EQ(desktop.shared.size(), 1);
    // The anchor has the size of the whole widget passed in, here 400 by 300.
    EXPECT_EQ(desktop.anchors.first().size(), screen.size());
}

} // namespace
