// The chat thread screen as real widgets against the demo server: its route,
// header and read-only notice, the timeline's rows, loading older pages in
// place, jumping to quotes, swiping to reply, and voice notes that fail and
// are tried again.
#include "whatsapp_fixture.h"

#include "app/router/app_routes.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/state/voice_speed.h"
#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "features/whatsapp/widgets/chat_timeline_view.h"
#include "features/whatsapp/widgets/full_screen_image.h"
#include "features/whatsapp/widgets/message_bubble_delegate.h"
#include "features/whatsapp/widgets/voice_note_player.h"
#include "framework/prefs/preferences.h"
#include "framework/state/provider_scope.h"
#include "shared/audio/audio_playback.h"
#include "shared/media/media_files.h"
#include "shared/media/media_headers.h"
#include "shared/theme/theme.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "support/shots.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace qm;
using namespace qm::test;

namespace {

// The line id does double duty: openThread passes it as the session id and the route test expects
// it back from the query. The kCamila thread holds the mixed message kinds (ids starting
// "wamid.C"), while the kLaura thread is the one used for loading older pages.
const QString kLine = QStringLiteral("acme-ventas");
const QString kLaura = QStringLiteral("5730011234567@s.whatsapp.net");
const QString kCamila = QStringLiteral("5730015550000@s.whatsapp.net");

// Stands in for the sound device: plays whatever it is given at once.
class FakePlayback : public audio::AudioPlayback {
public:
    // The factory hands the fake over as a unique_ptr, so a test has no handle on it. This pointer
    // to the newest instance is the way back to it, and it stays null until something asks for a
    // playback.
    static inline FakePlayback* last = nullptr;
    FakePlayback() { last = this; }
    ~FakePlayback() override
    {
        // Cleared only by the instance it points to. If a second fake was made before the first
        // one died, the pointer already names the newer one and must survive the older one's
        // destructor.
        if (last == this)
            last = nullptr;
    }
    void setSourceFile(const QString& path) override { file = path; }
    // Data sources are dropped, so `file` stays empty unless the player was given a path on disk.
    void setSourceData(const QByteArray&, const QUrl&) override {}
    // Emits in the same call, so the playing state is reached without the event loop. No position
    // or end signal follows, and a test that needs the end of a note emits it itself.
    void play() override { emit playingChanged(true); }
    void pause() override { emit playingChanged(false); }
    void seek(qint64 ms) override { seeks.append(ms); }
    // Starts at 0, a value no test expects, so a later 1.5 or 2.0 proves that the player passed
    // its speed on.
    bool setSpeed(double s) override
    {
        speed = s;
        return true;
    }
    QString file;
    QList<qint64> seeks;
    double speed = 0;
};

// Runs a real screen inside a ProviderScope on the fixture's container. The tests drive it with
// simulated input and read the result back through the screen's accessors, signal spies and the
// demo server's request counts. Waits go through qWaitFor, which keeps the event loop running so
// that replies can arrive.
class ChatThreadScreenTest : public WhatsappFixture {
protected:
    void SetUp() override
    {
        WhatsappFixture::SetUp();
        primeMediaHeaders(container());  // as the signed-in start-up does, for the pictures
        // Must be in place before a voice note is pressed, since that is when a playback gets
        // made.
        audio::AudioPlayback::setFactory([] { return std::make_unique<FakePlayback>(); });
    }
    void TearDown() override
    {
        // The widgets go first: the scope holds a pointer to the container, so it has to be
        // destroyed before the base class takes its state down, and the players in it before the
        // fake factory is withdrawn.
        scope.reset();
        audio::AudioPlayback::setFactory({});
        WhatsappFixture::TearDown();
    }
    // Opening a second screen replaces the scope, and the assignment destroys the previous one
    // with the screen inside it. Pointers from an earlier open() are dangling from then on. The
    // layout makes the scope the screen's parent, so the raw `new` has an owner.
    ChatMessagesScreen* open(ChatMessagesArgs args)
    {
        scope = std::make_unique<state::ProviderScope>(&container());
        auto* screen = new ChatMessagesScreen(std::move(args));
        scope->layout()->addWidget(screen);
        // The fixed size settles the viewport's width and height, on which row heights, scroll
        // distances and the row under the centre depend.
        scope->resize(720, 900);
        scope->show();
        return screen;
    }
    ChatMessagesScreen* openThread(const QString& jid, bool readOnly = false)
    {
        ChatMessagesArgs args;
        args.jid = jid;
        args.sessionId = kLine;
        args.readOnly = readOnly;
        ChatMessagesScreen* s = open(std::move(args));
        // Returns only once the timeline is the view on show, or after ten seconds. It has to be
        // EXPECT because gtest's ASSERT macros work only in functions returning void, so after a
        // timeout the caller still goes on with the screen.
        EXPECT_TRUE(QTest::qWaitFor([s] { return s->currentThreadView() == s->timeline(); }, 10000));
        return s;
    }
    // Row 0 is the newest item and sits at the bottom. Row numbers shift as messages and
    // separators come in, so callers look a row up by id close to where they use it.
    static int rowOf(ChatMessagesScreen* s, const QString& id) { return s->timelineModel()->rowOfMessage(id); }
    // Brings a message's row on screen; its rectangle in the viewport.
    static QRect show(ChatMessagesScreen* s, const QString& id)
    {
        // The rectangle is the one right after the jump. Tests that aim the mouse wait a moment
        // and read visualRect again, so that they hit the row where it has come to rest.
        s->timeline()->revealMessage(id);
        return s->timeline()->visualRect(rowOf(s, id));
    }
    // The numbers are horizontal distances from the press point, not steps from one move to the
    // next: {20, 60, 40} goes out to 60 and back, and lets go at 40. The list must not be empty,
    // because its last entry is read for the release.
    static void drag(QWidget* viewport, QPoint from, std::initializer_list<int> xs)
    {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        for (int x : xs) {
            // A move has no button of its own in Qt, so button() is NoButton and the held left
            // button goes into buttons(). Without it the move would look like hovering and not
            // like a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(from.x() + x, from.y()), viewport->mapToGlobal(QPointF(from.x() + x, from.y())),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        const int lastX = *(xs.end() - 1);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(from.x() + lastX, from.y()));
    }

    std::unique_ptr<state::ProviderScope> scope;
};

TEST_F(ChatThreadScreenTest, TheRouteOpensTheThreadOfTheLineInItsQuery)
{
    routing::RouteConfig config;
    routing::ShellRoute shell;
    shell.branches = shellBranches();
    config.shell = std::move(shell);
    // The @ of the jid is written as %40 in the path and has to come out decoded, while the line
    // travels in the query as `session`.
    const auto match = routing::matchLocation(config, QStringLiteral("/chats/5730015550000%40s.whatsapp.net?session=acme-ventas"));
    ASSERT_TRUE(match.ok()) << match.state.error.toStdString();
    EXPECT_EQ(match.state.branch, std::optional<int>(1));
    // The last entry of the chain is the innermost route, the one that builds the page. The widget
    // gets no parent here, so the unique_ptr owns it. It is not put in a scope or shown, and only
    // the arguments it was built with are checked.
    std::unique_ptr<QWidget> page(match.chain.back().route->builder(match.state));
    auto* screen = qobject_cast<ChatMessagesScreen*>(page.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->args().jid, kCamila);
    EXPECT_EQ(screen->args().sessionId, std::optional<QString>(kLine));
    EXPECT_FALSE(screen->args().embedded);
    EXPECT_FALSE(screen->args().readOnly);
}

// Opened with no chat list loaded (a card, a link, the number check): a
// linked identity's header shows the name the thread's answer gives it, or
// its short id, never its digits written as a phone number.
TEST_F(ChatThreadScreenTest, ALinkedIdentityShowsItsNameWithoutAMadeUpNumber)
{
    // The first identity gets a name from the thread's answer. The second has none, so its title
    // is the part of the jid before the @.
    const struct {
        QString jid;
        QString title;
    } cases[] = {
        {QStringLiteral("215487970260@lid"), QStringLiteral("Valeria Ruiz")},
        {QStringLiteral("215487960145@lid"), QStringLiteral("215487960145")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jid.toStdString());
        ChatMessagesScreen* s = openThread(c.jid);
        ASSERT_TRUE(s->header());
        // The title may change after the timeline is up, so it is waited for. Each round opens its
        // own screen, which destroys the one of the round before.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s->titleLabel()->text() == c.title; }, 5000)) << s->titleLabel()->text().toStdString();
        EXPECT_FALSE(s->subtitleLabel()->isVisible()) << s->subtitleLabel()->text().toStdString();
    }
}

TEST_F(ChatThreadScreenTest, WithoutALineItSaysSoAndFollowsTheSelection)
{
    ChatMessagesArgs args;
    // No sessionId is set, so the screen depends on the selected line. The scope is 900 high, so
    // the height of 480 checked below comes from `embedded` and not from the window.
    args.jid = kCamila;
    args.embedded = true;
    ChatMessagesScreen* s = open(args);
    ASSERT_TRUE(QTest::qWaitFor([s] { return s->currentThreadView() && qobject_cast<QLabel*>(s->currentThreadView()); }, 5000));
    EXPECT_EQ(qobject_cast<QLabel*>(s->currentThreadView())->text(), QStringLiteral("No session selected"));
    EXPECT_EQ(s->height(), 480);
    EXPECT_EQ(s->header(), nullptr);
    // Setting the selection is enough: the same screen goes from the label to the timeline, and
    // its thread key takes the line just chosen.
    container().notifier(selectedSessionIdProvider).set(kLine);
    EXPECT_TRUE(QTest::qWaitFor([s] { return s->currentThreadView() == s->timeline(); }, 10000));
    EXPECT_EQ(s->threadKey()->sessionId, kLine);
}

TEST_F(ChatThreadScreenTest, HeaderAndReadOnlyNotice)
{
    ChatMessagesScreen* s = openThread(kCamila, true);
    ASSERT_TRUE(s->header());
    EXPECT_EQ(s->titleLabel()->text(), formatJid(kCamila));
    EXPECT_FALSE(s->subtitleLabel()->isVisible());  // the name is the number itself
    ASSERT_TRUE(s->closedWindowNotice());
    EXPECT_EQ(s->closedWindowNotice()->findChild<QLabel*>(QStringLiteral("closedWindowNoticeText"))->text(),
              QStringLiteral("Ventana de 24 h cerrada · envía una plantilla aprobada"));
    QSignalSpy info(s, &ChatMessagesScreen::chatInfoRequested);
    QWidget* title = s->header()->findChild<QWidget*>(QStringLiteral("chatTitle"));
    // The second argument of the signal is the jid, which is why index 1 is compared.
    QTest::mouseClick(title, Qt::LeftButton);
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0][1].toString(), kCamila);

    // Read-only bubbles cannot be swiped.
    QSignalSpy replies(s->timeline(), &chat::ChatTimelineView::replyRequested);
    const QRect r = show(s, QStringLiteral("wamid.C19"));
    // The same distances make a reply in SwipingPastTheTriggerReplies, so a count of 0 here comes
    // from the read-only mode and not from too short a swipe.
    drag(s->timeline()->viewport(), QPoint(r.left() + 40, r.center().y()), {20, 60, 100});
    EXPECT_EQ(replies.size(), 0);

    ChatMessagesArgs withNotice;
    withNotice.jid = kCamila;
    withNotice.sessionId = kLine;
    withNotice.readOnly = true;
    withNotice.readOnlyNotice = QStringLiteral("Conversación de solo historial · sesión desconectada");
    // Goes through open() without waiting for the timeline, because the notice exists as soon as
    // the screen is built. This call also destroys the screen `s` points to.
    ChatMessagesScreen* other = open(withNotice);
    EXPECT_EQ(other->closedWindowNotice()->findChild<QLabel*>(QStringLiteral("closedWindowNoticeText"))->text(),
              *withNotice.readOnlyNotice);
}

TEST_F(ChatThreadScreenTest, AFailedRefetchShowsTheFailureUntilAFetchSucceeds)
{
    ChatMessagesScreen* s = openThread(kCamila);
    // Set after the thread has loaded, so the failure meets the refetch and not the first fetch.
    // It is used up by then, and the retry gets the server's normal answer.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats/messages.json"), 500));
    s->refresh();
    // The error view takes the timeline's place even though messages were already loaded.
    ASSERT_TRUE(QTest::qWaitFor([s] { return s->errorView() && s->currentThreadView() == s->errorView(); }, 10000));
    // Retry fetches again and the timeline comes back.
    s->errorView()->retryButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([s] { return s->currentThreadView() == s->timeline(); }, 10000));
}

TEST_F(ChatThreadScreenTest, AnEmptyThreadOffersToLoadItsHistory)
{
    // A container with short delays keeps the history import wait at 300 ms. It must be made
    // before open(), which binds the scope to the container of that moment, and it needs the media
    // headers again because SetUp primed the earlier one.
    app.makeContainer({state::overrideWithValue(chatListRefreshDelayProvider, kWaDelay),
                       state::overrideWithValue(historyImportWaitProvider, std::chrono::milliseconds(300))});
    primeMediaHeaders(container());
    ChatMessagesArgs args;
    args.jid = QStringLiteral("5730012000001@s.whatsapp.net");
    args.sessionId = kLine;
    ChatMessagesScreen* s = open(args);
    ASSERT_TRUE(QTest::qWaitFor([s] { return s->currentThreadView() == s->emptyView(); }, 10000));
    auto* text = s->emptyView()->findChild<QLabel*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->text() == QStringLiteral("Sin mensajes"); }, 10000)) << text->text().toStdString();
    // Counted before the click, so that only a request made by the press can satisfy the last
    // check.
    const int asked = requests("POST", QStringLiteral("/whatsapp/chats/fetch-history"));
    auto* load = s->emptyView()->findChild<QPushButton*>();
    ASSERT_TRUE(load);
    EXPECT_EQ(load->text(), QStringLiteral("Cargar historial"));
    load->click();
    // The press shows at once that the history is on its way.
    EXPECT_EQ(text->text(), QStringLiteral("Cargando historial…"));
    // isHidden() is true only when the button itself was hidden, whereas !isVisible() would also
    // hold if merely a parent were not on screen.
    EXPECT_TRUE(load->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests("POST", QStringLiteral("/whatsapp/chats/fetch-history")) > asked; }, 5000));
}

TEST_F(ChatThreadScreenTest, TheMixedThreadShowsEveryKind)
{
    ChatMessagesScreen* s = openThread(kCamila);
    chat::MessageBubbleDelegate& d = s->timeline()->delegate();
    const int width = s->timeline()->viewport()->width();
    // describeRow lists the parts of a bubble as strings. QStringList::contains compares whole
    // entries, so "editado" has to be a part of its own and would not be found inside a longer
    // text.
    auto parts = [&](const char* id) { return d.describeRow(rowOf(s, QString::fromLatin1(id)), width); };
    EXPECT_TRUE(parts("wamid.C03").contains(QStringLiteral("Catalogo-2027.pdf")));
    EXPECT_TRUE(parts("wamid.C03").contains(QStringLiteral("[document]")));
    EXPECT_TRUE(parts("wamid.C06").contains(QStringLiteral("📍 Oficina principal")));
    EXPECT_TRUE(parts("wamid.C07").contains(QStringLiteral("Mensaje eliminado")));
    EXPECT_TRUE(parts("wamid.C08").contains(QStringLiteral("Plantilla")));
    EXPECT_TRUE(parts("wamid.C09").contains(QStringLiteral("Botón")));
    EXPECT_TRUE(parts("wamid.C10").contains(QStringLiteral("audio:00:04")));
    EXPECT_TRUE(parts("wamid.C01").contains(QStringLiteral("editado")));
    EXPECT_TRUE(parts("wamid.C15").contains(QStringLiteral("No entregado")));
    EXPECT_TRUE(parts("wamid.C13").contains(QStringLiteral("Sí, en la página 3 con descuento hasta el viernes antes 10% AZUL10 www.example.com/azul.")));
    EXPECT_TRUE(parts("wamid.C19").contains(QStringLiteral("❤️")));
    // The picture arrives from the server and replaces its loading box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return parts("wamid.C02").contains(QStringLiteral("image")); }, 10000));
    saveShot(scope.get(), QStringLiteral("chat-thread-newest"));
    // Positive distances scroll towards older messages: 700 for the middle picture, then 900 more,
    // 1600 in all, for the oldest.
    s->timeline()->scrollBy(700);
    saveShot(scope.get(), QStringLiteral("chat-thread-middle"));
    s->timeline()->scrollBy(900);
    saveShot(scope.get(), QStringLiteral("chat-thread-oldest"));
    // In the dark theme the bubbles take their dark colours.
    theme::setCurrentTheme(theme::appDarkTheme());
    QApplication::setPalette(theme::appDarkTheme().palette());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->timeline()->delegate().dark(); }, 2000));
    s->timeline()->scrollToNewest();
    saveShot(scope.get(), QStringLiteral("chat-thread-dark"));
    // Theme and palette belong to the whole process, so both are put back or later tests would run
    // dark. The checks in between are EXPECTs, which do not leave the test early and skip this.
    theme::setCurrentTheme(theme::appTheme());
    QApplication::setPalette(theme::appTheme().palette());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->timeline()->delegate().dark(); }, 2000));
    // Day separators: the newest run (its last message 800 s old) sits under
    // its day's label, "Today" except just after midnight; nine days back a date.
    const chat::ChatTimelineModel* m = s->timelineModel();
    // Collected from row 0 upwards, which is newest to oldest. The first label is therefore the
    // newest day and the last the oldest, 9 × 86400 = 777600 seconds back.
    QStringList labels;
    for (int r = 0; r < m->itemCount(); ++r)
        if (m->item(r).kind == chat::TimelineItem::Kind::separator)
            labels << m->item(r).label;
    ASSERT_GE(labels.size(), 3);
    EXPECT_EQ(labels.first(), chat::dayLabelFor(QDateTime::currentSecsSinceEpoch() - 800));
    EXPECT_EQ(labels.last(), chat::dayLabelFor(QDateTime::currentSecsSinceEpoch() - 9 * 86400));
}

TEST_F(ChatThreadScreenTest, JumpsToLoadedQuotesAndSaysWhenTheQuoteIsNotLoaded)
{
    ChatMessagesScreen* s = openThread(kCamila);
    chat::ChatTimelineView* view = s->timeline();
    // The quote of a message that is not loaded.
    s->jumpToQuoted(QStringLiteral("wamid.NOT-LOADED"));
    EXPECT_EQ(SnackBar::currentText(scope.get()),
              QStringLiteral("Ese mensaje no está entre los cargados. Toca \"Ver mensajes anteriores\"."));
    EXPECT_TRUE(view->highlightedId().isEmpty());

    // A click on a loaded quote scrolls to it and flashes it for 1.5 s.
    view->scrollToNewest();
    QRect r = show(s, QStringLiteral("wamid.C13"));
    QTest::qWait(300);
    // Read again after the wait, because the scan below tests points against this rectangle and
    // the click lands at the point it finds.
    r = view->visualRect(rowOf(s, QStringLiteral("wamid.C13")));
    // The quote's place inside the bubble is left to the delegate: points 2 px apart downwards and
    // 6 px across are tried until hitTest reports a quote. The break leaves only the inner loop;
    // the outer one stops because `quote` is no longer null.
    QPoint quote;
    for (int y = r.top(); y < r.bottom() && quote.isNull(); y += 2)
        for (int x = r.left(); x < r.right(); x += 6)
            if (view->delegate().hitTest(rowOf(s, QStringLiteral("wamid.C13")), r, {x, y}).kind == chat::BubbleHit::Kind::quote) {
                quote = {x, y};
                break;
            }
    ASSERT_FALSE(quote.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, quote);
    // Checked with no wait, so the click must set the highlight in the same call. wamid.C13 quotes
    // wamid.C12, and the timer clears the mark after 1500 ms, well inside the 3000 ms allowed
    // below.
    EXPECT_EQ(view->highlightedId(), QStringLiteral("wamid.C12"));
    EXPECT_TRUE(s->flashTimer()->isActive());
    EXPECT_EQ(s->flashTimer()->interval(), 1500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isRowVisible(rowOf(s, QStringLiteral("wamid.C12"))); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->highlightedId().isEmpty(); }, 3000));
}

TEST_F(ChatThreadScreenTest, LoadingOlderKeepsWhatIsOnScreenInPlace)
{
    ChatMessagesScreen* s = openThread(kLaura);
    chat::ChatTimelineView* view = s->timeline();
    EXPECT_TRUE(view->atNewestEnd());
    // The names of the members who sent the line's messages arrive a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s->timelineModel()->context().senders.isEmpty(); }, 10000));
    QTest::qWait(100);
    view->scrollBy(1500);
    // The row in the middle of the viewport serves as the anchor. It is remembered by its key,
    // since its number may change when the page comes in, and its top must be the same to the
    // pixel afterwards.
    const int anchorRow = view->rowAt(QPoint(view->viewport()->width() / 2, view->viewport()->height() / 2));
    ASSERT_GE(anchorRow, 0);
    const QString key = s->timelineModel()->itemKey(anchorRow);
    const int top = view->visualRect(anchorRow).top();
    const int before = s->timelineModel()->itemCount();
    s->loadOlder();
    EXPECT_TRUE(s->loadingOlder());
    s->loadOlder();  // a second press while loading does nothing
    // Both conditions are needed: the items may have arrived before the loading flag is cleared,
    // and the position is only worth measuring once loading is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->timelineModel()->itemCount() > before && !s->loadingOlder(); }, 10000));
    QTest::qWait(50);
    const int row = s->timelineModel()->rowOfKey(key);
    ASSERT_GE(row, 0);
    EXPECT_EQ(view->visualRect(row).top(), top);

    // While the older page is read, the 5-second refresh leaves it in place.
    const int fetches = requests("GET", QStringLiteral("/whatsapp/chats/messages.json"));
    // At 50 ms the timer has time for about six ticks in the 300 ms waited, so an unchanged
    // request count means the ticks were passed over and not that none was due.
    s->refreshTimer()->setInterval(50);
    QTest::qWait(300);
    EXPECT_EQ(requests("GET", QStringLiteral("/whatsapp/chats/messages.json")), fetches);
    EXPECT_GE(s->timelineModel()->rowOfKey(key), 0);
    // Back at the newest end it refreshes again.
    view->scrollToNewest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests("GET", QStringLiteral("/whatsapp/chats/messages.json")) > fetches; }, 3000));
}

TEST_F(ChatThreadScreenTest, NewMessagesKeepTheViewAtTheNewestEnd)
{
    ChatMessagesScreen* s = openThread(kLaura);
    ASSERT_TRUE(s->timeline()->atNewestEnd());
    const int before = s->timelineModel()->itemCount();
    waitSettled(s->sendText(QStringLiteral("¿Sigue disponible?"), std::nullopt));
    // A higher item count is enough, whether the new row is still pending or already a message
    // from the server. Either way the view has to stay at the bottom.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->timelineModel()->itemCount() > before; }, 10000));
    EXPECT_TRUE(s->timeline()->atNewestEnd());
}

TEST_F(ChatThreadScreenTest, AFailedSendOffersRetryAndDiscard)
{
    ChatMessagesScreen* s = openThread(kCamila);
    chat::ChatTimelineView* view = s->timeline();
    // The answer is forced for two requests, one for each text below. The retry at the end is the
    // third and gets through. The server's "Sin saldo" has to reach both the snack bar and the
    // failed bubble.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/chats/send"), 422, 2,
                                   boost::json::value(boost::json::object{{"success", false}, {"error", "Sin saldo"}})));
    waitSettled(s->sendText(QStringLiteral("Primero"), std::nullopt));
    EXPECT_EQ(SnackBar::currentText(scope.get()), QStringLiteral("No se envió: Sin saldo"));
    waitSettled(s->sendText(QStringLiteral("Segundo"), std::nullopt));
    // The kinds are compared first so that pending() is asked only about rows that are pending. A
    // failed send keeps that kind; its state is what tells it apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->timelineModel()->item(0).kind == chat::TimelineItem::Kind::pending
                                             && s->timelineModel()->item(1).kind == chat::TimelineItem::Kind::pending
                                             && s->timelineModel()->pending(0).state == PendingState::failed
                                             && s->timelineModel()->pending(1).state == PendingState::failed; }, 5000));
    // Newest first at the bottom: "Segundo" under "Primero".
    EXPECT_EQ(s->timelineModel()->pending(0).text, QStringLiteral("Segundo"));
    EXPECT_TRUE(view->delegate().describeRow(0, view->viewport()->width()).contains(QStringLiteral("Sin saldo")))
        << view->delegate().describeRow(0, view->viewport()->width()).join(u'|').toStdString();
    // Finds a button by scanning the row with hitTest and clicks 3 px further in, off the very
    // edge. Returns false when the row offers no such target. It reads visualRect afresh, as rows
    // move once one is discarded.
    auto press = [&](int row, chat::BubbleHit::Kind kind) {
        const QRect r = view->visualRect(row);
        for (int y = r.top(); y < r.bottom(); y += 3)
            for (int x = r.left(); x < r.right(); x += 6)
                if (view->delegate().hitTest(row, r, {x, y}).kind == kind) {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x + 3, y + 3));
                    return true;
                }
        return false;
    };
    ASSERT_TRUE(press(0, chat::BubbleHit::Kind::discard));
    // Discarding row 0 must move "Primero" down into it and leave no second pending row above.
    const bool discarded = QTest::qWaitFor([&] { return s->timelineModel()->item(0).kind == chat::TimelineItem::Kind::pending
                                             && s->timelineModel()->pending(0).text == QStringLiteral("Primero")
                                             && s->timelineModel()->item(1).kind != chat::TimelineItem::Kind::pending; }, 5000);
    ASSERT_TRUE(discarded) << s->timelineModel()->data(s->timelineModel()->index(0)).toString().toStdString() << " / "
                           << s->timelineModel()->data(s->timelineModel()->index(1)).toString().toStdString();
    // Counted after the two failed sends, so the retry has to add exactly one request.
    const int sends = requests("POST", QStringLiteral("/whatsapp/chats/send"));
    ASSERT_TRUE(press(0, chat::BubbleHit::Kind::retry));
    // Sent again: the server takes it this time and the thread shows it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests("POST", QStringLiteral("/whatsapp/chats/send")) == sends + 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Row 0 changes from pending to message: the sent copy takes the place of the pending
        // bubble and does not come in beneath it.
        const auto* m = s->timelineModel();
        return m->item(0).kind == chat::TimelineItem::Kind::message && m->message(0).content == QStringLiteral("Primero");
    }, 10000));
}

TEST_F(ChatThreadScreenTest, SwipingPastTheTriggerReplies)
{
    ChatMessagesScreen* s = openThread(kCamila);
    QSignalSpy replies(s, &ChatMessagesScreen::replyRequested);
    QWidget* viewport = s->timeline()->viewport();
    QRect r = show(s, QStringLiteral("wamid.C19"));
    QTest::qWait(300);
    r = s->timeline()->visualRect(rowOf(s, QStringLiteral("wamid.C19")));
    const QPoint start(r.left() + 30, r.center().y());

    drag(viewport, start, {10, 30});
    EXPECT_EQ(replies.size(), 0);
    EXPECT_EQ(s->timeline()->swipeOffset(), 0.0);  // sprang back

    // Goes out to 60 and is let go at 40, which makes no reply.
    drag(viewport, start, {20, 60, 40});
    EXPECT_EQ(replies.size(), 0);

    // Held at 100: the bubble stops at 72 before the release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    for (int x : {20, 60, 100}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(start.x() + x, start.y()), viewport->mapToGlobal(QPointF(start.x() + x, start.y())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    EXPECT_EQ(s->timeline()->swipeOffset(), 72.0);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(start.x() + 100, start.y()));
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0][0].value<WhatsappMessage>().id, QStringLiteral("wamid.C19"));

    // A deleted message cannot be swiped.
    r = show(s, QStringLiteral("wamid.C07"));
    QTest::qWait(300);
    r = s->timeline()->visualRect(rowOf(s, QStringLiteral("wamid.C07")));
    // Same distances as the swipe that replied, so the count staying at 1 is due to the message
    // being deleted.
    drag(viewport, QPoint(r.left() + 30, r.center().y()), {20, 60, 100});
    EXPECT_EQ(replies.size(), 1);
}

TEST_F(ChatThreadScreenTest, RightClickAsksForTheMessageActions)
{
    ChatMessagesScreen* s = openThread(kCamila);
    QSignalSpy menus(s, &ChatMessagesScreen::messageMenuRequested);
    QRect r = show(s, QStringLiteral("wamid.C19"));
    QTest::qWait(300);
    r = s->timeline()->visualRect(rowOf(s, QStringLiteral("wamid.C19")));
    // Sent straight to the viewport, so the test does not depend on whether a simulated right
    // click would also produce a context menu event. It carries both the local and the global
    // position, as Qt expects.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, r.center(), s->timeline()->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(s->timeline()->viewport(), &menu);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0][0].value<WhatsappMessage>().id, QStringLiteral("wamid.C19"));
}

TEST_F(ChatThreadScreenTest, APhotoFillsItsBoxHoweverSmallThePictureSent)
{
    // A 480×320 photo, and a 96×96 one (a picture of thumbnail size).
    const struct {
        const QString& chat;
        const char* id;
    } photos[] = {{kCamila, "wamid.C02"}, {kLaura, "wamid.L0655"}};
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.id);
        ChatMessagesScreen* s = openThread(photo.chat);
        chat::ChatTimelineView* view = s->timeline();
        const int row = rowOf(s, QString::fromLatin1(photo.id));
        ASSERT_GE(row, 0);
        // Until the picture has arrived the row shows a loading box, and there would be no image
        // to measure.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return view->delegate().describeRow(row, view->viewport()->width()).contains(QStringLiteral("image"));
        }, 10000));
        show(s, QString::fromLatin1(photo.id));
        QTest::qWait(100);
        const QRect r = view->visualRect(row);
        // Grows into the box around every point that hits the image. Points are 2 px apart, so the
        // result can fall slightly short: a 260 px side hit at 0, 2 … 258 measures 259. The lower
        // limit of 256 leaves room for that. Only the longer side is checked, so the 480×320 photo
        // and the square one share the same limits.
        QRect shown;
        for (int y = r.top(); y < r.bottom(); y += 2)
            for (int x = r.left(); x < r.right(); x += 2)
                if (view->delegate().hitTest(row, r, {x, y}).kind == chat::BubbleHit::Kind::image)
                    shown |= QRect(x, y, 1, 1);
        EXPECT_GE(std::max(shown.width(), shown.height()), 256) << shown.width() << "x" << shown.height();
        EXPECT_LE(std::max(shown.width(), shown.height()), 260);
    }
}

TEST_F(ChatThreadScreenTest, APictureOpensFullScreenZoomsAndCloses)
{
    ChatMessagesScreen* s = openThread(kCamila);
    chat::ChatTimelineView* view = s->timeline();
    const int row = rowOf(s, QStringLiteral("wamid.C02"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return view->delegate().describeRow(row, view->viewport()->width()).contains(QStringLiteral("image"));
    }, 10000));
    QRect r = show(s, QStringLiteral("wamid.C02"));
    QTest::qWait(300);
    r = view->visualRect(row);
    QPoint picture;
    for (int y = r.top(); y < r.bottom() && picture.isNull(); y += 4)
        for (int x = r.left(); x < r.right(); x += 8)
            if (view->delegate().hitTest(row, r, {x, y}).kind == chat::BubbleHit::Kind::image) {
                // Moved 8 px in from the first hit so that the click lands inside the picture and
                // not on its edge.
                picture = {x + 8, y + 8};
                break;
            }
    ASSERT_FALSE(picture.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, picture);
    // Looked up right after the click, so the page must be opened in the same call, as a
    // descendant of the window, which it then covers completely.
    auto* page = scope->window()->findChild<chat::FullScreenImage*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("¿Tienen este modelo en azul?"));
    EXPECT_EQ(page->shareButton()->toolTip(), QStringLiteral("Compartir o guardar"));
    EXPECT_EQ(page->args().messageId, QStringLiteral("wamid.C02"));
    EXPECT_EQ(page->geometry(), scope->window()->rect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->view()->state() == chat::ZoomableImageView::State::loaded; }, 10000));
    saveShot(page, QStringLiteral("chat-full-screen-image"));
    // Twenty steps of 1.5 would multiply the zoom by about 3300, so the value read next shows the
    // upper limit at work. The 0.01 after it would go far below the original size and is held at
    // 1.0.
    for (int i = 0; i < 20; ++i)
        page->view()->zoomBy(1.5, QPointF(100, 100));
    EXPECT_EQ(page->view()->zoom(), chat::ZoomableImageView::kMaxZoom);
    page->view()->zoomBy(0.01, QPointF(100, 100));
    EXPECT_EQ(page->view()->zoom(), 1.0);
    // A QPointer turns null when its object is deleted, so this checks that Escape destroys the
    // page and does not merely hide it. `page` must not be used after that.
    QPointer<chat::FullScreenImage> alive(page);
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));

    // A picture the server does not have shows the broken-picture icon.
    chat::FullScreenImageArgs missing;
    missing.url = QUrl(server.baseUrl().toString() + QStringLiteral("/whatsapp/media/none.png"));
    auto* broken = chat::openFullScreenImage(s, app.client(), missing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return broken->view()->state() == chat::ZoomableImageView::State::failed; }, 10000));
    broken->close();
}

TEST_F(ChatThreadScreenTest, AVoiceNoteThatFailsIsDownloadedAgainAtTheRememberedSpeed)
{
    // Stored before the screen opens and the note is pressed, so the player has to pick up 1.5 by
    // itself.
    storeVoiceSpeed(1.5);
    ChatMessagesScreen* s = openThread(kCamila);
    chat::ChatTimelineView* view = s->timeline();
    const int row = rowOf(s, QStringLiteral("wamid.C10"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(view->delegate().describeRow(row, view->viewport()->width()).contains(QStringLiteral("audio:00:04")));
    EXPECT_EQ(view->player(QStringLiteral("wamid.C10")), nullptr);  // none until pressed

    // Only the first download fails. The retry fetches the file again, which makes the two
    // requests counted below.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/media/voice-1.wav"), 500));
    view->pressPlayer(row);
    chat::VoiceNotePlayer* player = view->player(QStringLiteral("wamid.C10"));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->nameKey(), QStringLiteral("wamid.C10"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->phase() == chat::AudioNotePhase::error; }, 10000));
    EXPECT_EQ(player->look().errorText, std::optional<QString>(QStringLiteral("WhatsApp no entregó el archivo (500). Toca para reintentar.")));

    player->press();  // "Reintentar"
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->phase() == chat::AudioNotePhase::ready; }, 10000));
    // `last` is null until a playback has been made, so it is checked before the lines that read
    // through it.
    ASSERT_TRUE(FakePlayback::last);
    // The player must have saved the download in the media folder and handed over its path, with
    // an ending that matches the sound format.
    EXPECT_TRUE(FakePlayback::last->file.startsWith(mediaFolder())) << FakePlayback::last->file.toStdString();
    EXPECT_TRUE(FakePlayback::last->file.endsWith(QStringLiteral(".wav"))) << FakePlayback::last->file.toStdString();
    EXPECT_EQ(FakePlayback::last->speed, 1.5);
    EXPECT_TRUE(player->look().playing);
    EXPECT_EQ(requests("GET", QStringLiteral("/whatsapp/media/voice-1.wav")), 2);

    // The chip goes on from the remembered speed and every voice note keeps it.
    player->cycleSpeed();
    EXPECT_EQ(player->speed(), 2.0);
    EXPECT_EQ(FakePlayback::last->speed, 2.0);
    EXPECT_EQ(loadVoiceSpeed(), 2.0);
    // 2.0 is the last step, so the next press goes round to 1.0, and that is stored too.
    player->cycleSpeed();
    EXPECT_EQ(loadVoiceSpeed(), 1.0);

    // The end of the note goes back to the start.
    emit FakePlayback::last->reachedEnd();
    EXPECT_FALSE(player->look().playing);
    EXPECT_EQ(player->look().positionMs, 0);
    EXPECT_EQ(FakePlayback::last->seeks.last(), 0);
}

} // namespace
