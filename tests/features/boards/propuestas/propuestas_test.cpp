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

class PropuestasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(1000, 800);
        setHtmlUrlLauncher([this](const QUrl& url) {
            opened << url.toString();
            return launches;
        });
    }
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
    bool launches = true;
};

TEST_F(PropuestasTest, WithoutTheWebEngineTheErrorShowsAndTheBrowserStillOpens)
{
    qputenv("QM_WEBVIEW_MODULE", "/nonexistent/webview.so");
    PropuestasScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->error().has_value(); }, 5000));
    EXPECT_TRUE(screen->error()->startsWith(QStringLiteral("No se pudo abrir el cotizador.\n")))
        << screen->error()->toStdString();
    EXPECT_EQ(screen->frame()->currentBody(), screen->frame()->errorView());
    EXPECT_FALSE(screen->progressBar()->isVisibleTo(screen));
    EXPECT_EQ(screen->reloadButton()->toolTip(), "Recargar");
    // The reload keeps the error (there is no view to load into).
    screen->reloadButton()->click();
    EXPECT_TRUE(screen->error().has_value());

    screen->browserButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened.first(), proposalsSiteUrl().toString());
    launches = false;
    screen->browserButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "No se pudo abrir el navegador"; }, 2000));
}

#if defined(QM_HAVE_WEBVIEW)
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

TEST_F(PropuestasTest, ThePageOpensSignedInAndStaysOnTheServer)
{
    PropuestasScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading() || screen->error(); }, 60000));
    ASSERT_FALSE(screen->error()) << screen->error()->toStdString();
    auto* view = qobject_cast<QWebEngineView*>(screen->webView());
    ASSERT_TRUE(view);
    EXPECT_EQ(screen->frame()->currentBody(), screen->frame()->content());
    EXPECT_FALSE(screen->progressBar()->isVisibleTo(screen));
    // The session's cookie reached the page: it greets the signed-in user.
    EXPECT_TRUE(plainText(view->page()).contains(QStringLiteral("Comercial: Ana"))) << plainText(view->page()).toStdString();

    // A link to another host goes to the browser; the view stays where it is.
    const QUrl before = view->url();
    view->page()->runJavaScript(QStringLiteral("document.getElementById('other').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened.first(), QStringLiteral("https://example.org/catalogo"));
    EXPECT_EQ(view->url(), before);
}
#endif

} // namespace
