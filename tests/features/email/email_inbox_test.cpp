/*
 * Checks the mail inbox on two levels. Most InboxList tests hand parsed JSON or hand-built states
 * to the list functions and compare the rows, headings and texts that come back. The fixture tests
 * show a whole screen fed by a demo server, act on it as a user would, and poll with qWaitFor
 * because answers arrive through the event loop. An expectation placed right after an action, with
 * no wait, therefore proves that the screen changed before any answer. Failures are forced on one
 * server path at a time, so the same test can see a row change at once and then come back.
 */
#include "features/email/api/email_actions.h"
#include "features/email/screens/email_inbox_screen.h"
#include "features/email/state/email_providers.h"
#include "features/email/state/inbox_list.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/thread_list.h"

#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/shots.h"

#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QWidget>
#include <QScrollBar>
#include <QTest>

using namespace qm;

namespace {

// Text that is not valid JSON, or whose top level is not an object, throws here, so a mistyped
// literal fails the test instead of giving an empty inbox.
EmailInbox inboxOf(const char* json)
{
    return EmailInbox::fromJson(boost::json::parse(json).as_object());
}

// Keeps the order of the rows, so comparing the result checks sorting as well as which rows are
// there.
QStringList idsOf(const QList<EmailThreadSummary>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.id;
    return out;
}

} // namespace

TEST(InboxList, VisibleRowsPagesAndHeadings)
{
    InboxListState s;
    // The page is set directly, without inboxTakeFirstPage, so the hidden row and the override
    // below are judged by inboxVisibleRows alone.
    s.firstPage = inboxOf(R"({"addresses":[{"id":"a1","address":"v@a.test"}],"has_more":true,
        "threads":[{"id":"1"},{"id":"2"},{"id":"3","starred":false}]})");
    const EmailListQuery q{};
    s.hidden.insert("2");
    // threads[2] is row 3. The first argument of copyWith sets starred, the second unread, and
    // nullopt leaves that value as it was.
    s.overrides.insert("3", s.firstPage->threads[2].copyWith(true, std::nullopt));
    auto rows = inboxVisibleRows(s, q);
    // Row 2 is hidden, so row 3 moves up to index 1, and the star seen there comes from the
    // override: the page itself says false.
    EXPECT_EQ(idsOf(rows), (QStringList{"1", "3"}));
    EXPECT_TRUE(rows[1].starred);
    EXPECT_TRUE(inboxHasMore(s, q));

    // Row 3 is already on the first page, so only row 4 is added.
    inboxAddPage(s, q, inboxOf(R"({"has_more":true,"threads":[{"id":"3"},{"id":"4"}]})"));
    // Row 2 is listed although it is hidden: loaded rows ignore hiding, visible rows do not.
    EXPECT_EQ(idsOf(inboxLoadedRows(s, q)), (QStringList{"1", "2", "3", "4"})) << "duplicates are dropped";
    EXPECT_TRUE(inboxHasMore(s, q));
    // This page still claims has_more, but row 4 is already loaded. Without this rule a server
    // repeating itself would keep the list asking for pages forever.
    inboxAddPage(s, q, inboxOf(R"({"has_more":true,"threads":[{"id":"4"}]})"));
    EXPECT_FALSE(inboxHasMore(s, q)) << "a page that brings nothing new ends paging";
    // The fields are folder, mailbox id, search text and label id. Row 4 was added under the other
    // query, so only the three first-page rows remain here.
    const EmailListQuery other{EmailFolder::sent, std::nullopt, "", std::nullopt};
    EXPECT_EQ(idsOf(inboxLoadedRows(s, other)), (QStringList{"1", "2", "3"})) << "pages of another query are not shown";

    const EmailInbox one = inboxOf(R"({"addresses":[{"id":"a1","address":"v@a.test","labels":[{"id":"l1","name":"Clientes"}]}]})");
    const EmailInbox two = inboxOf(R"({"addresses":[{"id":"a1","address":"v@a.test","display_name":"Ventas"},{"id":"a2","address":"b@a.test"}]})");
    // With no mailbox chosen, the inbox title depends on how many mailboxes there are: one gives
    // the plain folder name, two give the title for all of them.
    EXPECT_EQ(inboxTitle(one, {}), "Recibidos");
    EXPECT_EQ(inboxTitle(two, {}), "Todas las bandejas de entrada");
    // "__system__" is not among the addresses of the page, yet it has a name of its own. In the
    // inbox the mailbox name stands alone; in other folders it follows the folder name.
    EXPECT_EQ(inboxTitle(two, {EmailFolder::inbox, QString("__system__"), "", std::nullopt}), "Sistema");
    EXPECT_EQ(inboxTitle(two, {EmailFolder::archived, QString("__system__"), "", std::nullopt}), "Archivados · Sistema");
    EXPECT_EQ(inboxTitle(two, {EmailFolder::sent, QString("a1"), "", std::nullopt}), "Enviados · Ventas");
    // A label takes the place of the folder name, and an id that no address lists falls back to a
    // general word. Search text also wins over the folder, as the starred query with "x" shows.
    EXPECT_EQ(inboxTitle(one, {EmailFolder::all, std::nullopt, "", QString("l1")}), "Clientes");
    EXPECT_EQ(inboxTitle(one, {EmailFolder::all, std::nullopt, "", QString("zz")}), "Etiqueta");
    EXPECT_EQ(inboxTitle(one, {EmailFolder::starred, std::nullopt, "x", std::nullopt}), "Resultados");
    EXPECT_EQ(inboxTitle(two, {EmailFolder::starred, std::nullopt, "", std::nullopt}), "Destacados");
}

// An override exists to show a change before the server does. Once a newer first page holds the
// row and no change is pending for it, the server's version must win, or the list would keep
// showing old values.
TEST(InboxList, AFreshFirstPageWinsOverOverridesWithNothingPending)
{
    InboxListState s;
    inboxTakeFirstPage(s, inboxOf(R"({"threads":[{"id":"1","unread":true},{"id":"2"}]})"));
    inboxAddPage(s, {}, inboxOf(R"({"threads":[{"id":"3","unread":true}]})"));
    s.overrides.insert("1", s.firstPage->threads[0].copyWith(std::nullopt, false)); // opened
    s.overrides.insert("2", s.firstPage->threads[1].copyWith(true, std::nullopt));  // starred, not answered yet
    // Marks row 2 as having a change under way; row 1 gets an override but no such mark, which is
    // the difference tested below.
    inboxChangeStarted(s, "2");
    s.overrides.insert("3", s.extraRows[0].copyWith(std::nullopt, false));
    // Hands back a copy of the page already held. It brings no news, so even the override of row
    // 1, which has nothing pending, must survive.
    inboxTakeFirstPage(s, *s.firstPage);
    EXPECT_EQ(s.overrides.size(), 3) << "the same answer again changes nothing";

    // The JSON equals that of the first call, but it is parsed anew and counts as a fresh answer.
    // Equal contents are therefore not what makes an answer "the same".
    inboxTakeFirstPage(s, inboxOf(R"({"threads":[{"id":"1","unread":true},{"id":"2"}]})"));
    auto rows = inboxVisibleRows(s, {});
    EXPECT_TRUE(rows[0].unread) << "the server's row again";
    EXPECT_TRUE(rows[1].starred) << "pending: the override stays";
    // The fresh page does not contain row 3, so it has nothing newer to say about it. The later
    // page itself also stays loaded.
    EXPECT_FALSE(rows[2].unread) << "a later page's row keeps its override";
    // Ending the change does not drop the override by itself in this check; the next fresh page,
    // now starred by the server, is taken before looking.
    inboxChangeEnded(s, "2");
    inboxTakeFirstPage(s, inboxOf(R"({"threads":[{"id":"1"},{"id":"2","starred":true}]})"));
    EXPECT_FALSE(s.overrides.contains("2"));
}

namespace {

// Signs in, shows the screen and waits for the first rows before each test body. The scope works
// on a pointer to the container of app, so the container is made before the scope, and TearDown
// deletes the scope while app is still alive. If SetUp stops early, scope is still null and
// deleting it does nothing.
class EmailInboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(app.signedIn());
        app.makeContainer();
        scope = new state::ProviderScope(&app.container());
        screen = new EmailInboxScreen;
        scope->setChild(screen);
        scope->resize(900, 700);
        scope->show();
        // Paging begins from 25 rows, so reaching that number means the first page is in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->model()->rows().size() >= 25; }, 10000));
    }
    void TearDown() override { delete scope; }
    // Gives -1 for a row that is not shown. Positions shift whenever a row is hidden or moves, so
    // tests look the index up again after each action.
    int indexOf(const QString& id) const { return int(screen->model()->ids().indexOf(id)); }

    // Must stay above app, which is built from it: members are destroyed in reverse order, so app
    // goes while the server still stands.
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    state::ProviderScope* scope = nullptr;
    EmailInboxScreen* screen = nullptr;
};

} // namespace

TEST_F(EmailInboxTest, ListsPagesAndOpensWithTheVisibleOrder)
{
    EXPECT_EQ(screen->heading(), "Todas las bandejas de entrada");
    EXPECT_TRUE(screen->model()->footer()) << "the server has more";
    QScrollBar* bar = screen->listView()->verticalScrollBar();
    // Until the rows are laid out the maximum is 0, and the jump to the end below would go
    // nowhere.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000)) << "laid out";
    bar->setValue(bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->model()->rows().size() > 25; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->model()->footer(); }, 10000));
    // Taken after the footer is gone, so it holds the rows of all pages; the order stored on
    // opening a thread is compared with it further down.
    const QStringList ids = screen->model()->ids();
    EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << "no row twice";

    // A row with named attachments is a line taller, for its file chips.
    const QListView* list = screen->listView();
    // visualRect is relative to the viewport, so its position changes with scrolling, but the
    // height compared here does not.
    for (int i = 0; i < screen->model()->rows().size(); ++i)
        EXPECT_EQ(list->visualRect(screen->model()->index(i)).height(),
                  screen->model()->rows()[i].attachments.isEmpty() ? ThreadRowDelegate::rowHeight
                                                                   : ThreadRowDelegate::rowWithFilesHeight)
            << screen->model()->rows()[i].id.toStdString();
    bar->setValue(0);
    test::saveShot(screen, QStringLiteral("email-inbox"));

    const int row = indexOf("th-propuesta");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(screen->model()->rows()[row].unread);
    // No wait follows, so the row must turn read within the call itself.
    screen->open(screen->model()->rows()[row]);
    EXPECT_FALSE(screen->model()->rows()[indexOf("th-propuesta")].unread) << "read at once";
    // Opening also stores the ids in list order, later pages included, not just the id of the
    // opened thread.
    EXPECT_EQ(app.container().read(emailThreadOrderProvider), ids);

    screen->go(EmailFolder::archived);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->model()->rows().size() == 1; }, 10000));
    EXPECT_EQ(screen->heading(), "Archivados");
}

// The inbox's own controls take their colours again when the mail theme
// turns dark and back.
TEST_F(EmailInboxTest, TheChromeFollowsTheBrightness)
{
    auto* pill = screen->findChild<QWidget*>(QStringLiteral("searchPill"));
    ASSERT_TRUE(pill);
    // searchFill answers for the brightness set at that moment, so each colour has to be read
    // after the matching setDark.
    const QString light = mail::searchFill().name();
    EXPECT_TRUE(pill->styleSheet().contains(light));
    mail::setDark(true);
    const QString dark = mail::searchFill().name();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pill->styleSheet().contains(dark); }, 3000)) << "the dark fill";
    // The brightness is not tied to this screen, so it must be put back for later tests. The check
    // before uses EXPECT, not ASSERT, so this line runs even when the dark fill never comes.
    mail::setDark(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pill->styleSheet().contains(light); }, 3000)) << "and back";
}

TEST_F(EmailInboxTest, StarAndArchiveWithUndoAndEveryFailureRestores)
{
    // A copy, not a reference: the row leaves the model when archived, and the same value is used
    // again for the second attempt.
    const EmailThreadSummary row = screen->model()->rows()[indexOf("th-reunion")];
    // Serves one request only; the second archive below reaches the real handler and succeeds.
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/archive.json", 500));
    screen->archive(row);
    EXPECT_EQ(indexOf("th-reunion"), -1) << "hidden at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOf("th-reunion") >= 0; }, 5000)) << "a 500 shows the row again";
    // This forced answer carries no error text, so the screen shows its own. The 422 further down
    // does carry one, and that is shown instead.
    EXPECT_EQ(SnackBar::currentText(screen), "No se pudo archivar.");

    screen->archive(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "Conversación archivada"; }, 5000));
    QPushButton* undo = SnackBar::current(screen)->actionButton();
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->text(), "Deshacer");
    undo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOf("th-reunion") >= 0; }, 5000)) << "undo shows it again";

    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/unstar.json", 422,
                                   1, boost::json::object{{"error", "No se puede ahora."}}));
    // Read again after the undo. The thread is starred, so toggling it calls unstar, the path
    // forced just above.
    const EmailThreadSummary starred = screen->model()->rows()[indexOf("th-reunion")];
    ASSERT_TRUE(starred.starred);
    screen->toggleStar(starred);
    EXPECT_FALSE(screen->model()->rows()[indexOf("th-reunion")].starred);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->model()->rows()[indexOf("th-reunion")].starred; }, 5000));
    EXPECT_EQ(SnackBar::currentText(screen), "No se puede ahora.");
}

// What the reader changed shows when the user comes back to the list: the
// row opened (read at once) follows the server again once it answers, with
// no progress view in between.
TEST_F(EmailInboxTest, ReturningShowsWhatTheReaderChanged)
{
    // value() gives an empty summary when the index is -1, where [] would read out of range, so
    // this stays usable while the list is being replaced.
    const auto rowOf = [&](const QString& id) { return screen->model()->rows().value(indexOf(id)); };
    screen->open(rowOf("th-propuesta"));
    ASSERT_FALSE(rowOf("th-propuesta").unread);
    // The changes go through the provider and not through the screen, so the list has to learn of
    // them without being told by its own methods.
    const auto actions = app.container().read(emailActionsProvider);
    bool progressShown = false;
    const auto waitRow = [&](const std::function<bool(const EmailThreadSummary&)>& shows) {
        return QTest::qWaitFor([&] {
            // Latches: once a poll finds the list hidden, the flag stays true, so the check at the
            // end covers all three waits.
            progressShown = progressShown || screen->listView()->isHidden();
            return indexOf("th-propuesta") >= 0 && shows(rowOf("th-propuesta"));
        }, 10000);
    };

    ASSERT_EQ(test::waitSettled(actions->markUnread("th-propuesta")).index(), 1);
    // open left the row shown as read. To pass, that local value must give way to what the server
    // now says.
    EXPECT_TRUE(waitRow([](const auto& r) { return r.unread; })) << "marked unread in the reader";

    screen->open(rowOf("th-propuesta"));
    ASSERT_EQ(test::waitSettled(actions->setLabels("th-propuesta", {"lbl-urgente"})).index(), 1);
    EXPECT_TRUE(waitRow([](const auto& r) { return r.labelIds == QStringList{"lbl-urgente"}; })) << "the labels chosen";

    screen->open(rowOf("th-propuesta"));
    EmailReplyRequest reply;
    reply.bodyHtml = "<p>Respuesta enviada desde el lector</p>";
    reply.to = "laura@cliente.test";
    ASSERT_EQ(test::waitSettled(actions->reply("th-propuesta", reply)).index(), 1);
    EXPECT_TRUE(waitRow([](const auto& r) { return r.snippet.contains("Respuesta enviada desde el lector"); }))
        << "the reply's snippet, not the old one";
    // waitRow returns at the first poll that matches, so the new snippet and the new position have
    // to arrive together.
    EXPECT_EQ(indexOf("th-propuesta"), 0) << "at the top";
    EXPECT_FALSE(progressShown) << "the list stays while it is fetched again";
}

TEST(InboxList, MailboxTags)
{
    const EmailInbox two = inboxOf(R"({"addresses":[{"id":"a1","address":"ventas@a.test","display_name":"Ventas"},
                                                     {"id":"a2","address":"abuse@a.test"}]})");
    const EmailInbox one = inboxOf(R"({"addresses":[{"id":"a1","address":"ventas@a.test","display_name":"Ventas"}]})");
    EmailThreadSummary inA1, inA2, unknown;
    inA1.addressId = "a1";
    inA2.addressId = "a2";
    unknown.addressId = "zz";
    const EmailListQuery system{EmailFolder::inbox, QString("__system__"), "", std::nullopt};
    const EmailListQuery search{EmailFolder::inbox, std::nullopt, "precio", std::nullopt};
    const EmailListQuery plain{EmailFolder::inbox, std::nullopt, "", std::nullopt};
    // Holds references to the locals above, so the table must not outlive this test body; only the
    // expected tag is a copy.
    struct Case {
        const EmailInbox& page;
        const EmailListQuery& query;
        const EmailThreadSummary& row;
        std::optional<QString> tag;
    };
    // A tag needs a search or the system query, more than one mailbox, and an address known to the
    // page; if one is lacking there is none. For instance, inA1 gets "Ventas" in a search over two
    // mailboxes, but nothing when that is the only one.
    const Case cases[] = {
        {two, system, inA2, QString("abuse@a.test")},  // system mailboxes: the address
        {two, search, inA1, QString("Ventas")},        // a search over several mailboxes: the name
        {two, search, inA2, QString("abuse@a.test")},  // a mailbox without a display name
        {one, search, inA1, std::nullopt},             // one mailbox: no tag
        {two, plain, inA1, std::nullopt},              // no search
        {two, system, unknown, std::nullopt},          // a mailbox not in the first page
    };
    for (const Case& c : cases)
        EXPECT_EQ(inboxMailboxTag(c.page, c.query, c.row), c.tag) << c.row.addressId.toStdString();
}

TEST(InboxList, BulkTexts)
{
    // The last argument turns archiving into its reverse, moving back to the inbox. The count
    // picks whole sentences, since singular and plural differ in more than the number.
    EXPECT_EQ(inboxBulkText("archive", 1, false), "Conversación archivada");
    EXPECT_EQ(inboxBulkText("archive", 3, false), "3 conversaciones archivadas");
    EXPECT_EQ(inboxBulkText("archive", 1, true), "Conversación movida a Recibidos");
    EXPECT_EQ(inboxBulkText("unread", 2, false), "2 conversaciones marcadas como no leídas");
    EXPECT_EQ(inboxBulkText("read", 1, false), "Conversación marcada como leída");
    EXPECT_EQ(inboxBulkText("star", 4, false), "4 conversaciones destacadas");
    EXPECT_EQ(inboxBulkText("unstar", 1, false), "Se quitó la estrella");
    EXPECT_EQ(inboxBulkText("unstar", 2, false), "Se quitaron 2 estrellas");
    // The counts are rows done and rows asked for, added after the text of the failure.
    EXPECT_EQ(inboxBulkFailureText("No se pudo archivar.", 1, 3), "No se pudo archivar. Se completaron 1 de 3.");
}

TEST_F(EmailInboxTest, ARefusedBulkActionRestoresTheFailedAndUnsentRows)
{
    // Copied ids, because the positions they came from change as soon as rows are hidden.
    const QStringList ids = screen->model()->ids().mid(0, 3);
    screen->toggleSelected(ids[0]);
    // The range runs from the row toggled before, ids[0], to ids[2], and takes in ids[1] between
    // them: three rows.
    screen->selectRange(ids[2]);
    EXPECT_EQ(screen->selection().size(), 3);
    EXPECT_TRUE(screen->selectionBar()->isVisible());
    // Failing the middle row gives each outcome once: ids[0] is done, ids[1] is refused, ids[2] is
    // never sent. Hence "1 de 3" below.
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/" + ids[1] + "/archive.json", 500));
    screen->bulk("archive");
    EXPECT_TRUE(screen->selection().isEmpty()) << "the selection goes at once";
    EXPECT_EQ(indexOf(ids[0]), -1);
    EXPECT_EQ(indexOf(ids[2]), -1) << "all hidden at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "No se pudo archivar. Se completaron 1 de 3."; }, 5000))
        << SnackBar::currentText(screen).toStdString();
    EXPECT_EQ(indexOf(ids[0]), -1) << "the row done stays archived";
    EXPECT_GE(indexOf(ids[1]), 0) << "the failed row shows again";
    EXPECT_GE(indexOf(ids[2]), 0) << "the row never sent shows again";

    // The selection was emptied by the first bulk action, so both restored rows are chosen anew,
    // which also shows that they can be acted on again.
    screen->toggleSelected(ids[1]);
    screen->toggleSelected(ids[2]);
    screen->bulk("star");
    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "2 conversaciones destacadas"; }, 5000));
    EXPECT_TRUE(screen->model()->rows()[indexOf(ids[1])].starred);
}

// Cannot use the fixture, whose SetUp waits for 25 rows that this account never gets. The scope is
// declared after app and so is destroyed before it.
TEST(EmailInboxNoMailbox, SaysThereIsNoMailbox)
{
    test::DemoServer server;
    test::DemoApp app{server, QStringLiteral("diego@demo.test")};
    ASSERT_TRUE(app.signedIn());
    app.makeContainer();
    state::ProviderScope scope(&app.container());
    auto* screen = new EmailInboxScreen;
    scope.setChild(screen);
    scope.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<mail::EmptyFolder*>() != nullptr; }, 10000));
    EXPECT_EQ(screen->findChild<mail::EmptyFolder*>()->text(), "No tienes direcciones asignadas.");
}

// Choosing a row cross-fades its avatar to the check and back; a change in the
// middle of a fade turns it round from where it was.
TEST(InboxList, ChoosingARowCrossFadesItsAvatar)
{
    ThreadListModel model;
    EmailThreadSummary row;
    row.id = QStringLiteral("t1");
    model.setRows({row}, false);
    EXPECT_EQ(model.chosenAmount(QStringLiteral("t1")), 0.0);

    model.setChosen({QStringLiteral("t1")});
    EXPECT_TRUE(model.chosen(QStringLiteral("t1")));
    // chosen is true at once while the amount still climbs, so the amount is for drawing and must
    // not be used to decide whether a row is chosen.
    EXPECT_LT(model.chosenAmount(QStringLiteral("t1")), 1.0) << "the check fades in";
    // Compares with exactly 1.0, so the fade has to end on that value and not merely near it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.chosenAmount(QStringLiteral("t1")) == 1.0; }, 2000));

    model.setChosen({});
    // Long enough for the fade back to be under way, short enough that it has not reached 0; the
    // next check makes sure of that.
    QTest::qWait(40);
    const qreal before = model.chosenAmount(QStringLiteral("t1"));
    EXPECT_GT(before, 0.0);
    model.setChosen({QStringLiteral("t1")});
    // The margin allows for the little time between the two readings. If before were 0.7, a fade
    // restarted from 0 would fall far outside it.
    EXPECT_NEAR(model.chosenAmount(QStringLiteral("t1")), before, 0.15) << "turned round, not restarted";
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.chosenAmount(QStringLiteral("t1")) == 1.0; }, 2000));

    // The avatar widget runs a fade of its own, apart from the model, so both directions are
    // checked again here.
    mail::SenderAvatar avatar(QStringLiteral("Laura"), QStringLiteral("laura@cliente.test"), 40);
    EXPECT_EQ(avatar.initial(), QStringLiteral("L"));
    avatar.setSelected(true);
    EXPECT_TRUE(avatar.selected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return avatar.selectedAmount() == 1.0; }, 2000));
    avatar.setSelected(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return avatar.selectedAmount() == 0.0; }, 2000)) << "deselecting fades back";
}
