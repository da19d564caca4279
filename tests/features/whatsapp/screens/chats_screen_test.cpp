// The chat list as real widgets against the demo server: one line and merged
// lines, filters and search, the archived chats, the new chat by number, the
// two panes, muting, live refresh, failures and the keyboard.
#include "chat_screens_fixture.h"

#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/screens/chats_routes.h"
#include "features/whatsapp/screens/chats_screen.h"
#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "features/whatsapp/state/whatsapp_push.h"
#include "features/whatsapp/widgets/chat_filter_bar.h"
#include "features/whatsapp/widgets/chat_list_view.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;
using namespace qm::test;

namespace {

const QString kVentas = QStringLiteral("acme-ventas");
const QString kSoporte = QStringLiteral("acme-soporte");
// The digits before the @ are typed as a search in the new chat test, which expects this chat to
// be listed.
const QString kLaura = QStringLiteral("5730011234567@s.whatsapp.net");

// Holds the placed screen and the lookups the tests share. place() adds the screen to the scope's
// layout, so the scope becomes its parent and deletes it on scope.reset(), whether in a test or in
// TearDown().
class ChatsScreenTest : public ChatScreensFixture {
protected:
    // A test that depends on a certain line picks it before calling this. The default 480 is under
    // the 720 that two panes need, so opening a chat pushes a page; tests of the right pane pass a
    // wider size.
    ChatsScreen* open(QSize size = {480, 800}, bool archived = false)
    {
        screen = place(new ChatsScreen(archived), size);
        return screen;
    }
    bool showsRows()
    {
        // Both halves matter: the model can still hold rows while another body is shown, and the
        // content can be shown with no chats, as when only the new chat entry is there. That entry
        // is not part of rows().
        return screen->frame()->currentBody() == screen->frame()->content() && screen->model()->rows().size() > 0;
    }
    bool waitForRows() { return waitFor([&] { return showsRows(); }); }
    QString emptyTitle() const
    {
        // Gives an empty string unless the empty view is the body on show, so waiting for a title
        // also waits for that view to appear.
        auto* e = qobject_cast<EmptyState*>(screen->emptyView());
        return e && screen->frame()->currentBody() == screen->frame()->emptyView() ? e->title() : QString();
    }
    int rowOf(const QString& jid, const QString& session = kVentas) const
    {
        // The key is the line and the jid joined by a bar, the same shape as
        // WhatsappChat::rowKey(), because one jid can appear under several lines. Callers check
        // for a negative result before they index with it.
        return screen->model()->rowOf(session + QLatin1Char('|') + jid);
    }
    void type(const QString& text)
    {
        // setText replaces the whole text and emits textChanged but not textEdited, so the screen
        // has to react to the former.
        screen->searchField()->setText(text);
    }

    // Not owned. It dangles once the scope is reset, so a test that replaces the scope must assign
    // it again.
    ChatsScreen* screen = nullptr;
};

// The one list test here that makes no pick before opening, so that the screen has to choose a
// line itself.
TEST_F(ChatsScreenTest, PicksTheDefaultLineAndListsItsChatsWithTheirMarks)
{
    open();
    const auto lines = valueOf(sessionsProvider);
    // The choice arrives after open() returns; the wait also guards the dereference just below.
    ASSERT_TRUE(waitFor([&] { return container().read(selectedSessionIdProvider).has_value(); }));
    const QString line = *container().read(selectedSessionIdProvider);
    // The expected line comes from the same two functions over the loaded sessions, so the test
    // holds for whichever line the server's data favours.
    EXPECT_EQ(line, defaultSessionId(pickerSessions(lines)));
    ASSERT_TRUE(waitForRows());
    SessionPickerButton* picker = screen->pickerButton();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->objectName(), QStringLiteral("session-picker-button"));
    EXPECT_EQ(picker->text(), lineNameOf(lines, line));
    EXPECT_NE(picker->mark(), SessionPickerButton::Mark::merged);
    EXPECT_EQ(screen->frame()->titleLabel()->text(), QStringLiteral("Chats"));

    // Rows name their chat and carry no line chip in one-line mode.
    ChatListModel* m = screen->model();
    const QModelIndex first = m->index(0);
    EXPECT_FALSE(first.data(ChatListModel::NameRole).toString().isEmpty());
    // An invalid value means no chip at all, which is different from a chip with empty text.
    EXPECT_FALSE(first.data(ChatListModel::SessionChipRole).isValid());
    int unread = 0;
    // The chip counts chats, not messages: two chats with 3 and 5 unread messages give "No leídos
    // (2)".
    for (const WhatsappChat& c : m->rows())
        unread += c.unreadCount > 0 ? 1 : 0;
    EXPECT_EQ(screen->filterBar()->chip(ChatFilter::unread)->text(), QStringLiteral("No leídos (%1)").arg(unread));
    // A chat without a last message shows its number.
    for (int i = 0; i < m->rows().size(); ++i) {
        if (!m->rows()[i].lastMessage || m->rows()[i].lastMessage->isEmpty()) {
            EXPECT_EQ(m->index(i).data(ChatListModel::PreviewRole).toString(), formatJid(m->rows()[i].jid));
        }
    }
}

TEST_F(ChatsScreenTest, FiltersSearchAndTheirEmptyStates)
{
    pickLine(kVentas);
    open();
    ASSERT_TRUE(waitForRows());
    // The size before any filter is chosen, kept for the comparison with the unread rows further
    // down.
    const int all = int(screen->model()->rows().size());
    screen->filterBar()->chip(ChatFilter::groups)->click();
    ASSERT_TRUE(waitForRows());
    for (const WhatsappChat& c : screen->model()->rows())
        EXPECT_TRUE(c.isGroup);
    // The rows are read with no wait after this click, so the filter has to be applied to the
    // loaded chats before click() returns.
    screen->filterBar()->chip(ChatFilter::unread)->click();
    for (const WhatsappChat& c : screen->model()->rows())
        EXPECT_GT(c.unreadCount, 0);
    // Strictly fewer, so the line needs at least one chat that is fully read.
    EXPECT_LT(screen->model()->rows().size(), all);

    // Searching shows every result unfiltered and hides the bar; the filter stays chosen.
    type(QStringLiteral("Laura"));
    // The unread rows already on show would satisfy showsRows() alone, so the query is part of the
    // condition.
    ASSERT_TRUE(waitFor([&] { return showsRows() && screen->query() == QStringLiteral("Laura"); }));
    EXPECT_FALSE(screen->filterBar()->isVisible());
    bool someRead = false;
    for (const WhatsappChat& c : screen->model()->rows()) {
        EXPECT_TRUE(c.displayName.contains(QStringLiteral("Laura")) || c.lastMessage.value_or(QString()).contains(QStringLiteral("Laura")));
        // The unread filter is still chosen here, and it would drop chats with a count of 0. One
        // such chat among the results shows that the search bypasses it.
        someRead = someRead || c.unreadCount == 0;
    }
    EXPECT_TRUE(someRead);
    type(QStringLiteral("zzzz sin nada"));
    ASSERT_TRUE(waitFor([&] { return emptyTitle() == QStringLiteral("Sin resultados"); }));
    // Escape clears the search; the bar comes back with the filter still on.
    screen->searchField()->setFocus();
    QTest::keyClick(screen->searchField(), Qt::Key_Escape);
    // Read without a wait: Escape has to empty the query while the key is being handled, before
    // the list returns.
    EXPECT_EQ(screen->query(), QString());
    ASSERT_TRUE(waitForRows());
    EXPECT_TRUE(screen->filterBar()->isVisible());
    EXPECT_EQ(screen->filter(), ChatFilter::unread);
    EXPECT_TRUE(screen->filterBar()->chip(ChatFilter::unread)->isChecked());
    // Blanks alone are no search: the list stays; blanks around a word are dropped.
    type(QStringLiteral(" "));
    // The query is the trimmed text, so a single blank leaves it empty and the screen stays out of
    // search mode.
    EXPECT_EQ(screen->query(), QString());
    ASSERT_TRUE(waitForRows());
    type(QStringLiteral("  Laura "));
    EXPECT_EQ(screen->query(), QStringLiteral("Laura"));
    // Ends the search, so that the next steps see the line's list and its filters instead of
    // search results.
    type(QString());

    // A line without groups says so under the groups filter.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats.json"), 200, 1,
                                   boost::json::array{boost::json::object{{"jid", "1@s.whatsapp.net"}, {"unreadCount", 0}}}));
    // The forced answer is set up before this call so that the request it starts meets it. Its
    // single chat has no group mark, which leaves the groups filter with nothing to show.
    screen->refresh();
    screen->filterBar()->chip(ChatFilter::groups)->click();
    ASSERT_TRUE(waitFor([&] { return emptyTitle() == QStringLiteral("Esta línea no tiene grupos"); }));
    // With a count of 0 the label drops the brackets instead of showing "(0)".
    EXPECT_EQ(screen->filterBar()->chip(ChatFilter::unread)->text(), QStringLiteral("No leídos"));
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats.json"), 200, 1, boost::json::array{}));
    screen->refresh();
    // The groups filter is still on, yet the title differs from the one above: a line with no
    // chats at all takes precedence over a filter that matches none.
    ASSERT_TRUE(waitFor([&] { return emptyTitle() == QStringLiteral("Sin chats"); }));
}

TEST_F(ChatsScreenTest, MergedLinesShowLineChipsAndPageBackAsTheListScrolls)
{
    valueOf(sessionsProvider);
    // Picking all lines puts the screen in merged mode, where rows come from several lines and
    // arrive in pages.
    pick(SessionPick::all());
    open({480, 900});
    ASSERT_TRUE(waitForRows());
    EXPECT_EQ(screen->pickerButton()->mark(), SessionPickerButton::Mark::merged);
    EXPECT_EQ(screen->pickerButton()->text(), QStringLiteral("Todas las sesiones"));
    ChatListModel* m = screen->model();
    EXPECT_EQ(m->rows().size(), 50);
    // True here means an older page remains after the first 50 rows.
    EXPECT_TRUE(m->loadMore());
    QSet<QString> chips;
    for (int i = 0; i < m->rows().size(); ++i)
        chips.insert(m->index(i).data(ChatListModel::SessionChipRole).toString());
    EXPECT_TRUE(chips.contains(QStringLiteral("Soporte")));
    // A row without a chip yields an invalid value, whose toString() is empty, so this one check
    // covers all the rows collected above.
    EXPECT_FALSE(chips.contains(QString()));
    // Scrolling to the end asks for the older page.
    screen->listView()->scrollToBottom();
    ASSERT_TRUE(waitFor([&] { return m->rows().size() > 50; }));
    // Exactly 50 + 50: the second page has to be full and bring no row that the first one already
    // had.
    EXPECT_EQ(m->rows().size(), 100);
    // Each row opens with its own line (a narrow window pushes the chat's page).
    const int soporte = [&] {
        for (int i = 0; i < m->rows().size(); ++i)
            if (m->rows()[i].sessionId == kSoporte)
                return i;
        // Signals that no such row was loaded; the assertion below stops the test before -1 is
        // used as an index.
        return -1;
    }();
    ASSERT_GE(soporte, 0);
    screen->activateRow(soporte);
    // The pick names no single line, so the session in the address has to come from the row.
    EXPECT_EQ(location(), chatLocation(m->rows()[soporte].jid, kSoporte));
}

TEST_F(ChatsScreenTest, ANumberStartsANewChatAfterTheServersCheck)
{
    pickLine(kVentas);
    open();
    ASSERT_TRUE(waitForRows());
    // The number of a listed chat offers no new chat.
    type(QStringLiteral("5730011234567"));
    ASSERT_TRUE(waitFor([&] { return showsRows() && rowOf(kLaura) >= 0; }));
    // The typed number belongs to a chat already in the results, so offering to start one would
    // duplicate it.
    EXPECT_EQ(screen->model()->newChatDigits(), std::nullopt);

    type(QStringLiteral("300 999 8877"));
    // The blanks are dropped and 57 is put in front of the ten digits: "300 999 8877" becomes
    // 573009998877.
    ASSERT_TRUE(waitFor([&] { return screen->model()->newChatDigits() == QStringLiteral("573009998877"); }));
    // Compares the body directly instead of calling showsRows(), which needs a chat in rows(); the
    // new chat entry sits outside them.
    EXPECT_EQ(screen->frame()->currentBody(), screen->frame()->content());
    // The entry takes model row 0, which shifts the chats after it down by one.
    EXPECT_EQ(screen->model()->index(0).data(ChatListModel::NameRole).toString(), QStringLiteral("Escribir a +573009998877"));
    EXPECT_EQ(screen->model()->index(0).data(ChatListModel::PreviewRole).toString(), QStringLiteral("Nueva conversación"));

    const QString check = QStringLiteral("/whatsapp/chats/check-contact.json");
    // Not on WhatsApp: a snack bar and nothing opens.
    ASSERT_TRUE(server.forceAnswer("GET", check, 200, 1, boost::json::object{{"checked", true}, {"exists", false}}));
    screen->activateRow(0);
    // Must hold as soon as activateRow() returns. Otherwise the wait for !busy() below could pass
    // before the check has started.
    EXPECT_TRUE(screen->busy());
    ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
    EXPECT_EQ(snack(), QStringLiteral("+573009998877 no tiene WhatsApp."));
    // Still the router's initial location, which shows that no page was pushed.
    EXPECT_EQ(location(), QStringLiteral("/start"));
    // An answer the check cannot read opens the number as it is.
    ASSERT_TRUE(server.forceAnswer("GET", check, 500));
    // Only a clear answer that the number does not exist blocks the chat. A failed check falls
    // back to the typed digits with @s.whatsapp.net after them.
    screen->activateRow(0);
    ASSERT_TRUE(waitFor([&] { return location() != QStringLiteral("/start"); }));
    EXPECT_EQ(location(), chatLocation(QStringLiteral("573009998877@s.whatsapp.net"), kVentas));
    // The server's jid wins (a linked identity).
    ASSERT_TRUE(server.forceAnswer("GET", check, 200, 1,
                                   boost::json::object{{"checked", true}, {"exists", true}, {"jid", "99887766@lid"}}));
    screen->activateRow(0);
    ASSERT_TRUE(waitFor([&] { return location() == chatLocation(QStringLiteral("99887766@lid"), kVentas); }));
    // One request for each of the three activations: an earlier answer for the same number is not
    // reused.
    EXPECT_EQ(requests("GET", check), 3);
    // A text with letters is a search, not a number.
    type(QStringLiteral("300 abc"));
    // The digits are not picked out of mixed text: "300 abc" ends in the empty state, with no new
    // chat entry.
    ASSERT_TRUE(waitFor([&] { return emptyTitle() == QStringLiteral("Sin resultados"); }));
}

TEST_F(ChatsScreenTest, TwoPanesFromSevenTwentyByFourEightyAndOnePaneBelow)
{
    pickLine(kVentas);
    // Exactly the smallest size that gives two panes, so both limits are tested as inclusive.
    open({720, 480});
    ASSERT_TRUE(waitForRows());
    EXPECT_TRUE(screen->twoPane());
    EXPECT_EQ(screen->listPane()->width(), 360);
    EXPECT_TRUE(screen->rightPane()->isVisible());
    EXPECT_EQ(screen->rightPaneContent()->objectName(), QStringLiteral("chat-pane-placeholder"));
    const int laura = rowOf(kLaura);
    ASSERT_GE(laura, 0);
    screen->activateRow(laura);
    EXPECT_EQ(location(), QStringLiteral("/start"));   // nothing pushed
    // The pane's object name carries the line and the jid, which identifies the open chat without
    // looking inside it.
    EXPECT_EQ(screen->rightPaneContent()->objectName(), QStringLiteral("chat-pane-") + kVentas + QLatin1Char('|') + kLaura);
    // Model rows count the new chat entry when there is one, but rows() does not, hence the shift
    // by one before indexing.
    EXPECT_TRUE(screen->model()->isSelected(screen->model()->rows()[laura - (screen->model()->newChatDigits() ? 1 : 0)]));

    scope->resize(1280, 720);
    // The three widths fit 36% of the window held between 360 and 440: 1100 gives 396, 1280 would
    // give about 461 and stops at 440, and 720 would give about 259 and is raised to 360.
    ASSERT_TRUE(waitFor([&] { return screen->listPane()->width() == 440; }));
    scope->resize(1100, 700);
    ASSERT_TRUE(waitFor([&] { return screen->listPane()->width() == 396; }));

    // Narrower: the list alone; the chosen chat comes back when the window widens.
    scope->resize(719, 480);
    // One pixel under the width limit, with the height still sufficient.
    ASSERT_TRUE(waitFor([&] { return !screen->twoPane(); }));
    EXPECT_FALSE(screen->rightPane()->isVisible());
    screen->activateRow(laura);
    // The same activation that filled the right pane in the wide window now pushes the chat's
    // page.
    EXPECT_EQ(location(), chatLocation(kLaura, kVentas));
    scope->resize(900, 479);
    // The screen is already in one pane before this resize, so !twoPane() alone would pass at
    // once. Asking for the height makes sure the new size has been handled.
    ASSERT_TRUE(waitFor([&] { return !screen->twoPane() && screen->size().height() == 479; }));
    scope->resize(900, 600);
    ASSERT_TRUE(waitFor([&] { return screen->twoPane(); }));
    // The choice has survived both a window that was too narrow and one that was too low.
    EXPECT_EQ(screen->rightPaneContent()->objectName(), QStringLiteral("chat-pane-") + kVentas + QLatin1Char('|') + kLaura);
}

TEST_F(ChatsScreenTest, OpeningAChatBesideTheListMarksItReadAndClearsItsBadge)
{
    pickLine(kVentas);
    open({900, 600});
    ASSERT_TRUE(waitForRows());
    const int laura = rowOf(kLaura);
    ASSERT_GE(laura, 0);
    // Checked first because the badge's absence later proves nothing if it was not there to begin
    // with.
    ASSERT_TRUE(screen->model()->index(laura).data(ChatListModel::BadgeRole).isValid());
    screen->activateRow(laura);
    auto* thread = qobject_cast<ChatMessagesScreen*>(screen->rightPaneContent());
    ASSERT_NE(thread, nullptr);
    // inPane tells the thread that it sits beside the list instead of on a page of its own.
    EXPECT_TRUE(thread->args().inPane);
    EXPECT_EQ(thread->args().jid, kLaura);
    EXPECT_EQ(thread->args().sessionId, kVentas);
    ASSERT_TRUE(waitFor([&] {
        // Looked up on each poll, since a refresh can move the chat to another row or leave it out
        // for a moment.
        const int row = rowOf(kLaura);
        return row >= 0 && !screen->model()->index(row).data(ChatListModel::BadgeRole).isValid();
    }));
    // A lower bound, so a repeated mark-read request does not fail the test.
    EXPECT_GE(requests("POST", QStringLiteral("/whatsapp/chats/mark-read")), 1);
    // The thread's header opens the chat's info page.
    emit thread->chatInfoRequested(kVentas, kLaura, QStringLiteral("Laura Gómez"));
    // The signal is emitted by hand, so this covers the screen's connection to the router and not
    // the header's own click. The line, jid and name all have to reach the address.
    EXPECT_EQ(location(), chatInfoLocation(kVentas, kLaura, QStringLiteral("Laura Gómez")));
    // Another chat builds a fresh thread.
    screen->activateRow(rowOf(QStringLiteral("5730017654321@s.whatsapp.net")));
    auto* other = qobject_cast<ChatMessagesScreen*>(screen->rightPaneContent());
    ASSERT_NE(other, nullptr);
    // Compared by address only: the earlier thread must not be used once another chat has replaced
    // it.
    EXPECT_NE(other, thread);
}

TEST_F(ChatsScreenTest, AnotherLineClosesTheOpenChatAndPicksThatKeepItsLineKeepIt)
{
    pickLine(kVentas);
    open({900, 600});
    ASSERT_TRUE(waitForRows());
    screen->activateRow(rowOf(kLaura));
    ASSERT_NE(qobject_cast<ChatMessagesScreen*>(screen->rightPaneContent()), nullptr);
    // Exactly one thread must exist, so a second one left behind by a rebuild fails this as well
    // as a closed one does.
    const auto chatOpen = [&] { return screen->findChildren<ChatMessagesScreen*>().size() == 1 && screen->selectedChat(); };
    // As the line picker applies a choice: the pick, then the line it names.
    const auto choose = [&](const SessionPick& p) {
        // Order matters: the pick changes first, then the selected line. Merged picks have no
        // single id and leave the selected line as it was.
        pick(p);
        if (const auto single = p.singleId())
            container().notifier(selectedSessionIdProvider).set(*single);
    };
    // The cases run in sequence on one open chat, and nothing reopens it between them. The case
    // that closes it therefore has to come last.
    const struct {
        SessionPick pick;
        bool kept;
    } cases[] = {
        {SessionPick::some({kVentas, kSoporte}), true},
        {SessionPick::all(), true},
        {SessionPick::single(kSoporte), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick.toString().toStdString());
        choose(c.pick);
        if (c.kept) {
            // A chat that stays open gives no event to wait for, so the event loop runs for a
            // while to let a mistaken close show itself.
            QTest::qWait(50);
            EXPECT_TRUE(chatOpen());
        } else {
            // No composer of the line left behind stays open.
            EXPECT_TRUE(waitFor([&] { return screen->findChildren<ChatMessagesScreen*>().isEmpty(); }));
            EXPECT_FALSE(screen->selectedChat());
            EXPECT_EQ(screen->rightPaneContent()->objectName(), QStringLiteral("chat-pane-placeholder"));
        }
    }
}

TEST_F(ChatsScreenTest, ALongPressMutesOnSubscribedLinesOnly)
{
    pickLine(kVentas);
    open();
    ASSERT_TRUE(waitForRows());
    // The push settings load on their own schedule, and a long press before they arrive would have
    // no subscription to act on.
    ASSERT_TRUE(waitFor([&] { return container().read(whatsappPushProvider).hasValue(); }));
    const int laura = rowOf(kLaura);
    // Push settings are keyed by the session's id, not by the sessionId used elsewhere in these
    // tests, so it is looked up here.
    const QString lineId = [&] {
        for (const WhatsappSession& s : valueOf(sessionsProvider))
            if (s.sessionId == kVentas)
                return s.id;
        return QString();
    }();
    ASSERT_TRUE(container().read(whatsappPushProvider).value().isSubscribed(lineId));
    screen->longPressRow(laura);
    // The message is read with no wait, so it has to appear within the long press itself.
    EXPECT_EQ(snack(), QStringLiteral("Laura Gómez silenciado"));
    EXPECT_EQ(SnackBar::current(scope.get())->hideTimer()->interval(), 1200);
    EXPECT_TRUE(container().read(whatsappPushProvider).value().isMuted(lineId, kLaura));
    // The mute is already in the provider's value above; the model picks it up later, and the wait
    // covers that gap.
    ASSERT_TRUE(waitFor([&] { return screen->model()->isMuted(screen->model()->rows()[laura]); }));
    // The same gesture toggles, so the second press on this row lifts the mute.
    screen->longPressRow(laura);
    EXPECT_EQ(snack(), QStringLiteral("Notificaciones activadas para Laura Gómez"));
    EXPECT_FALSE(container().read(whatsappPushProvider).value().isMuted(lineId, kLaura));

    // A line without push settings: nothing happens.
    SnackBar::hideCurrent(scope.get());
    pickLine(kSoporte);
    // pickLine() sets the pick alone; the selected line is separate state and has to follow it, as
    // when a user chooses a line.
    container().notifier(selectedSessionIdProvider).set(kSoporte);
    // The old line's rows already satisfy showsRows(), so the first row's session is checked too.
    // The order of the two also keeps front() away from an empty list.
    ASSERT_TRUE(waitFor([&] { return showsRows() && screen->model()->rows().front().sessionId == kSoporte; }));
    screen->longPressRow(0);
    // Meaningful only because the previous message was hidden before the line changed.
    EXPECT_EQ(snack(), QString());
}

TEST_F(ChatsScreenTest, ACustomerMessageOnTheChannelRefreshesTheOpenList)
{
    pickLine(kVentas);
    // Has to exist before open(), or the subscription's log entry could be written before anything
    // captures it.
    log::Capture log;
    open();
    ASSERT_TRUE(waitForRows());
    // A message sent before the subscription is confirmed might not be delivered to this client,
    // and the list would then have no reason to refresh.
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("confirm_subscription")); }));
    // A copy, because the refresh replaces the rows. The last chat is used so that its move to the
    // front is plain to see.
    const WhatsappChat last = screen->model()->rows().last();
    DemoClient customer(server.baseUrl());
    ASSERT_TRUE(customer.signIn(server, QStringLiteral("ana@demo.test")));
    ASSERT_EQ(customer.post(QStringLiteral("/__test__/whatsapp/incoming"),
                            boost::json::object{{"session_id", "acme-ventas"}, {"jid", last.jid.toStdString()},
                                                {"text", "¿Sigue disponible?"}})
                  .status,
              200);
    ASSERT_TRUE(waitFor([&] { return screen->model()->rows().front().jid == last.jid; }));
    // The count grows by one from the copied value, whatever the server's data started with.
    EXPECT_EQ(screen->model()->rows().front().unreadCount, last.unreadCount + 1);
    EXPECT_EQ(screen->model()->index(0).data(ChatListModel::PreviewRole).toString(), QStringLiteral("¿Sigue disponible?"));
    EXPECT_EQ(screen->model()->index(0).data(ChatListModel::TimeRole).toString(), QStringLiteral("now"));
}

TEST_F(ChatsScreenTest, ArchivedEntryOpensTheArchivedChats)
{
    pickLine(kVentas);
    open();
    ASSERT_TRUE(waitForRows());
    const auto count = valueOf(archivedCountProvider);
    // The optional guards against a count that is absent, and a positive count is needed for the
    // chip to have something to show.
    ASSERT_TRUE(count && *count > 0);
    QPushButton* chip = screen->filterBar()->archivedChip();
    // The chip depends on the loaded count, so it may become visible only after the rows do.
    ASSERT_TRUE(waitFor([&] { return chip->isVisible(); }));
    EXPECT_EQ(chip->objectName(), QStringLiteral("archived-chip"));
    EXPECT_EQ(chip->text(), QString::number(*count));
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Archivados"));
    chip->click();
    EXPECT_EQ(location(), QStringLiteral("/chats/archived"));

    // The route's archived page: its own title, no picker, no entry, archived rows only.
    const routing::Route chats = chatsRoute();
    // The front child route is built below and cast to ChatsScreen, so its path is confirmed
    // first.
    ASSERT_EQ(chats.routes.front().path, QStringLiteral("archived"));
    // Destroys the first screen together with the chip held above; neither pointer may be used
    // until screen is assigned again.
    scope.reset();
    screen = place(static_cast<ChatsScreen*>(chats.routes.front().builder(routing::RouterState{})));
    ASSERT_TRUE(screen->archived());
    ASSERT_TRUE(waitForRows());
    EXPECT_EQ(screen->frame()->titleLabel()->text(), QStringLiteral("Archivados"));
    EXPECT_FALSE(screen->pickerButton()->isVisible());
    EXPECT_FALSE(screen->filterBar()->archivedChip()->isVisible());
    // Compares whole lists, so the order has to match the provider's as well as the chats.
    EXPECT_EQ(screen->model()->rows(), valueOf(archivedChatsProvider));
    type(QStringLiteral("3009998877"));
    ASSERT_TRUE(waitFor([&] { return screen->query() == QStringLiteral("3009998877"); }));
    // Ten bare digits like these offer a new chat in the main list, but the archived page stays a
    // plain search.
    EXPECT_EQ(screen->model()->newChatDigits(), std::nullopt);
}

TEST_F(ChatsScreenTest, AFailedListShowsItsErrorAndRetries)
{
    pickLine(kVentas);
    // In place before open(), because the screen's first fetch is the one that has to fail.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/chats.json"), 503));
    open();
    ASSERT_TRUE(waitFor([&] { return screen->frame()->currentBody() == screen->frame()->errorView(); }));
    EXPECT_FALSE(screen->frame()->errorView()->message().isEmpty());
    // Goes through the error view's own button, so its connection to the screen's reload is tested
    // too.
    screen->frame()->errorView()->retryButton()->click();
    ASSERT_TRUE(waitForRows());
}

TEST_F(ChatsScreenTest, KeyboardMovesOpensSearchesAndRefreshes)
{
    pickLine(kVentas);
    // Wide enough for two panes, so Enter selects a chat beside the list and the keys can go on
    // working in the same screen.
    open({900, 700});
    ASSERT_TRUE(waitForRows());
    // Ctrl+F searches from anywhere in the screen.
    screen->listView()->setFocus();
    QTest::keyClick(screen->listView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(screen->searchField()->hasFocus());
    // Down from the search moves into the list, a row further; Enter opens the row.
    const int start = screen->listView()->currentIndex().isValid() ? screen->listView()->currentIndex().row() : -1;
    QTest::keyClick(screen->searchField(), Qt::Key_Down);
    EXPECT_TRUE(screen->listView()->hasFocus());
    // start is -1 when no row is current, so the first Down lands on row 0 and the next one on row
    // 1.
    EXPECT_EQ(screen->listView()->currentIndex().row(), start + 1);
    QTest::keyClick(screen->listView(), Qt::Key_Down);
    EXPECT_EQ(screen->listView()->currentIndex().row(), start + 2);
    QTest::keyClick(screen->listView(), Qt::Key_Return);
    // Stops the test before the dereference below if Enter opened nothing.
    ASSERT_TRUE(screen->selectedChat());
    EXPECT_EQ(screen->selectedChat()->jid, screen->model()->rows()[start + 2].jid);
    // Enter in the search opens the current row too.
    screen->searchField()->setFocus();
    // Up moves the current row back from start + 2 to start + 1. The focus is then set on the
    // field again, so that Enter is pressed in the search and not in the list.
    QTest::keyClick(screen->searchField(), Qt::Key_Up);
    screen->searchField()->setFocus();
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    EXPECT_EQ(screen->selectedChat()->jid, screen->model()->rows()[start + 1].jid);
    // F5 fetches the list again.
    const int before = requests("GET", QStringLiteral("/whatsapp/chats.json"));
    QTest::keyClick(screen, Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return requests("GET", QStringLiteral("/whatsapp/chats.json")) > before; }));
    // Back in the foreground: the list and the archived count again.
    const int counts = requests("GET", QStringLiteral("/whatsapp/chats/archived-count.json"));
    screen->resume();
    ASSERT_TRUE(waitFor([&] { return requests("GET", QStringLiteral("/whatsapp/chats/archived-count.json")) > counts; }));
}

} // namespace

// Uses a bare button with no server, container or screen, since only the label's measuring is
// under test.
TEST(SessionPickerButton, ALineNameThatFitsIsNeverCut)
{
    // The label is as wide as the name needs; a name measured a fraction of a
    // pixel short was cut ("Vent…") beside free room.
    SessionPickerButton button;
    for (const char* name : {"Ventas", "Soporte", "Oficial", "Ventas Norte", "Línea de soporte técnico", "Todas las líneas",
                             "acme-ventas", "Atención al cliente", "WhatsApp Ventas", "Postventa"}) {
        // The same button is reused, so a width kept from a shorter name would show up as a cut in
        // a longer one, such as "Ventas" followed by "Soporte".
        button.setContent(SessionPickerButton::Mark::connected, QString::fromUtf8(name));
        EXPECT_EQ(button.shownLabel(), QString::fromUtf8(name));
    }
    // Four times 30 characters makes a 120-character name, well beyond the widths tried above.
    button.setContent(SessionPickerButton::Mark::merged, QString(QStringLiteral("Una línea de nombre muy largo ")).repeated(4));
    EXPECT_TRUE(button.shownLabel().endsWith(QChar(0x2026))) << "past its cap the name is cut with an ellipsis";
}
