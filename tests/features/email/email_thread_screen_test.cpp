/*
 * Drives the e-mail thread screen, its message tiles, the label sheet and the pager against a demo
 * server, checking what the widgets show and which requests go out. Usually open() puts a new
 * screen in a new scope over the app's container, loaded() runs the event loop until the thread
 * arrives, and only then does a test read the thread. Actions such as a star or an expansion
 * redraw the tiles, so tests look a tile up again by its object name, which carries the message
 * id. Tests of the router, the pager and a lone tile build their own surroundings instead.
 */
#include "features/email/screens/email_thread_screen.h"
#include "features/email/screens/label_sheet.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/attachment_card.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_body_view.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/message_tile.h"

#include "email_routes_fixture.h"
#include "support/demo_app.h"
#include "support/demo_server.h"

#include "core/router/router_provider.h"
#include "framework/routing/router.h"
#include "framework/routing/router_view.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/theme/theme_controller.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/snack_bar.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qm;

namespace {

// GoogleTest builds a new fixture object for each test, so the server, the app and both pointers
// start afresh. A test that needs provider overrides calls app.makeContainer() again before
// open(), because open() reads app.container() at that moment.
class EmailThreadScreenTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, while TearDown still runs; scope is
    // null at that point, which its delete accepts.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(app.signedIn());
        app.makeContainer();
    }
    // Runs before the members are destroyed, so the widgets go while app and its container still
    // exist.
    void TearDown() override { delete scope; }

    // May be called again within one test, as for the bounced thread below. Each call deletes the
    // earlier scope, so pointers to the previous screen, its tiles or its cards must not be used
    // afterwards. The thread is not loaded yet on return: follow with loaded().
    EmailThreadScreen* open(const QString& id)
    {
        delete scope;
        scope = new state::ProviderScope(&app.container());
        screen = new EmailThreadScreen(id);
        // Under the mail theme, as the route shows it.
        scope->setChild(new mail::MailView(screen));
        scope->resize(900, 700);
        scope->show();
        return screen;
    }
    // Needs open() first, since it reads screen on every poll. It returns as soon as the thread
    // has a value, or false after 10 seconds, hence the ASSERT around its calls. A thread that
    // does not exist would only run into that limit.
    bool loaded()
    {
        return QTest::qWaitFor([&] { return screen->thread().has_value(); }, 10000);
    }
    // Counts what is drawn, not what the thread holds: the folded thread of six messages below
    // gives three tiles at first.
    QList<MessageTile*> tiles() const { return screen->findChildren<MessageTile*>(); }
    QToolButton* starButton() const { return screen->findChild<QToolButton*>(QStringLiteral("star")); }

    // Must stay above app, whose initialiser takes it: members are built in the order declared and
    // destroyed in reverse, so the server outlives its client.
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    // Owned by the fixture through a raw pointer. Code that replaces it deletes the old scope
    // first, and TearDown deletes the last one; it stays null in a test that shows no screen
    // through it.
    state::ProviderScope* scope = nullptr;
    // Does not own the screen. It is valid only while the scope holding that screen lives; the
    // composer and pager tests set it themselves.
    EmailThreadScreen* screen = nullptr;
};

} // namespace

TEST_F(EmailThreadScreenTest, ShowsTheThreadSafelyWithItsDeliveryStateAndAttachments)
{
    open("th-propuesta");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("subject"))->text(), "Propuesta comercial 2025");
    ASSERT_EQ(tiles().size(), 3) << "four or fewer messages all show";
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("imagesBanner"))) << "the hostile mail has remote images";
    // The first message (with the hostile HTML) is collapsed; open it.
    MessageTile* first = screen->findChild<MessageTile*>(QStringLiteral("msg-") + screen->thread()->messages[0].id);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->body());
    screen->toggleExpanded(screen->thread()->messages[0].id);
    // Lets the redraw happen before the tile is looked up again; the pointer from before the
    // toggle is not used any more.
    QTest::qWait(50);
    first = screen->findChild<MessageTile*>(QStringLiteral("msg-") + screen->thread()->messages[0].id);
    ASSERT_TRUE(first && first->body());
    // This is the parsed document written back as HTML, so the checks see what the renderer kept
    // rather than the source of the mail.
    const QString html = first->body()->toHtml();
    EXPECT_FALSE(html.contains("evil.example")) << "script and form are gone";
    EXPECT_FALSE(html.contains("javascript:"));
    EXPECT_TRUE(html.contains("[Logo Cliente]")) << "a blocked image shows its alternative text";
    // The prefix matches both http and https. Other schemes may appear among the requests, since
    // those do not make the mail ask a web server for a picture.
    for (const QUrl& u : first->body()->requested())
        EXPECT_FALSE(u.scheme().startsWith("http")) << u.toString().toStdString();
    // The checks below rely on the order of the cards: the picture comes first, the PDF second.
    const auto cards = first->findChildren<AttachmentCard*>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cards[0]->hasPreview(); }, 5000)) << "the PNG previews";
    EXPECT_FALSE(cards[1]->hasPreview()) << "the PDF keeps its glyph";
    EXPECT_EQ(first->menuLabels(), (QStringList{"Responder", "Reenviar", "Destacar", "Marcar como no leído desde aquí"}))
        << "one other participant: no reply all";

    // The bounced recipient offers "Quitar bloqueo".
    open("th-rebote");
    ASSERT_TRUE(loaded());
    // The button is found by its visible text. If nothing matches, the pointer stays null and the
    // ASSERT stops the test before the click.
    QPushButton* unblock = nullptr;
    for (auto* b : screen->findChildren<QPushButton*>())
        if (b->text() == "Quitar bloqueo")
            unblock = b;
    ASSERT_TRUE(unblock);
    unblock->click();
    // The text is polled because the message appears only some time after the click; on a timeout
    // the failure prints what the bar showed instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "Listo: rebota@noexiste.test ya no está bloqueada."; }, 5000))
        << SnackBar::currentText(screen).toStdString();
}

// A hostile mail with every known way around the cleaner, opened with its
// images shown, asks for its one plain picture and nothing else.
TEST_F(EmailThreadScreenTest, AHostileMailWithImagesShownAsksOnlyForItsPlainPicture)
{
    open("th-premio");
    ASSERT_TRUE(loaded());
    // Shows that pictures were held back before showImages(), so the requests collected below come
    // from allowing them.
    ASSERT_TRUE(screen->findChild<QWidget*>(QStringLiteral("imagesBanner")));
    screen->showImages();
    // A fixed wait, because the test also proves an absence: no event announces that nothing more
    // will be asked for.
    QTest::qWait(100);
    const auto tilesShown = tiles();
    ASSERT_EQ(tilesShown.size(), 1);
    MailBodyView* body = tilesShown.first()->body();
    ASSERT_TRUE(body);
    // Gathers the web addresses only, repeats included. The comparison below is of whole lists, so
    // a second request for the same picture would fail as well as one for another address.
    QStringList asked;
    for (const QUrl& u : body->requested())
        if (u.scheme().startsWith(QLatin1String("http")))
            asked << u.toString();
    EXPECT_EQ(asked, QStringList{QStringLiteral("https://sorteo.example/banner.png")});
    const QString html = body->toHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("tracker.example")));
    EXPECT_TRUE(html.contains(QStringLiteral("[Sello]"))) << "the placeholder host's picture stays its text";
}

// Waits for the empty-state widget rather than loaded(), as no thread value will arrive. Asking
// again cannot bring back a thread that does not exist, so the retry widget must be absent.
TEST_F(EmailThreadScreenTest, AMissingThreadSaysSoWithoutRetry)
{
    open("no-existe");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<mail::EmptyFolder*>() != nullptr; }, 10000));
    EXPECT_EQ(screen->findChild<mail::EmptyFolder*>()->text(), "Correo no encontrado.");
    EXPECT_FALSE(screen->findChild<ErrorRetry*>());
}

// The thread starts starred, and star() is called twice. The first call meets a forced 500 and
// must roll back to starred; the second goes through and must stay unstarred even after the
// provider has reloaded.
TEST_F(EmailThreadScreenTest, StarOverridesAndEveryFailureRestoresIt)
{
    open("th-reunion");
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(screen->effectiveStarred());
    // Has to be in place before star(), whose request it answers. It must not catch the second
    // star() too, or that override would be rolled back as well.
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/unstar.json", 500));
    screen->star();
    // Read with no turn of the event loop since star(), so the change cannot have waited for the
    // server's answer.
    EXPECT_FALSE(screen->effectiveStarred()) << "at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->effectiveStarred(); }, 5000)) << "a 500 restores it too";
    EXPECT_EQ(SnackBar::currentText(screen), "No se pudo cambiar la estrella.") << "a 500 is no refusal: the screen's own text";

    screen->star();
    // The provider may also be idle because a reload has not begun yet, so the fixed wait after
    // this gives a late one time to start and finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.container().read(emailThreadProvider(QStringLiteral("th-reunion"))).isLoading(); }, 5000));
    QTest::qWait(200);
    EXPECT_FALSE(screen->effectiveStarred()) << "the override wins over the reload";
    EXPECT_EQ(starButton()->toolTip(), "No destacado");
}

// The screen announces the archive before the server has answered, then replaces that message once
// the refusal arrives. The first text is therefore read at once, and the second is waited for.
TEST_F(EmailThreadScreenTest, ARefusedArchiveIsReportedAndTheThreadStays)
{
    open("th-reunion");
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/archive.json", 500));
    screen->archive();
    EXPECT_EQ(SnackBar::currentText(screen), "Conversación archivada");
    ASSERT_NE(SnackBar::current(screen), nullptr);
    EXPECT_TRUE(SnackBar::current(screen)->actionButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "No se pudo archivar."; }, 5000));
    // The thread can be without a value for a moment while it reloads, so its presence is tested
    // before archived() is read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->thread() && !screen->thread()->archived(); }, 5000));
}

TEST_F(EmailThreadScreenTest, LabelsAreChosenAsSetsAndCreatedOnTheSpot)
{
    open("th-propuesta");
    ASSERT_TRUE(loaded());
    // A second scope over the same container: the sheet stands outside the screen's widgets yet
    // shares its providers. As a local it goes at the end of the test, before the fixture's
    // container.
    state::ProviderScope holder(&app.container());
    auto* sheetWidget = new LabelSheet(*screen->thread());
    holder.setChild(sheetWidget);
    LabelSheet& sheet = *sheetWidget;
    EXPECT_EQ(sheet.checked(), QStringList{"lbl-clientes"});
    EXPECT_EQ(sheet.findChildren<QCheckBox*>().size(), 3);

    // Three spaces count as no name. Since busy() is read straight after create(), false means
    // that no creation was started.
    sheet.nameField()->setText("   ");
    sheet.create();
    EXPECT_FALSE(sheet.busy()) << "a blank name creates nothing";
    sheet.nameField()->setText("Proveedores");
    sheet.create();
    EXPECT_TRUE(sheet.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.busy(); }, 5000));
    // Three labels and the new one make four; the one checked at the start and the new one make
    // two.
    EXPECT_EQ(sheet.labels().size(), 4);
    EXPECT_EQ(sheet.checked().size(), 2) << "a created label is checked at once";
    EXPECT_TRUE(sheet.nameField()->text().isEmpty());

    // Counts are compared with this starting value, so requests made earlier do not matter.
    // Creating a label in the sheet has not applied it to the thread, so lbl-clientes alone is
    // still the thread's set.
    const int before = app.requestsTo("POST", "/email/threads/th-propuesta/labels.json");
    screen->applyLabels({"lbl-clientes"});
    QTest::qWait(100);
    EXPECT_EQ(app.requestsTo("POST", "/email/threads/th-propuesta/labels.json"), before) << "the same set sends nothing";
    // An empty set is a real change here, one label to none, so exactly one request goes out and
    // the reloaded thread has no labels.
    screen->applyLabels({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.requestsTo("POST", "/email/threads/th-propuesta/labels.json") == before + 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->thread() && screen->thread()->labelIds.isEmpty(); }, 5000));
}

// What the user set on the screen survives the screen drawing itself again:
// an open details box stays open through a star and a reload, and a switch
// of the app's brightness redraws every mail colour at once.
TEST_F(EmailThreadScreenTest, DetailsStayOpenAndABrightnessSwitchRedrawsTheReader)
{
    open("th-propuesta");
    ASSERT_TRUE(loaded());
    // Copied rather than read again later, because the star and the reload replace the thread
    // value it comes from.
    const QString lastId = screen->thread()->messages.last().id;
    // Searches afresh on every call, so each check sees the tile now on screen and not one from
    // before a redraw.
    const auto lastTile = [&] { return screen->findChild<MessageTile*>(QStringLiteral("msg-") + lastId); };
    ASSERT_TRUE(lastTile());
    lastTile()->toggleDetails();
    ASSERT_TRUE(lastTile()->detailsOpen());
    screen->star();
    QTest::qWait(50);
    ASSERT_TRUE(lastTile());
    EXPECT_TRUE(lastTile()->detailsOpen()) << "a star redraws the tiles but keeps the details open";
    EXPECT_TRUE(lastTile()->findChild<QWidget*>(QStringLiteral("details")));
    screen->toggleExpanded(screen->thread()->messages.first().id);
    QTest::qWait(50);
    EXPECT_TRUE(lastTile()->detailsOpen()) << "opening another message keeps them open too";
    // The other direction: a details box the user closed must not be reopened by the next redraw.
    lastTile()->toggleDetails();
    screen->star();
    QTest::qWait(50);
    EXPECT_FALSE(lastTile()->detailsOpen()) << "closed stays closed";

    // Gives the colour as alpha, red, green, blue: 0xFF1F1F1F is an opaque dark grey. Without a
    // subject label it gives 0, which equals neither ink, so a poll in the middle of a redraw
    // simply goes on.
    const auto subjectInk = [&] {
        auto* subject = screen->findChild<QLabel*>(QStringLiteral("subject"));
        return subject ? subject->palette().color(QPalette::WindowText).rgba() : 0u;
    };
    EXPECT_EQ(subjectInk(), 0xFF1F1F1Fu);
    // The style sheet and palette belong to the whole application and outlive this test, so they
    // are saved here and put back at the end for the tests that follow.
    const QString sheetBefore = qApp->styleSheet();
    const QPalette paletteBefore = QApplication::palette();
    {
        // The app switches its theme as it does at run time.
        theme::ThemeController controller;
        controller.setMode(AppThemeMode::dark);
        // The dark results are stored and judged only after the mode is light again, so the checks
        // run with the theme already on its way back.
        const bool turned = QTest::qWaitFor([&] { return subjectInk() == 0xFFE3E3E3u; }, 3000);
        const bool archiveInDark = screen->findChild<QToolButton*>(QStringLiteral("archive")) != nullptr;
        controller.setMode(AppThemeMode::light);
        EXPECT_TRUE(turned) << "the subject takes the dark ink, not the light one on a dark page";
        EXPECT_TRUE(archiveInDark);
        EXPECT_TRUE(QTest::qWaitFor([&] { return subjectInk() == 0xFF1F1F1Fu; }, 3000)) << "and back";
        EXPECT_TRUE(lastTile() && !lastTile()->detailsOpen());
    }
    // The controller is gone by now, its block having ended, so it can no longer change what is
    // restored here.
    theme::setCurrentTheme(theme::appTheme());
    QApplication::setPalette(paletteBefore);
    qApp->setStyleSheet(sheetBefore);
    EXPECT_FALSE(mail::dark());
}

// A server draft opens in the composer from a click on the card itself.
TEST_F(EmailThreadScreenTest, ADraftCardOpensTheComposer)
{
    // Replaces both the container and the fixture's scope, which is passed by reference, so
    // TearDown deletes the new scope as usual.
    test::EmailRoutes routes(app, scope);
    routing::Router& router = routes.router();
    routing::RouterView* view = routes.view();
    // The helper leaves the scope hidden, and the search below accepts only a visible screen.
    scope->show();
    router.push(QStringLiteral("/email/threads/th-borrador"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Cleared on every poll so that a match from an earlier one is not kept. The view may hold
        // several thread screens, which is why both the id and the visibility are checked.
        screen = nullptr;
        for (auto* s : view->findChildren<EmailThreadScreen*>())
            if (s->threadId() == "th-borrador" && s->isVisible())
                screen = s;
        return screen && screen->thread().has_value();
    }, 10000));
    QWidget* card = screen->findChild<QWidget*>(QStringLiteral("draft-dr-respuesta"));
    ASSERT_TRUE(card);
    QTest::qWait(50);
    // Without a position the click would land on the centre of the card. This one is a third of
    // the way across and 12 pixels down: x 200 on a card 600 wide.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 3, 12));
    EXPECT_TRUE(QTest::qWaitFor([&] { return router.location() == "/email/compose"; }, 3000)) << router.location().toStdString();
}

TEST_F(EmailThreadScreenTest, LabelRowsScrollAndTheButtonsStayInView)
{
    open("th-propuesta");
    ASSERT_TRUE(loaded());
    // A copy, so the forty labels added here reach the sheet without changing the screen's own
    // thread.
    EmailThread many = *screen->thread();
    for (int i = 0; i < 40; ++i) {
        EmailLabel l;
        l.id = QStringLiteral("lbl-%1").arg(i);
        l.name = QStringLiteral("Etiqueta %1").arg(i);
        // Not a colour name that Qt knows, so the rows also have to be drawn from a value they
        // cannot use as it is.
        l.color = QStringLiteral("purple-ish");
        many.labels << l;
    }
    LabelSheet* sheet = LabelSheet::open(screen, many, {});
    ASSERT_TRUE(sheet);
    QTest::qWait(50);
    auto* rows = sheet->findChild<QScrollArea*>(QStringLiteral("labelRows"));
    ASSERT_TRUE(rows);
    QPushButton* apply = nullptr;
    for (auto* b : sheet->findChildren<QPushButton*>())
        if (b->text() == "Aplicar")
            apply = b;
    ASSERT_TRUE(apply);
    // The button's rectangle in the coordinates of the window, which is 700 high. A button 40 high
    // at y 650 ends at 690 and passes; at y 670 it would end at 710 and fail.
    const QRect inWindow(apply->mapTo(scope, QPoint(0, 0)), apply->size());
    EXPECT_TRUE(scope->rect().contains(inWindow)) << "Aplicar stays on screen";
    EXPECT_GE(apply->height(), 40);
    // A scroll bar's maximum above 0 means that the content is taller than its viewport.
    EXPECT_GT(rows->verticalScrollBar()->maximum(), 0) << "the rows scroll instead";
    sheet->cancel();
}

// The keyboard reaches the pager from inside a message body (the body is a
// text browser, whose own Alt+arrows would swallow the paging), and a
// collapsed message opens with Enter.
TEST_F(EmailThreadScreenTest, AltArrowsPageFromInsideABodyAndEnterOpensACollapsedMessage)
{
    // Set before the pager is built, which takes its place from this list: th-propuesta is the
    // second of three, hence index 1.
    app.container().notifier(emailThreadOrderProvider).set({"th-reunion", "th-propuesta", "th-cotizacion"});
    delete scope;
    scope = new state::ProviderScope(&app.container());
    auto* pager = new EmailThreadPager(QStringLiteral("th-propuesta"));
    scope->setChild(new mail::MailView(pager));
    scope->resize(900, 700);
    scope->show();
    // Keyboard focus needs an active window, so the test waits for that before it gives the focus
    // to a message body.
    scope->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(scope));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pager->currentScreen() && pager->currentScreen()->thread().has_value(); }, 10000));
    EXPECT_EQ(pager->currentIndex(), 1);
    screen = pager->currentScreen();
    MessageTile* last = screen->findChild<MessageTile*>(QStringLiteral("msg-") + screen->thread()->messages.last().id);
    ASSERT_TRUE(last && last->body());
    last->body()->setFocus();
    QTest::keyClick(last->body(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(pager->currentIndex(), 2) << "Alt+Right from the body goes to the next thread";
    // Sent to the pager itself, as the body used above belongs to the page just left.
    QTest::keyClick(pager, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(pager->currentIndex(), 1);
    // The same object as before, so paging away and back did not rebuild the page, and screen may
    // still be used below.
    EXPECT_EQ(pager->currentScreen(), screen) << "the page kept its screen";

    const QString firstId = screen->thread()->messages.first().id;
    MessageTile* first = screen->findChild<MessageTile*>(QStringLiteral("msg-") + firstId);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->body());
    // A collapsed tile has no body to take keys, so the tile itself accepts focus by Tab and by
    // click.
    EXPECT_EQ(first->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(first, Qt::Key_Return);
    QTest::qWait(50);
    first = screen->findChild<MessageTile*>(QStringLiteral("msg-") + firstId);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->body()) << "Enter opened it";
    EXPECT_EQ(first->focusPolicy(), Qt::NoFocus) << "an open message leaves the keyboard to its body";
}

// A long thread folds behind a divider that opens from anywhere on its line.
TEST_F(EmailThreadScreenTest, TheFoldOpensFromAnywhereOnItsLine)
{
    // Six messages, m0 to m5, more than the four that are shown unfolded.
    boost::json::array messages;
    for (int i = 0; i < 6; ++i)
        messages.push_back(boost::json::object{{"id", "m" + std::to_string(i)},
                                               {"direction", "inbound"},
                                               {"from", "Laura Pérez <laura@cliente.test>"},
                                               {"from_name", "Laura Pérez"},
                                               {"from_email", "laura@cliente.test"},
                                               {"to", boost::json::array{"ventas@acme.test"}},
                                               {"body_text", "Mensaje " + std::to_string(i)},
                                               {"sent_at", "2025-01-05T14:05:00Z"}});
    boost::json::object address{{"id", "mb-ventas"}, {"address", "ventas@acme.test"}};
    const EmailThread longThread = EmailThread::fromJson(boost::json::object{
        {"id", "th-largo"}, {"subject", "Largo"}, {"state", "inbox"}, {"address", address}, {"messages", messages}});
    // The override supplies the thread for this id directly, so the server need not know it. It
    // has to come before open(), which takes the container as it is then.
    app.makeContainer({state::overrideWithValue(emailThreadProvider(QStringLiteral("th-largo")), longThread)});
    open("th-largo");
    ASSERT_TRUE(loaded());
    // Three of the six are drawn, and the divider's text counts the other three.
    EXPECT_EQ(tiles().size(), 3);
    QWidget* fold = screen->findChild<QWidget*>(QStringLiteral("moreDivider"));
    ASSERT_TRUE(fold);
    EXPECT_EQ(fold->toolTip(), "Mostrar 3 mensajes más");
    // Twelve pixels from the left edge, at half height, well away from the middle of the line.
    QTest::mouseClick(fold, Qt::LeftButton, {}, QPoint(12, fold->height() / 2));
    QTest::qWait(50);
    EXPECT_TRUE(screen->showAll()) << "the line's end opens the fold, not only its circle";
    EXPECT_EQ(tiles().size(), 6);
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("moreDivider")));
}

// A message to many people keeps its to-line on one line, cut to the tile's
// width, and the line opens the details without folding the message.
TEST_F(EmailThreadScreenTest, ALongRecipientListNeitherWidensTheTileNorFoldsIt)
{
    EmailMessage m;
    m.id = QStringLiteral("m-muchos");
    m.from = QStringLiteral("Laura Pérez <laura@cliente.test>");
    for (int i = 0; i < 30; ++i)
        m.to << QStringLiteral("Persona Con Un Nombre Largo %1 <persona%1@empresa-grande.test>").arg(i);
    m.bodyText = QStringLiteral("Hola a todos");
    MessageTileInputs in;
    in.message = m;
    in.expanded = true;
    // Declared before holder, so it outlives the tile whose callback refers to it.
    int toggled = 0;
    in.toggle = [&] { ++toggled; };
    QWidget holder;
    auto* tile = new MessageTile(std::move(in), &holder);
    holder.resize(420, 300);
    tile->resize(420, 300);
    holder.show();
    // 420 is the width given to the tile. A label that demanded room for all thirty recipients
    // would push this minimum far beyond it.
    EXPECT_LE(tile->minimumSizeHint().width(), 420) << "the recipients do not widen the tile";
    auto* toLine = tile->findChild<mail::ElidedLabel*>(QStringLiteral("toLine"));
    ASSERT_TRUE(toLine);
    // full() gives the text before it is cut to fit, so the check does not depend on where the
    // line was shortened.
    EXPECT_TRUE(toLine->full().startsWith("para Persona Con Un Nombre Largo 0"));
    QTest::mouseClick(toLine, Qt::LeftButton, {}, QPoint(5, toLine->height() / 2));
    QTest::qWait(20);
    EXPECT_TRUE(tile->detailsOpen());
    EXPECT_EQ(toggled, 0) << "the click on the to-line is not a click on the header";
}
