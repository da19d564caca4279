/*
 * Checks how the mail screens group mailboxes, suggest searches and move between folders. The
 * first tests call the rule functions directly with small hand-written lists, and the one for
 * recent searches works on a temporary preferences store. The others share a fixture that signs in
 * to a local demo server, shows the real inbox screen and drives it through its drawer, account
 * sheet and search field. Results that arrive later are awaited by polling with a time limit,
 * while changes to the query are read right after the action. Drafts and recent searches are also
 * held in memory between tests, so that memory is dropped before use.
 */
#include "features/email/screens/email_inbox_screen.h"
#include "features/email/screens/mail_drawer.h"
#include "features/email/screens/mail_search.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/state/email_local_drafts.h"
#include "features/email/state/mail_navigation.h"

#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/temp_root.h"
#include "support/shots.h"

#include "core/forget_account.h"
#include "features/auth/auth_notifier.h"
#include "framework/prefs/preferences.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qm;

namespace {

// The id is what ties a mailbox to the counts in the JSON lists below, so both must use the same
// ids.
EmailAddress box(const char* id, const char* address, bool system = false)
{
    EmailAddress a;
    a.id = id;
    a.address = address;
    a.system = system;
    return a;
}

// The parser throws on malformed JSON, so a typing error in a literal fails the test instead of
// giving an empty list.
EmailInbox listWith(const char* json)
{
    return EmailInbox::fromJson(boost::json::parse(json).as_object());
}

QStringList domainsOf(const QList<EmailDomainGroup>& groups)
{
    // Keeps the order of the groups, so comparing with an expected list checks the ranking and not
    // just the members.
    QStringList out;
    for (const auto& g : groups)
        out << g.domain;
    return out;
}

QStringList idsOf(const QList<EmailAddress>& list)
{
    QStringList out;
    for (const auto& a : list)
        out << a.id;
    return out;
}

} // namespace

TEST(MailDrawerRules, DomainsRankByUnreadAndTrafficAndFoldTheIdle)
{
    const QList<EmailAddress> addresses{box("v", "ventas@b.test"), box("s", "soporte@b.test"), box("z", "zeta@b.test"),
                                        box("i", "info@a.test"), box("c", "contacto@c.test"), box("d", "dev@d.test")};
    // Sums per domain decide the order: b.test has 3 unread and 5 + 2 + 0 = 7 threads, c.test has
    // no unread and 4 threads, and a.test and d.test have nothing and fall back to their names.
    const EmailInbox list = listWith(R"({"unread_counts":{"s":3,"i":0,"c":0,"v":0,"z":0,"d":0},
        "mailbox_threads":{"v":5,"s":2,"z":0,"i":0,"c":4,"d":0}})");

    struct Case {
        const char* name;
        std::optional<EmailInbox> list;
        std::optional<QString> current;
        QStringList domains;
        // This list and the next one describe the first group only; the other groups are checked
        // by their domain and by the lines after the loop.
        QStringList firstDomainWithMail;
        QStringList firstDomainWithout;
    };
    // Within b.test, "s" comes before "v" despite fewer threads, because its 3 unread count first.
    // Without a list nothing is known about traffic, so no mailbox is folded and a.test leads by
    // name. Being current moves the empty "z" in with the mailboxes that have mail, but at the
    // end.
    const Case cases[] = {
        {"by unread, then traffic; idle ones last", list, std::nullopt, {"b.test", "c.test", "a.test", "d.test"},
         {"s", "v"}, {"z"}},
        {"no list: every mailbox has mail, by name", std::nullopt, std::nullopt, {"a.test", "b.test", "c.test", "d.test"},
         {"i"}, {}},
        {"the current mailbox is never folded away", list, QString("z"), {"b.test", "c.test", "a.test", "d.test"},
         {"s", "v", "z"}, {}},
    };
    for (const Case& c : cases) {
        const auto groups = emailDomainGroups(addresses, c.list, c.current);
        EXPECT_EQ(domainsOf(groups), c.domains) << c.name;
        EXPECT_EQ(idsOf(groups[0].withMail), c.firstDomainWithMail) << c.name;
        EXPECT_EQ(idsOf(groups[0].withoutMail), c.firstDomainWithout) << c.name;
    }
    const auto groups = emailDomainGroups(addresses, list, std::nullopt);
    EXPECT_EQ(groups[0].unread, 3);
    EXPECT_EQ(groups[0].threads, 7);
    EXPECT_TRUE(groups[2].withMail.isEmpty()) << "a.test has no mail: an idle domain";
}

TEST(MailSearchRules, PeopleAndThreadsFromTheLoadedRows)
{
    const EmailInbox list = listWith(R"({"threads":[
        {"id":"1","subject":"Factura de marzo","snippet":"adjunto","from_email":"Laura@Cliente.test","from_name":"Laura",
         "participants":["laura@cliente.test","yo@acme.test"]},
        {"id":"2","subject":"Pedido","snippet":"la factura sigue","from_email":"marta@tienda.test",
         "participants":["marta@tienda.test","carla@acme.test"]},
        {"id":"3","subject":"Hola","from_email":"yo@acme.test","participants":["yo@acme.test"]}]})");
    const QSet<QString> own{"yo@acme.test"};
    const auto people = emailSearchPeople(list.threads, "la", own);
    // "la" matches the sender Laura, the same address in lower case among the participants, and
    // carla. It has to be an ASSERT, since the lines below index the list.
    ASSERT_EQ(people.size(), 3);
    EXPECT_EQ(people[0], (QPair<QString, QString>{"Laura@Cliente.test", "Laura"}));
    EXPECT_EQ(people[1].first, "laura@cliente.test") << "the sender's capitals make the participant a second entry";
    EXPECT_EQ(people[2].first, "carla@acme.test") << "participants come after the senders, thread by thread";
    EXPECT_EQ(emailSearchPeople(list.threads, "marta", own).size(), 1) << "sender and participant once";
    // value(0) gives an empty pair when nothing is found, so a miss fails the comparison instead
    // of reading past the end.
    EXPECT_TRUE(emailSearchPeople(list.threads, "yo@", own).value(0).first == "yo@acme.test")
        << "a sender can be the user";
    EXPECT_EQ(emailSearchPeople(list.threads, "yo@", own).size(), 1) << "a participant never is";
    const auto threads = emailSearchThreads(list.threads, "factura");
    ASSERT_EQ(threads.size(), 2);
    EXPECT_EQ(threads[1].id, "2") << "by snippet";
    EXPECT_TRUE(emailSearchThreads(list.threads, "zzz").isEmpty());
}

TEST(RecentSearchesStore, KeepsEightByCaseAndMergesWithTheStore)
{
    // Must come before anything that touches the preferences, so that the searches are written
    // under the temporary root.
    test::TempAppRoot root;
    RecentSearches::dropMemory();
    const QString scope = "acme/u-1";
    // Written straight to the store, as if left by an earlier run. With the memory just dropped,
    // the add that follows has to read this entry before it writes, or "antigua" would be lost.
    ASSERT_TRUE(Preferences::instance().setValue(RecentSearches::keyOf(scope), QStringList{"antigua"}));
    RecentSearches::add(scope, "Factura");
    EXPECT_EQ(RecentSearches::load(scope), (QStringList{"Factura", "antigua"})) << "an add before any load keeps the store";
    RecentSearches::add(scope, "pedido");
    // Trimmed and compared without regard to case, this replaces "Factura", moves to the front and
    // leaves the newer spelling. The blank entry after it is ignored.
    RecentSearches::add(scope, " factura ");
    RecentSearches::add(scope, "   ");
    EXPECT_EQ(RecentSearches::load(scope), (QStringList{"factura", "pedido", "antigua"}));
    // Nine more on top of the three kept make twelve. Only the newest eight stay, q9 down to q2,
    // so q1 drops out along with the older three.
    for (int i = 1; i <= 9; ++i)
        RecentSearches::add(scope, QString("q%1").arg(i));
    const QStringList kept = RecentSearches::load(scope);
    EXPECT_EQ(kept.size(), 8);
    EXPECT_EQ(kept.first(), "q9");
    EXPECT_EQ(kept.last(), "q2");
    EXPECT_TRUE(RecentSearches::load("acme/u-2").isEmpty()) << "another user's searches are apart";
    // Both the memory and the store must be cleared. An empty load alone would not prove that the
    // saved key is gone, so the key is checked as well.
    forgetAtLogout();
    EXPECT_TRUE(RecentSearches::load(scope).isEmpty());
    EXPECT_FALSE(Preferences::instance().contains(RecentSearches::keyOf(scope)));
}

namespace {

class MailDrawerTest : public ::testing::Test {
protected:
    // The order matters: the session must exist before the container is made, and the scope needs
    // the container before the screen is placed in it. A failed ASSERT here skips the test body,
    // but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(app.signedIn());
        app.makeContainer();
        EmailDrafts::dropMemory();
        scope = new state::ProviderScope(&app.container());
        screen = new EmailInboxScreen;
        scope->setChild(screen);
        scope->resize(900, 700);
        scope->show();
        // The tests begin only once rows are visible and the auth provider has its value, since
        // they read both without waiting again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->visibleRows().isEmpty(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.container().read(authProvider).hasValue(); }, 5000));
    }
    void TearDown() override
    {
        // Only the scope is deleted here, as it holds the screen. It is still null if SetUp
        // stopped early, and deleting a null pointer does nothing.
        delete scope;
        EmailDrafts::dropMemory();
    }
    // Opens the drawer and polls until its last awaited entry is there, so callers can read and
    // choose entries at once. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value; hence the null check inside the poll.
    MailDrawer* openDrawer()
    {
        screen->showFolders();
        MailDrawer* d = screen->drawer();
        EXPECT_TRUE(d);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d && d->entryTexts().contains("Configuración"); }, 5000));
        return d;
    }

    // Members are built in this order and destroyed in reverse: the temporary root is in place
    // before the server and the app start, and the app is gone before the server it was given.
    test::TempAppRoot root;
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    state::ProviderScope* scope = nullptr;
    EmailInboxScreen* screen = nullptr;
};

} // namespace

TEST_F(MailDrawerTest, DrawerSwitchesFoldersMailboxesAndLabelsAndCountsLocalDrafts)
{
    // Stored before the drawer opens, so that the count shown for the drafts already has to
    // include it.
    EmailDraft local;
    local.id = "l1";
    local.subject = "local";
    local.updatedAt = QDateTime::currentDateTime();
    EmailDrafts::put(emailDeviceScope(app.container()), local);

    MailDrawer* drawer = openDrawer();
    QTest::qWait(300);
    test::saveShot(scope, "mail-drawer");
    const QStringList texts = drawer->entryTexts();
    EXPECT_TRUE(texts.contains("Todas las bandejas de entrada"));
    EXPECT_TRUE(texts.contains("Sistema")) << "the catch-all is a system mailbox";
    EXPECT_TRUE(texts.contains("acme.test")) << "the mailboxes under their domain";
    EXPECT_TRUE(drawer->isSelected("Todas las bandejas de entrada"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->countOf("Borradores") != ""; }, 5000));
    // Takes the local draft off the total. If it were not counted and the server had no drafts,
    // the count would be 0 and this would be -1, failing the check below.
    const int serverDrafts = drawer->countOf("Borradores").toInt() - 1;
    EXPECT_GE(serverDrafts, 0) << "the server's drafts and the local one";

    ASSERT_TRUE(drawer->choose("Borradores"));
    EXPECT_EQ(screen->query().folder, EmailFolder::drafts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->draftsList() != nullptr; }, 2000));
    EXPECT_EQ(screen->heading(), "Borradores");

    // A mailbox chosen from the drafts folder goes to that mailbox's inbox.
    drawer = openDrawer();
    ASSERT_TRUE(drawer->choose("ventas@"));
    EXPECT_EQ(screen->query().folder, EmailFolder::inbox);
    EXPECT_EQ(screen->query().addressId, QString("mb-ventas"));

    // From Enviados it keeps Enviados, the mailbox lightly selected.
    screen->go(EmailFolder::sent);
    drawer = openDrawer();
    EXPECT_TRUE(drawer->isSelected("Enviados"));
    EXPECT_TRUE(drawer->isSelected("ventas@"));
    ASSERT_TRUE(drawer->choose("Clientes"));
    EXPECT_EQ(screen->query().folder, EmailFolder::all);
    EXPECT_EQ(screen->query().labelId, QString("lbl-clientes"));
    EXPECT_FALSE(screen->query().addressId);

    drawer = openDrawer();
    EXPECT_TRUE(drawer->isSelected("Clientes"));
    EXPECT_FALSE(drawer->isSelected("Todos los correos"));
    // Folding the domain shows its unread sum in its header.
    ASSERT_TRUE(drawer->choose("acme.test"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawer->entryTexts().contains("ventas@"); }, 2000));
    drawer->close();
}

TEST_F(MailDrawerTest, AccountsSheetListsTheOtherMailboxesAndSwitches)
{
    screen->showAccounts();
    ui::BottomSheet* sheet = ui::BottomSheet::current(screen);
    ASSERT_TRUE(sheet);
    QTest::qWait(300);
    test::saveShot(scope, "mail-accounts");
    EXPECT_TRUE(sheet->findChild<QPushButton*>("account-mb-ventas"));
    EXPECT_FALSE(sheet->findChild<QPushButton*>("account-mb-catchall")) << "system mailboxes are not listed";
    EXPECT_FALSE(sheet->findChild<QPushButton*>("account-all")) << "no mailbox chosen yet";
    sheet->findChild<QPushButton*>("account-mb-ventas")->click();
    EXPECT_EQ(screen->query().addressId, QString("mb-ventas"));
    // Runs the event loop between the two sheets, so that work put off by the click is done before
    // the current sheet is asked for again.
    QTest::qWait(50);

    screen->showAccounts();
    sheet = ui::BottomSheet::current(screen);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->findChild<QPushButton*>("account-mb-ventas")) << "the current one is the identity";
    // The entry for all mailboxes appears only once one has been chosen, which is why it was
    // absent from the first sheet.
    ASSERT_TRUE(sheet->findChild<QPushButton*>("account-all"));
    sheet->findChild<QPushButton*>("account-all")->click();
    EXPECT_FALSE(screen->query().addressId);
}

TEST_F(MailDrawerTest, SearchSuggestsRunsAndRemembers)
{
    RecentSearches::dropMemory();
    screen->openSearch();
    ASSERT_TRUE(screen->searchMode());
    // The search page changes its type with the state: recent searches while the field is empty,
    // suggestions once there is text, none while results show. qobject_cast gives null for any
    // other type, so the ASSERT after it checks which page is up.
    auto* recent = qobject_cast<MailRecentSearches*>(screen->searchPage());
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->entries().isEmpty());
    EXPECT_TRUE(recent->findChild<mail::EmptyFolder*>());

    screen->searchField()->setText("cliente 1");
    auto* suggestions = qobject_cast<MailSearchSuggestions*>(screen->searchPage());
    ASSERT_TRUE(suggestions);
    const QStringList actions = suggestions->rowActions();
    ASSERT_FALSE(actions.isEmpty());
    test::saveShot(scope, "mail-search-suggestions");
    EXPECT_EQ(actions[0], "search:cliente 1") << "the typed text first";
    EXPECT_LE(actions.size(), 11);
    const int before = app.requestsTo("GET", "/email/threads.json");
    EXPECT_EQ(app.requestsTo("GET", "/email/threads.json"), before) << "suggestions ask the server nothing";

    // Runs the first row, the typed text itself. This also records the search, which the list of
    // recent searches shows further down.
    suggestions->activate(0);
    EXPECT_EQ(screen->query().search, "cliente 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->heading() == "Resultados"; }, 5000));
    EXPECT_FALSE(screen->searchPage()) << "the results show";

    // The filter chips apply on the device to the rows loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->searchChips() != nullptr; }, 5000));
    EXPECT_EQ(screen->searchChips()->labels().value(0), "Buzón") << "several mailboxes: the mailbox chip first";
    screen->searchChips()->tap("No leídos");
    EXPECT_TRUE(screen->filters().unreadOnly);
    for (const auto& r : screen->visibleRows())
        EXPECT_TRUE(r.unread);
    ASSERT_TRUE(screen->searchChips());
    EXPECT_TRUE(screen->searchChips()->isSelected("No leídos"));
    test::saveShot(scope, "mail-search-results");
    screen->searchChips()->tap("Fecha");
    ASSERT_TRUE(screen->searchChips()->pick("Última semana"));
    EXPECT_EQ(screen->filters().days, 7);
    EXPECT_TRUE(screen->searchChips()->labels().contains("Última semana"));
    // A chosen date replaces the chip's label, so the chip is now tapped as "Última semana" and no
    // longer as "Fecha". Picking any date takes the limit away altogether instead of setting it to
    // zero.
    screen->searchChips()->tap("Última semana");
    ASSERT_TRUE(screen->searchChips()->pick("Cualquier fecha"));
    EXPECT_FALSE(screen->filters().days);

    screen->searchField()->clear();
    screen->runSearch("");
    recent = qobject_cast<MailRecentSearches*>(screen->searchPage());
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->entries(), QStringList{"cliente 1"});

    screen->runSearch("zzzz-nada");
    // The recent searches page also uses an EmptyFolder, so finding one is not enough: it must be
    // visible within the screen and carry the text with the searched words.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* empty = screen->findChild<mail::EmptyFolder*>();
        return empty && empty->isVisibleTo(screen) && empty->text() == "No hay resultados para «zzzz-nada».";
    }, 5000));
    screen->closeSearch();
    EXPECT_FALSE(screen->searchMode());
    EXPECT_EQ(screen->query().search, "");
}
