// The proposals page: the web engine's view signed in as the user, a link to
// another host sent to the browser, and the error state without the engine.
#include "features/boards/screens/propuestas_screen.h"
#include "framework/state/provider_scope.h"
#include "shared/media/html_links.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"

#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#if defined(QM_HAVE_WEBVIEW)
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

using namespace qm;
using namespace qm::boards;

namespace {

// Both 0 and 100 give an indeterminate bar with value 0; from 1 to 99 the percentage is shown as
// it is.
TEST(Propuestas, TheBarIsDeterminateOnlyBetweenTheEnds)
{
    struct Case {
        int percent;
        bool determinate;
        int value;
    };
    for (const Case& c : {Case{0, false, 0}, Case{1, true, 1}, Case{40, true, 40}, Case{99, true, 99},
                          Case{100, false, 0}}) {
        const ProgressLook look = progressLook(c.percent);
        EXPECT_EQ(look.determinate, c.determinate) << c.percent;
        EXPECT_EQ(look.value, c.value) << c.percent;
    }
}

// The page is opened by each test and not in SetUp, because one of them must first change the
// environment the page starts in.
class PropuestasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(1000, 800);
        // Takes the place of the real browser: it records each address and reports what launches
        // says. The function captures this fixture, so it must not stay installed after the test.
        setHtmlUrlLauncher([this](const QUrl& url) {
            opened << url.toString();
            return launches;
        });
    }
    // The launcher and the environment variable belong to the whole process and would carry over
    // into later tests. The widgets in scope go before the app whose container they use.
    void TearDown() override
    {
        setHtmlUrlLauncher({});
        qunsetenv("QM_WEBVIEW_MODULE");
        scope.reset();
        app.reset();
    }
    PropuestasScreen* open()
    {
        auto* screen = new PropuestasScreen(QStringLiteral("b1"));
        scope->setChild(screen);
        scope->show();
        return screen;
    }

    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    QStringList opened;
    // What the fake browser answers; false plays one that could not be opened.
    bool launches = true;
};

TEST_F(PropuestasTest, WithoutTheWebEngineTheErrorShowsAndTheBrowserStillOpens)
{
    // Set before the page exists and pointing to no file, so loading the engine's module must fail
    // even in a build that has it.
    qputenv("QM_WEBVIEW_MODULE", "/nonexistent/webview.so");
    PropuestasScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->error().has_value(); }, 5000));
    // Only the first line is compared; the detail after the line break is left open.
    EXPECT_TRUE(screen->error()->startsWith(QStringLiteral("No se pudo abrir el cotizador.\n")))
        << screen->error()->toStdString();
    EXPECT_EQ(screen->frame()->currentBody(), screen->frame()->errorView());
    EXPECT_FALSE(screen->progressBar()->isVisibleTo(screen));
    EXPECT_EQ(screen->reloadButton()->toolTip(), "Recargar");
    // The reload keeps the error (there is no view to load into).
    screen->reloadButton()->click();
    EXPECT_TRUE(screen->error().has_value());

    screen->browserButton()->click();
    // The launcher may be called after the click returns, so the test waits for the recorded
    // address.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened.first(), proposalsSiteUrl().toString());
    // The installed launcher reads this field at each call, so the next click fails without a new
    // launcher.
    launches = false;
    screen->browserButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "No se pudo abrir el navegador"; }, 2000));
}

#if defined(QM_HAVE_WEBVIEW)
// The page hands its text to a callback, so the function waits for that. After five seconds
// without an answer the test is marked failed and the text is empty.
QString plainText(QWebEnginePage* page)
{
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    return text;
}

// What a piece of script gives, waited for.
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    // The value of the script's last expression comes back through the callback.
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000)) << script.toStdString();
    return result;
}

// A real click of the user on the element with that id.
void clickElement(QWebEngineView* view, const QString& id)
{
    // The rectangle is relative to the visible part of the page, so scrolling is already accounted
    // for. The point is its centre: left 10 and width 40 give 30. Page and widget coordinates
    // agree as long as the zoom is 1.
    const QVariantList box =
        evaluate(view->page(), QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                                              " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                   .arg(id))
            .toList();
    // If the element is missing the script throws and the list is empty, so this stops before the
    // indexing below. It leaves only this function; the caller notices because no address arrives.
    ASSERT_EQ(box.size(), 2);
    // The web view takes its mouse input in an inner widget, which it names as its focus proxy. A
    // click sent to the view itself would not reach the page.
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
}

TEST_F(PropuestasTest, ThePageOpensSignedInAndStaysOnTheServer)
{
    PropuestasScreen* screen = open();
    // Ends on either outcome, so an error is reported at once and not after the full minute that
    // starting the engine is allowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading() || screen->error(); }, 60000));
    ASSERT_FALSE(screen->error()) << screen->error()->toStdString();
    auto* view = qobject_cast<QWebEngineView*>(screen->webView());
    ASSERT_TRUE(view);
    EXPECT_EQ(screen->frame()->currentBody(), screen->frame()->content());
    EXPECT_FALSE(screen->progressBar()->isVisibleTo(screen));
    // The session's cookie reached the page: it greets the signed-in user.
    EXPECT_TRUE(plainText(view->page()).contains(QStringLiteral("Comercial: Ana"))) << plainText(view->page()).toStdString();
    // Kept to show at the end that no navigation replaced the page.
    const QUrl before = view->url();
    // A mark that a reload would wipe out, so finding it later proves the document is still the
    // same one.
    evaluate(view->page(), QStringLiteral("document.getElementById('nota').value = 'dos sedes'"));

    // Page script alone opens nothing outside, however often it tries, and
    // the refused navigations leave the page as it was, without an error.
    evaluate(view->page(), QStringLiteral("document.getElementById('other').click();"
                                          "for (let i = 0; i < 20; i++) { window.open('https://example.org/w' + i);"
                                          " location.href = 'https://example.org/p' + i; }"
                                          "document.title = 'intentado';"));
    // The script sets the title last, so once it shows, the click and all forty attempts of the
    // loop have been made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->title() == QStringLiteral("intentado"); }, 10000));

    // A click of the user on a link to another host, and on one that asks
    // for a new window: each goes to the browser once.
    const struct {
        const char* id;
        const char* address;
    } links[] = {{"other", "https://example.org/catalogo"}, {"window", "https://example.org/ventana"}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.id);
        // Compared with the size after the click, so an address recorded earlier cannot pass for
        // this one.
        const qsizetype seen = opened.size();
        clickElement(view, QString::fromLatin1(link.id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() > seen; }, 10000)) << opened.join(' ').toStdString();
        EXPECT_EQ(opened.last(), QString::fromLatin1(link.address));
    }
    // The whole list is compared: two clicks, two addresses. One more entry would mean that a
    // scripted attempt got out or that a click was sent twice.
    EXPECT_EQ(opened, (QStringList{"https://example.org/catalogo", "https://example.org/ventana"}));
    EXPECT_EQ(view->url(), before);
    EXPECT_FALSE(screen->error()) << screen->error()->toStdString();
    EXPECT_EQ(screen->frame()->currentBody(), screen->frame()->content());
    // What the user typed is still there.
    EXPECT_EQ(evaluate(view->page(), QStringLiteral("document.getElementById('nota').value")).toString(),
              QStringLiteral("dos sedes"));
}
#endif

} // namespace
