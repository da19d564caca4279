// A chat's info page and its media page as real widgets against the demo
// server: the number with copy and call, the line and the mute switch, and
// the catalogue tabs with their paging and failures.
#include "chat_screens_fixture.h"

#include "features/whatsapp/screens/chat_info_screen.h"
#include "features/whatsapp/screens/chat_media_screen.h"
#include "features/whatsapp/state/chat_catalog.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/whatsapp_push.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTabWidget>

using namespace qm;
using namespace qm::test;

namespace {

// Session id the media pages and most info pages open under. The push settings know a line by its
// record id instead, which lineRecordId looks up.
const QString kVentas = QStringLiteral("acme-ventas");
// The chat media() opens by default and the one the paging test keys its provider with.
const QString kCatalogChat = QStringLiteral("5730012000003@s.whatsapp.net");
// Used both to force answers and to count requests, so it has to be the very path the catalogue
// asks for.
const QString kCatalog = QStringLiteral("/whatsapp/chats/catalog.json");

class ChatInfoTest : public ChatScreensFixture {
protected:
    // Leaving phone out passes nullopt, so whatever number the page shows has to come from the
    // jid. Tests that open several pages reset scope before calling this again.
    ChatInfoScreen* info(const QString& session, const QString& jid, const QString& name,
                         std::optional<QString> phone = std::nullopt)
    {
        return place(new ChatInfoScreen(session, jid, name, std::move(phone)));
    }
    // Finds the session by its sessionId and returns the id of its record, the form isMuted takes.
    // An unknown session gives an empty string.
    QString lineRecordId(const QString& sessionId)
    {
        for (const WhatsappSession& s : valueOf(sessionsProvider))
            if (s.sessionId == sessionId)
                return s.id;
        return {};
    }
    // The fixed 480 by 800 size matters to the scrolling test, which needs the first page of the
    // grid to be taller than its view.
    ChatMediaScreen* media(const QString& jid = kCatalogChat)
    {
        return place(new ChatMediaScreen(kVentas, jid, QStringLiteral("Jorge López")), {480, 800});
    }
    // Both halves are needed: the list has to be the body on show, not an error or empty
    // placeholder, and the model must hold at least one item.
    bool showsItems(CatalogTab* tab) { return tab->currentBody() == tab->view() && tab->model()->items().size() > 0; }
    // Reads the text of whichever placeholder is on show, an error's message or an empty state's
    // title. Any other body gives an empty string, so a wait can poll this until a message turns
    // up.
    QString messageOf(CatalogTab* tab)
    {
        if (auto* e = qobject_cast<ErrorRetry*>(tab->currentBody()))
            return e->message();
        if (auto* e = qobject_cast<EmptyState*>(tab->currentBody()))
            return e->title();
        return {};
    }
};

TEST_F(ChatInfoTest, AContactShowsItsNumberCopiesAndCallsIt)
{
    // With no phone passed, the line under the name is built from the jid: 573001234567 becomes
    // +57 300 123-4567.
    ChatInfoScreen* page = info(kVentas, QStringLiteral("573001234567@s.whatsapp.net"), QStringLiteral("Laura Gómez"));
    EXPECT_EQ(page->frame()->titleLabel()->text(), QStringLiteral("Info del contacto"));
    ASSERT_NE(page->numberLine(), nullptr);
    EXPECT_EQ(page->numberLine()->text(), QStringLiteral("+57 300 123-4567"));
    ASSERT_NE(page->actions(), nullptr);
    page->copyNumber();
    // Copying drops the spaces but keeps the hyphen, while the tel: address below loses the hyphen
    // too.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("+57300123-4567"));
    EXPECT_EQ(snack(), QStringLiteral("Número copiado"));
    EXPECT_EQ(SnackBar::current(scope.get())->hideTimer()->interval(), 2000);
    // The call settles asynchronously, so launched is read only after waiting for it.
    waitSettled(page->call());
    EXPECT_EQ(launched, QStringList{QStringLiteral("tel:+573001234567")});
    // A desktop without a phone program says so.
    launcherAnswer = false;
    // The refusal is shown to the user with the number in its dialled form, not as it is grouped
    // on the page.
    waitSettled(page->call());
    EXPECT_EQ(snack(), QStringLiteral("Este equipo no tiene una aplicación para llamar a +573001234567."));
    // The media entry opens the chat's media page.
    page->openMedia();
    EXPECT_EQ(location(), chatMediaLocation(kVentas, QStringLiteral("573001234567@s.whatsapp.net"), QStringLiteral("Laura Gómez")));
}

TEST_F(ChatInfoTest, GroupsLinkedIdentitiesAndNamesThatAreNumbers)
{
    // One page to open and what it should show. phone is the number handed in from outside, and
    // actions tells whether the copy and call row exists.
    struct Case {
        QString jid, name;
        std::optional<QString> phone;
        QString title, line;     // the line under the name ("" for none)
        bool actions;
    };
    // The linked identity appears twice: without a phone it gets an explanation and no actions,
    // with one it gets that number and both actions. In the last row the name is already the
    // number, so the line is left out but the actions stay.
    const Case cases[] = {
        {"120363012345@g.us", "Equipo comercial", std::nullopt, "Info del grupo", "Grupo", false},
        {"2154879601145@lid", "Cliente", std::nullopt, "Info del contacto",
         "Identidad enlazada de WhatsApp (sin número visible)", false},
        {"2154879601145@lid", "Cliente", QStringLiteral("+57 311 555 0101"), "Info del contacto", "+57 311 555 0101", true},
        {"573001234567@s.whatsapp.net", "+57 300 123-4567", std::nullopt, "Info del contacto", "", true},
    };
    for (const Case& c : cases) {
        ChatInfoScreen* page = info(kVentas, c.jid, c.name, c.phone);
        EXPECT_EQ(page->frame()->titleLabel()->text(), c.title) << c.jid.toStdString();
        // A missing label turns into a null QString, which Qt compares as equal to the table's
        // empty string.
        EXPECT_EQ(page->numberLine() ? page->numberLine()->text() : QString(), c.line) << c.jid.toStdString();
        EXPECT_EQ(page->actions() != nullptr, c.actions) << c.jid.toStdString();
        // The page is read in full before this reset, and the next row starts with a new one.
        scope.reset();
    }
}

TEST_F(ChatInfoTest, TheLineAndTheMuteSwitchFollowThePushSettings)
{
    const QString jid = QStringLiteral("5730011234567@s.whatsapp.net");
    ChatInfoScreen* page = info(kVentas, jid, QStringLiteral("Laura Gómez"));
    // The switch is not there from the start; it depends on provider data that arrives later.
    ASSERT_TRUE(waitFor([&] { return page->muteSwitch() != nullptr; }));
    ASSERT_NE(page->lineEntry(), nullptr);
    EXPECT_EQ(page->notificationsHint(), nullptr);
    EXPECT_FALSE(page->muteSwitch()->isChecked());
    page->muteSwitch()->click();
    const QString record = lineRecordId(kVentas);
    // Read straight after the click with no wait, so the mute has to be in the provider's state at
    // once. It is stored under the line's record id together with the jid.
    EXPECT_TRUE(container().read(whatsappPushProvider).value().isMuted(record, jid));
    // The switch is fetched again on each poll and checked for null, so the test does not rely on
    // the widget that was clicked still being the current one.
    ASSERT_TRUE(waitFor([&] { return page->muteSwitch() && page->muteSwitch()->isChecked(); }));
    // The pause and the wait for the provider leave time for a late answer to undo the mute; the
    // check is then repeated on the settled state.
    QTest::qWait(300);
    waitSettled(container().future(whatsappPushProvider));
    EXPECT_TRUE(container().read(whatsappPushProvider).value().isMuted(record, jid));
    scope.reset();

    // A line without push: the hint instead of the switch.
    page = info(QStringLiteral("acme-soporte"), QStringLiteral("5730031234567@s.whatsapp.net"), QStringLiteral("Laura Gómez"));
    ASSERT_TRUE(waitFor([&] { return page->notificationsHint() != nullptr; }));
    EXPECT_EQ(page->muteSwitch(), nullptr);
    scope.reset();

    // A line the user does not have: neither.
    page = info(QStringLiteral("otra-linea"), jid, QStringLiteral("Laura Gómez"));
    // What follows checks that widgets are absent, which would also hold before anything had
    // loaded. Waiting for the sessions and the push settings first makes the null results mean
    // something.
    valueOf(sessionsProvider);
    waitSettled(container().future(whatsappPushProvider));
    QTest::qWait(50);
    EXPECT_EQ(page->lineEntry(), nullptr);
    EXPECT_EQ(page->muteSwitch(), nullptr);
    EXPECT_EQ(page->notificationsHint(), nullptr);
}

TEST_F(ChatInfoTest, MediaTabsLoadOnFirstViewAndPageAsTheyScroll)
{
    ChatMediaScreen* page = media();
    EXPECT_EQ(page->tabs()->tabText(0), QStringLiteral("Multimedia"));
    EXPECT_EQ(page->tabs()->tabText(1), QStringLiteral("Enlaces"));
    EXPECT_EQ(page->tabs()->tabText(2), QStringLiteral("Documentos"));
    CatalogTab* grid = page->tab(ChatCatalogTab::media);
    ASSERT_TRUE(waitFor([&] { return showsItems(grid); }));
    EXPECT_EQ(grid->model()->items().size(), 30);
    EXPECT_TRUE(grid->model()->hasMore());
    // Only the tab shown has asked.
    EXPECT_EQ(requests("GET", kCatalog), 1);
    // The scroll range is known only after layout. Before that the maximum is 0 and jumping to it
    // would move nothing, so no further page would be asked for.
    ASSERT_TRUE(waitFor([&] { return grid->view()->verticalScrollBar()->maximum() > 0; }));
    grid->view()->verticalScrollBar()->setValue(grid->view()->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitFor([&] { return grid->model()->items().size() > 30; }));
    // A set drops duplicates, so its size matching the item count proves that no message came in
    // twice across the pages.
    QSet<QString> ids;
    for (const auto& item : grid->model()->items()) {
        ids.insert(item.message.id);
        EXPECT_TRUE(item.message.mediaType == MessageMediaType::Image || item.message.mediaType == MessageMediaType::Video);
    }
    EXPECT_EQ(ids.size(), grid->model()->items().size());

    // A photo still downloading says so; a video opens with the desktop.
    int waiting = -1;
    for (int i = 0; i < grid->model()->items().size(); ++i)
        if (!grid->model()->items()[i].message.mediaUrl)
            waiting = i;
    // The loop leaves the index of the last item without a mediaUrl, or -1 when there is none;
    // this stops the test before -1 is used.
    ASSERT_GE(waiting, 0);
    grid->activate(waiting);
    EXPECT_EQ(snack(), QStringLiteral("Todavía se está descargando desde WhatsApp. Intenta en un momento."));

    // Links: only web and mail addresses are handed to the desktop.
    page->tabs()->setCurrentIndex(1);
    CatalogTab* links = page->tab(ChatCatalogTab::links);
    ASSERT_TRUE(waitFor([&] { return showsItems(links); }));
    int web = -1, script = -1;
    for (int i = 0; i < links->model()->items().size(); ++i) {
        // value(0) gives an empty string for an item without links, where indexing would be out of
        // range.
        const QString first = links->model()->items()[i].links.value(0);
        if (first.startsWith(QLatin1String("https://")) && web < 0)
            web = i;
        if (first.startsWith(QLatin1String("javascript:")))
            script = i;
    }
    ASSERT_GE(web, 0);
    ASSERT_GE(script, 0);
    links->activate(script);
    // A launch would come asynchronously, so the test waits a moment before checking that none
    // did.
    QTest::qWait(20);
    // The list has been filling since the test began, so this also shows that activating the
    // unfinished photo launched nothing.
    EXPECT_TRUE(launched.isEmpty());
    links->activate(web);
    ASSERT_TRUE(waitFor([&] { return launched.size() == 1; }));
    EXPECT_EQ(launched.front(), links->model()->items()[web].links.front());

    page->tabs()->setCurrentIndex(2);
    CatalogTab* docs = page->tab(ChatCatalogTab::docs);
    ASSERT_TRUE(waitFor([&] { return showsItems(docs); }));
    // showsItems has already required one item, so this loop cannot pass on an empty list.
    for (const auto& item : docs->model()->items())
        EXPECT_EQ(item.message.mediaType, MessageMediaType::Document);
}

TEST_F(ChatInfoTest, CatalogueFailuresAndEmptyTabs)
{
    // A server without the catalogue.
    ASSERT_TRUE(server.forceAnswer("GET", kCatalog, 404, 3));
    ChatMediaScreen* page = media();
    for (int i = 0; i < 3; ++i) {
        page->tabs()->setCurrentIndex(i);
        // The cast relies on the enum values following the tab order: media, links, docs.
        CatalogTab* tab = page->tab(ChatCatalogTab(i));
        ASSERT_TRUE(waitFor([&] { return !messageOf(tab).isEmpty(); })) << i;
        EXPECT_EQ(messageOf(tab), QStringLiteral("Actualiza el servidor para ver la galería del chat.")) << i;
    }
    // Retry loads again from the start; another refusal has its own text.
    ASSERT_TRUE(server.forceAnswer("GET", kCatalog, 403));
    // The three 404 answers went to the three tabs, one each, so the next request is the one that
    // meets the 403.
    CatalogTab* docs = page->tab(ChatCatalogTab::docs);
    qobject_cast<ErrorRetry*>(docs->currentBody())->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { return messageOf(docs) == QStringLiteral("No se pudo cargar la galería"); }));
    // The single forced 403 is used up by now, so this retry reaches the demo server's own
    // catalogue.
    qobject_cast<ErrorRetry*>(docs->currentBody())->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { return showsItems(docs); }));
    scope.reset();

    // A chat that shared nothing.
    page = media(QStringLiteral("5730017654321@s.whatsapp.net"));
    CatalogTab* grid = page->tab(ChatCatalogTab::media);
    ASSERT_TRUE(waitFor([&] { return messageOf(grid) == QStringLiteral("Sin fotos ni videos"); }));
}

TEST_F(ChatInfoTest, PagingFollowsTheCursorAndDropsRepeats)
{
    const ChatCatalogKey key{kCatalogChat, kVentas, ChatCatalogTab::docs};
    // The smallest message the test needs: an id to tell repeats by, and a type.
    const auto item = [](const char* id) {
        return boost::json::object{{"message", boost::json::object{{"messageId", id}, {"messageType", "DOCUMENT"}}}};
    };
    ASSERT_TRUE(server.forceAnswer("GET", kCatalog, 200, 1,
                                   boost::json::object{{"items", boost::json::array{item("d1"), item("d2")}},
                                                       {"next_cursor", "40"}, {"has_more", true}}));
    // No page is open here to watch the provider, so the test does it itself.
    keepWatched(chatCatalogProvider(key));
    EXPECT_EQ(valueOf(chatCatalogProvider(key)).items.size(), 2);
    ASSERT_TRUE(server.forceAnswer("GET", kCatalog, 200, 1,
                                   boost::json::object{{"items", boost::json::array{item("d2"), item("d3"), item("d3")}},
                                                       {"next_cursor", nullptr}, {"has_more", true}}));
    auto& notifier = container().notifier(chatCatalogProvider(key));
    // The second page repeats d2 from the first and carries d3 twice. Two loaded items plus one
    // new id make the three expected below.
    waitSettled(notifier.loadMore());
    // The cursor came as the string "40" and has to go back in the next request.
    EXPECT_TRUE(sent->last().contains(QStringLiteral("cursor=40"))) << sent->last().toStdString();
    ChatCatalogPage page = container().read(chatCatalogProvider(key)).value();
    ASSERT_EQ(page.items.size(), 3);
    EXPECT_EQ(page.items[2].message.id, QStringLiteral("d3"));
    EXPECT_TRUE(page.hasMore);
    // More is said to come, but without a cursor nothing is asked.
    const int asked = requests("GET", kCatalog);
    waitSettled(notifier.loadMore());
    EXPECT_EQ(requests("GET", kCatalog), asked);
    // A failed next page leaves what was loaded.
    ASSERT_TRUE(server.forceAnswer("GET", kCatalog, 200, 1,
                                   boost::json::object{{"items", boost::json::array{item("d1")}}, {"next_cursor", 2}, {"has_more", true}}));
    // Invalidating starts over from the first page, so the three items give way to the single one
    // of the new answer.
    container().invalidate(chatCatalogProvider(key));
    EXPECT_EQ(valueOf(chatCatalogProvider(key)).items.size(), 1);
    ASSERT_TRUE(server.forceAnswer("GET", kCatalog, 500));
    // Index 2 is the settled result's failure case, here caused by the forced 500.
    EXPECT_EQ(waitSettled(notifier.loadMore()).index(), 2u);
    EXPECT_EQ(container().read(chatCatalogProvider(key)).value().items.size(), 1);
    // The busy flag has to be cleared after a failure as well as after a success.
    EXPECT_FALSE(notifier.loadingMore());
}

} // namespace
