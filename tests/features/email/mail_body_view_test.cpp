/*
 * Checks what a mail body may fetch, show and open, and how the picture cache answers repeated
 * requests. The view takes its fetcher and link opener as callbacks, which the tests replace with
 * recorders; they are set before showHtml(), because laying out the HTML is what asks for
 * pictures. HTML goes in either raw, to test the view alone, or through safeEmailHtml() first. The
 * cache test uses no view: it talks to a loopback HTTP server and counts the requests that arrive
 * there.
 */
#include "core/api_client.h"
#include "core/models/email_text.h"
#include "features/email/state/remote_images.h"
#include "shared/media/picture_decoder.h"
#include "features/email/mail_html.h"
#include "features/email/widgets/mail_body_view.h"
#include "features/email/widgets/mail_palette.h"
#include "shared/widgets/app_dialog.h"

#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolTip>

using namespace qm;

namespace {

// The images the document ended up with: how many image fragments have a
// loaded picture.
int loadedImages(MailBodyView& view)
{
    int n = 0;
    // Goes through the text block by block and, within each, fragment by fragment; a picture is a
    // fragment with an image format, whose name is its address.
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QVariant r = view.document()->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
            // A picture that was refused or could not be decoded gives either no resource or a
            // null image, and neither is counted.
            if (r.isValid() && !r.value<QImage>().isNull())
                ++n;
        }
    return n;
}

} // namespace

TEST(MailBodyView, HostileMailFetchesNothingAndRunsNothing)
{
    // A second net besides the fetcher: every remote address in the mail points at this server, so
    // a request that went round the fetcher would still be recorded.
    test::LoopbackHttpServer recorder;
    const QString base = recorder.url().toString();
    const QString hostile = QStringLiteral(
        "<link rel=stylesheet href=\"%1/style.css\"><style>@import url(%1/import.css); p{background:url(%1/bg.png)}</style>"
        "<p style=\"background-image:url(%1/inline.png)\">Hola <a href=\"javascript:fetch('%1/js')\">clic</a></p>"
        "<img src=\"%1/pixel.gif\"><img src=\"file:///etc/hostname\"><img src=\"relative.png\">"
        "<table background=\"%1/table.png\"><tr><td>x</td></tr></table>"
        "<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\">"
        "<script>new Image().src='%1/script'</script>"
        // An SVG picture that would paint a local file: never decoded.
        "<img src=\"data:image/svg+xml;base64,%2\">")
        .arg(base, QString::fromLatin1(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                                                  "<image href=\"file:///etc/hostname\" width=\"20\" height=\"20\"/>"
                                                  "<rect width=\"20\" height=\"20\"/></svg>")
                                           .toBase64()));

    int fetches = 0;
    MailBodyView view;
    // Counts calls and never answers them; with remote images switched off there must be no call
    // at all.
    view.setImageFetcher([&](const QUrl&, std::function<void(QByteArray)>) { ++fetches; });
    QList<QUrl> opened;
    view.setLinkOpener([&](const QUrl& url) { opened << url; });
    view.resize(600, 400);
    // The raw HTML straight into the renderer (the second wall alone), then
    // the cleaned one as the tile shows it.
    view.showHtml(hostile, mail::ink(), false);
    view.show();
    // A fixed wait gives unwanted requests time to arrive, because their absence is what is
    // tested.
    QTest::qWait(300);
    // Replaces the document, so the count of loaded pictures below concerns the cleaned HTML,
    // while the recorder and the fetch counter cover both passes.
    view.showHtml(safeEmailHtml(hostile), mail::ink(), false);
    QTest::qWait(300);

    EXPECT_TRUE(recorder.requests().isEmpty()) << "nothing reaches the network";
    EXPECT_EQ(fetches, 0) << "remote images wait until they are allowed";
    EXPECT_EQ(loadedImages(view), 1) << "the PNG data: image renders, the SVG one does not";

    // The link signal is emitted by hand, which tests the view's decision without a mouse. The
    // javascript and file links are refused, making two; the https and mailto links reach the
    // opener in the order they were clicked.
    QSignalSpy refused(&view, &MailBodyView::refusedLink);
    emit view.anchorClicked(QUrl(QStringLiteral("javascript:fetch('x')")));
    emit view.anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit view.anchorClicked(QUrl(QStringLiteral("https://acme.test/ok")));
    emit view.anchorClicked(QUrl(QStringLiteral("mailto:ana@acme.test")));
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://acme.test/ok"), QUrl("mailto:ana@acme.test")}));
}

TEST(MailBodyView, RemoteImagesLoadOnlyWhenAllowedAndLoadable)
{
    // This setting is shared by the whole process. It has to be changed before the HTML is shown,
    // and the default is put back at the end for later tests.
    setMailImagePlaceholderHost("inline.placeholder.test");
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    QList<QUrl> asked;
    MailBodyView view;
    // Answers before the call returns, so the view must cope with a picture that is delivered
    // while it is still asking for it.
    view.setImageFetcher([&](const QUrl& url, std::function<void(QByteArray)> done) {
        asked << url;
        done(png);
    });
    view.resize(600, 400);
    const QString html = QStringLiteral("<img src=\"https://cdn.test/a.png\" alt=\"a\">"
                                        "<img src=\"https://inline.placeholder.test/b.png\" alt=\"b\">");
    view.showHtml(html, mail::ink(), true);
    view.show();
    QTest::qWait(100);
    EXPECT_EQ(asked, QList<QUrl>{QUrl("https://cdn.test/a.png")}) << "the placeholder host is never fetched";
    // Two pictures are in the HTML, but only the one from cdn.test was fetched and so has an
    // image.
    EXPECT_EQ(loadedImages(view), 1);
    setMailImagePlaceholderHost(kDefaultMailImagePlaceholderHost);
}

// A link shows its target on hover; one whose text is an address on another
// host asks before it opens, and opens only when the user confirms.
TEST(MailBodyView, DeceptiveLinksAskBeforeOpening)
{
    QList<QUrl> opened;
    // A real window is needed here: the mouse events need positions on a visible view, and the
    // question appears as a dialog among the window's children.
    QWidget window;
    window.resize(700, 400);
    auto* view = new MailBodyView(&window);
    view->setLinkOpener([&](const QUrl& url) { opened << url; });
    view->resize(680, 380);
    view->showHtml(QStringLiteral("<p><a href=\"https://evil.test/login\">https://bank.test/login</a></p>"
                                  "<p><a href=\"https://acme.test/x\">Ver propuesta</a></p>"),
                   mail::ink(), false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Gives the middle of the cursor two characters into the text, in viewport coordinates. The
    // first link is 23 characters long and a line break follows, so Ver propuesta starts at 24 and
    // the cursor goes to 26. The text must occur in the document, since a failed search would
    // still yield a position.
    const auto pointAt = [&](const QString& text) {
        QTextCursor c(view->document());
        c.setPosition(view->document()->toPlainText().indexOf(text) + 2);
        return view->cursorRect(c).center();
    };

    // Mouse events go to the viewport, the child widget of a text browser that receives them.
    QTest::mouseMove(view->viewport(), pointAt(QStringLiteral("https://bank")));
    QTest::qWait(50);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("https://evil.test/login")) << "the real target shows on hover";

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(QStringLiteral("https://bank")));
    QTest::qWait(50);
    EXPECT_TRUE(opened.isEmpty()) << "not opened before the user answers";
    // The click has already returned while the dialog is still open, so the test can find it and
    // answer it from here.
    auto* ask = window.findChild<ui::AppDialog*>();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(ask->isVisible());
    ask->accept();
    QTest::qWait(20);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://evil.test/login")});

    // Emptied so that the next check sees only what the second link opens.
    opened.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(QStringLiteral("Ver propuesta")));
    QTest::qWait(50);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://acme.test/x")}) << "a link of words opens at once";
}

// A hostile mail opened with images allowed asks for its plain pictures
// only: nothing hidden in raw-text elements, styles, SVG or the placeholder
// host reaches the network.
TEST(MailBodyView, AllowedImagesFetchOnlyThePlainPictures)
{
    // The fetcher notes each address and never delivers a picture, as only the requests matter
    // here.
    QList<QUrl> asked;
    MailBodyView view;
    view.setImageFetcher([&](const QUrl& url, std::function<void(QByteArray)>) { asked << url; });
    view.resize(600, 400);
    // The plain picture comes first and must be asked for, which proves that fetching works at
    // all. The plaintext element comes last because in HTML it turns everything after it into
    // text.
    const QString hostile = QStringLiteral(
        "<img src=\"https://cdn.test/plain.png\" alt=\"plain\">"
        "<xmp><img src=\"https://evil.test/xmp.png\"></xmp><noscript><img src=\"https://evil.test/noscript.png\"></noscript>"
        "<noembed><img src=\"https://evil.test/noembed.png\"></noembed><template><img src=\"https://evil.test/t.png\"></template>"
        "<p style=\"background:u\\rl(https://evil.test/escaped.png)\">a</p>"
        "<p style=\"background-image:u/**/rl(https://evil.test/comment.png)\">b</p>"
        "<svg><image href=\"https://evil.test/svg.png\"/></svg><math><mtext><table><mglyph><style>"
        "<img src=\"https://evil.test/math.png\"></style></mglyph></table></mtext></math>"
        "<img src=\"https://%1/inline/cid-1\" alt=\"firma\">"
        "<plaintext><img src=\"https://evil.test/plaintext.png\">")
                                .arg(QString::fromLatin1(kDefaultMailImagePlaceholderHost));
    // Images are allowed in both calls, so an address missing from the list was dropped for where
    // it stood in the mail.
    view.showHtml(safeEmailHtml(hostile, true), mail::ink(), true);
    view.show();
    QTest::qWait(100);
    EXPECT_EQ(asked, QList<QUrl>{QUrl("https://cdn.test/plain.png")});
}

// The thread's picture cache: one request per address while it is kept, the
// waiting callers all answered, failures not kept, the budget enforced.
TEST(RemoteImageCache, FetchesEachAddressOnceAndKeepsNoFailure)
{
    test::LoopbackHttpServer pictures;
    // Three kinds of answer: a 404, a 200 whose type is not a picture, and pictures of 60 bytes
    // plus the length of their path, which makes 69 for /logo.png and 70 for /other.png.
    pictures.setHandler([](const test::LoopbackHttpServer::Request& r) {
        if (r.path() == "/missing.png")
            return test::LoopbackHttpServer::Answer::json(404, "");
        auto a = test::LoopbackHttpServer::Answer::json(200, QByteArray(60, 'x') + r.path());
        return a.withHeader("Content-Type", r.path() == "/page.png" ? "text/html" : "image/png");
    });
    ApiClientOptions options;
    options.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:9")); // the workspace server lives elsewhere
    ApiClient client(options);
    // The budget is 120 bytes: either picture fits alone, but not both together.
    const auto cache = RemoteImageCache::create(&client, 120);
    // Counts since the server started, so the expected numbers below add up over the whole test.
    const auto count = [&](const QByteArray& path) {
        return std::count_if(pictures.requests().cbegin(), pictures.requests().cend(),
                             [&](const auto& r) { return r.path() == path; });
    };
    // The result has three states: no value while waiting, an empty array for a failure, and bytes
    // for a picture. It is shared with the callback, so it stays valid however late the answer
    // comes.
    const auto ask = [&](const QString& path) {
        auto got = std::make_shared<std::optional<QByteArray>>();
        cache->fetch(pictures.url().toString() + path, [got](QByteArray b) { *got = b; });
        return got;
    };

    const auto first = ask(QStringLiteral("/logo.png"));
    // Asked before the event loop has run, so the first request is still under way; both callers
    // must be answered from that one.
    const auto second = ask(QStringLiteral("/logo.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *first && *second; }, 5000));
    EXPECT_TRUE((*first)->endsWith("/logo.png"));
    EXPECT_EQ(**first, **second);
    const auto third = ask(QStringLiteral("/logo.png"));
    // Checked without waiting: a kept picture has to be delivered inside fetch() itself.
    ASSERT_TRUE(*third) << "a kept picture is answered at once";
    EXPECT_EQ(count("/logo.png"), 1);
    EXPECT_EQ(pictures.requests().first().header("accept"), QByteArray(pictureAccept)) << "not the API's JSON";

    for (const char* failing : {"/missing.png", "/page.png"}) {
        const auto a = ask(QString::fromLatin1(failing));
        // Tests only that an answer came. Whether it was a failure is decided by the emptiness of
        // the bytes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(*a); }, 5000));
        EXPECT_TRUE((*a)->isEmpty()) << failing;
        const auto b = ask(QString::fromLatin1(failing));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(*b); }, 5000));
        // One request for each of the two calls; a remembered failure would leave the count at 1.
        EXPECT_EQ(count(failing), 2) << failing << ": a failure is tried again";
    }

    // A second picture goes over the 120-byte budget: the oldest is dropped.
    const auto other = ask(QStringLiteral("/other.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(*other); }, 5000));
    // Together the pictures would take 69 + 70 = 139 bytes. Without /logo.png, 70 remain, which is
    // within the budget.
    EXPECT_LE(cache->keptBytes(), 120);
    const auto again = ask(QStringLiteral("/logo.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(*again); }, 5000));
    // It was fetched once at the start and has to be fetched again now, which shows that it was
    // the one dropped.
    EXPECT_EQ(count("/logo.png"), 2);
}
