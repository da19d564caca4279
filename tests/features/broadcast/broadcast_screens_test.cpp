/*
 * Drives the broadcast pages and sheets with clicks and keys against the demo server, then checks
 * both what is shown and which requests were sent. Each fixture test shows a page in a scope over
 * the signed-in container and waits on conditions, since answers arrive through the event loop.
 * Pages do not navigate: they call a recorder that stores the location, and a test may then build
 * the next page from it. Sheets are found as children of the scope once visible. The last test
 * needs no server, because it overrides the run's provider with a decoded value.
 */
#include "features/broadcast/screens/bulk_send_run_screen.h"
#include "features/broadcast/screens/chat_list_detail_screen.h"
#include "features/broadcast/screens/chat_lists_screen.h"
#include "features/broadcast/widgets/broadcast_sheets.h"
#include "features/broadcast/widgets/broadcast_widgets.h"
#include "features/broadcast/widgets/painted_lists.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/busy_icon_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"

#include "broadcast_support.h"
#include "support/confirm_answer.h"
#include "support/shots.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace json = boost::json;
using namespace qm;
using namespace qm::broadcast;
using qm::test::BroadcastTest;
using qm::test::waitSettled;

namespace {

// GoogleTest builds a new fixture object for each test, so `opened` starts empty every time.
class BroadcastScreenTest : public BroadcastTest {
protected:
    std::function<void(const QString&)> recorder()
    {
        // The callback holds `this`, so a page must not call it after the fixture is gone; the
        // base class drops the scope in TearDown, before the members are destroyed.
        return [this](const QString& location) { opened << location; };
    }
    QStringList opened;
};

// Returns the first listed row whose accessible name contains the text, or null when no row
// matches. The tests also use the null to show that a chat is absent from the current results.
QCheckBox* boxFor(AddChatsSheet* sheet, const QString& namePart)
{
    for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("chatCheckRow")))
        if (auto* box = row->findChild<QCheckBox*>(); box && box->accessibleName().contains(namePart))
            return box;
    return nullptr;
}

TEST_F(BroadcastScreenTest, TheListsPageCreatesAListAndOpensIt)
{
    auto* page = show(new ChatListsScreen(recorder()));
    // The tiles appear once the lists have been fetched, so the first two checks would fail
    // without this wait.
    ASSERT_TRUE(waitFor([&] { return page->tiles().size() >= 3; }));
    EXPECT_EQ(page->tiles()[0]->title(), QStringLiteral("Clientes VIP"));
    EXPECT_EQ(page->tiles()[0]->subtitle(), QStringLiteral("5 miembros  ·  2 envíos"));
    qm::test::saveShot(scope.get(), QStringLiteral("broadcast-lists"));

    page->addButton()->click();
    auto* form = waitForChild<ListFormSheet>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->submitButton()->isEnabled());
    QTest::keyClicks(form->nameField(), QStringLiteral("   "));
    QTest::keyClick(form->nameField(), Qt::Key_Return);  // only blanks: nothing happens
    EXPECT_TRUE(form->isVisible());
    form->nameField()->setText(QStringLiteral("  Clientes nuevos "));
    ASSERT_TRUE(form->submitButton()->isEnabled());
    form->submitButton()->click();
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    // The server chooses the new id, so just the start of the location is checked.
    EXPECT_TRUE(opened.front().startsWith(QStringLiteral("/chat_lists/cl")));
    // The name was typed with blanks on both sides and is posted without them. lastForm() reads
    // the object inside the request's form wrapper.
    EXPECT_EQ(lastForm("POST", QStringLiteral("/chat_lists.json"))["name"].as_string(), "Clientes nuevos");
    // The page fetches its lists again after a create: three tiles become four.
    ASSERT_TRUE(waitFor([&] { return page->tiles().size() >= 4; }));

    // A refused create shows the server's reasons, joined.
    page->addButton()->click();
    form = waitForChild<ListFormSheet>();
    ASSERT_NE(form, nullptr);
    // The refusal is set up after the first create and before this submit, so that it meets the
    // second request and not the first.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/chat_lists.json"), 422, 1,
                                   json::parse(R"({"errors": ["Nombre repetido", "Demasiadas listas"]})")));
    form->nameField()->setText(QStringLiteral("Otra"));
    form->submit();
    ASSERT_TRUE(waitFor([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Nombre repetido, Demasiadas listas"));
    // Still the one location from the first create: a refused create opens nothing.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(BroadcastScreenTest, AStaticListShowsItsMembersAndADynamicOneAReadOnlyPreview)
{
    auto* page = show(new ChatListDetailScreen(QStringLiteral("cl1"), recorder()));
    ASSERT_TRUE(waitFor([&] { return page->body() != nullptr; }));
    EXPECT_EQ(page->membersHeading(), QStringLiteral("Miembros"));
    EXPECT_TRUE(page->sendButton()->isVisible());
    ASSERT_EQ(page->runTiles().size(), 2);
    EXPECT_TRUE(page->runTiles()[0]->title().endsWith(QStringLiteral(" enviados")));
    ContactList* members = page->contacts();
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->count(), 5);
    // In a static list each entry can be removed; the dynamic list below expects the opposite.
    for (int i = 0; i < members->count(); ++i)
        EXPECT_TRUE(members->entry(i).removable);
    EXPECT_EQ(members->entry(3).texts.title, QStringLiteral("Equipo comercial"));
    // An entry without a second text has an empty subtitle, not a repeat of its title.
    EXPECT_EQ(members->entry(3).texts.subtitle, QString());
    qm::test::saveShot(scope.get(), QStringLiteral("broadcast-list"));
    page->runTiles()[0]->setFocus();
    QTest::keyClick(page->runTiles()[0], Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("/chat_lists/cl1/runs/")));

    // Removing a member asks first (Delete on the current row); a refusal keeps it.
    const ChatListDetail held = load(chatListDetailProvider(QStringLiteral("cl1")));
    const QString memberPath = QStringLiteral("/chat_lists/cl1/members/") + held.members.last().id;
    // The answer is set before the key press, because the question comes up as a result of it and
    // the test has no later chance to reply.
    qm::test::answerNextConfirm(false);
    members->setFocus();
    QTest::keyClick(members, Qt::Key_Up);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(members, Qt::Key_Down);
    QTest::keyClick(members, Qt::Key_Delete);
    // A request that must not happen gives nothing to wait for, so a fixed pause leaves time for a
    // wrong one to reach the server.
    QTest::qWait(200);
    EXPECT_EQ(demo.requestsTo("DELETE", memberPath), 0);
    qm::test::answerNextConfirm(true);
    const QRect glyph = members->removeRect(4);
    QTest::mouseClick(members, Qt::LeftButton, {}, glyph.center());
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Miembro eliminado"); }));
    EXPECT_EQ(demo.requestsTo("DELETE", memberPath), 1);
    // contacts() is asked again on each try and checked for null, since the page may rebuild its
    // body while it fetches; the earlier `members` pointer is not used from here on.
    ASSERT_TRUE(waitFor([&] { return page->contacts() && page->contacts()->count() == 4; }));
    qm::test::answerNextConfirm(true);
    // Calls the page's method directly, as no row exists for an unknown id. The server's own
    // reason must reach the snack bar.
    waitSettled(page->removeMember(ChatListMember{QStringLiteral("nope"), std::nullopt, std::nullopt}));
    EXPECT_EQ(snack(), QStringLiteral("No existe ese miembro"));

    const QList<ChatList> lists = load(cards::chatListsProvider);
    const auto dynamic = std::find_if(lists.begin(), lists.end(), [](const ChatList& l) { return l.kind == "dynamic"; });
    ASSERT_NE(dynamic, lists.end());
    // show() replaces the scope, which destroys the one holding the first page, so `page` must not
    // be used below this line.
    auto* preview = show(new ChatListDetailScreen(dynamic->id, recorder()));
    ASSERT_TRUE(waitFor([&] { return preview->body() != nullptr; }));
    EXPECT_EQ(preview->membersHeading(), QStringLiteral("Vista previa"));
    // Null means the button is not there at all, rather than hidden or disabled.
    EXPECT_EQ(preview->addChatsButton(), nullptr);
    ASSERT_NE(preview->contacts(), nullptr);
    ASSERT_GT(preview->contacts()->count(), 0);
    for (int i = 0; i < preview->contacts()->count(); ++i)
        EXPECT_FALSE(preview->contacts()->entry(i).removable);
}

TEST_F(BroadcastScreenTest, TheAddChatsSheetKeepsItsSelectionAcrossSearches)
{
    auto* page = show(new ChatListDetailScreen(QStringLiteral("cl2"), recorder()));
    ASSERT_TRUE(waitFor([&] { return page->body() != nullptr; }));
    // The returned answer settles when the sheet closes. It is kept and awaited at the end, after
    // the sheet has been used.
    auto answer = openAddChatsSheet(page, container, QStringLiteral("cl2"), QStringLiteral("acme-ventas"));
    auto* sheet = waitForChild<AddChatsSheet>();
    ASSERT_NE(sheet, nullptr);
    // It opens on the line's chats for the empty query.
    ASSERT_TRUE(waitFor([&] { return !sheet->loading() && !sheet->results().isEmpty(); }));
    // The search made on opening counts as the first, so the typed one below is expected to be
    // number two.
    EXPECT_EQ(sheet->searchesStarted(), 1);
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Añadir"));

    // Three letters typed quickly start one search, with the whole text.
    QTest::keyClicks(sheet->searchField(), QStringLiteral("and"));
    ASSERT_TRUE(waitFor([&] { return sheet->searchesStarted() == 2 && !sheet->loading(); }));
    // Waits longer than the sheet's own typing pause, so a second search started by the same
    // letters would have been counted by now.
    QTest::qWait(AddChatsSheet::searchPauseMs + 100);
    EXPECT_EQ(sheet->searchesStarted(), 2);
    EXPECT_EQ(addresses->queriesOf("GET", QStringLiteral("/chat_lists/chats")).last(),
              QStringLiteral("session_id=acme-ventas&q=and"));
    QCheckBox* andres = boxFor(sheet, QStringLiteral("Andrés Rodríguez"));
    ASSERT_NE(andres, nullptr);
    andres->click();
    EXPECT_EQ(sheet->countLabel()->text(), QStringLiteral("1 seleccionados"));

    // A second search that does not list it keeps it ticked and counted.
    sheet->searchField()->setText(QStringLiteral("5550000"));
    QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    // Asking for the new row as well as for the end of loading tells the new results from the old
    // ones, which could also satisfy loading().
    ASSERT_TRUE(waitFor([&] { return !sheet->loading() && boxFor(sheet, QStringLiteral("Camila")) != nullptr; }));
    EXPECT_EQ(boxFor(sheet, QStringLiteral("Andrés")), nullptr);
    EXPECT_EQ(sheet->countLabel()->text(), QStringLiteral("1 seleccionados"));
    boxFor(sheet, QStringLiteral("Camila"))->click();
    // The button counts the whole selection: Camila, who is listed, and Andrés, who no longer is.
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Añadir 2"));
    qm::test::saveShot(scope.get(), QStringLiteral("broadcast-add-chats"));

    sheet->addButton()->click();
    const auto result = waitSettled(std::move(answer));
    // Index 1 holds a value and index 0 a failure. Inside the value, an empty optional would mean
    // that the sheet was dismissed.
    ASSERT_EQ(result.index(), 1u);
    ASSERT_TRUE(std::get<1>(result).has_value());
    EXPECT_EQ(std::get<1>(result)->added, 2);
    const json::value sent = demo.lastBody("POST", QStringLiteral("/chat_lists/cl2/members/bulk"));
    const json::array& items = sent.as_object().at("items").as_array();
    ASSERT_EQ(items.size(), 2u);
    // The items follow the order of ticking, and Andrés keeps his name although the last search
    // did not return him.
    EXPECT_EQ(items[0].as_object().at("name").as_string(), "Andrés Rodríguez");
    // The chat was ticked under its name.
    EXPECT_EQ(items[1].as_object().at("name").as_string(), "Camila Martínez");
    QStringList keys;
    for (const auto& kv : items[0].as_object())
        keys << QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()));
    // The exact list of keys guards against extra fields in the request; the phone, for one, is
    // not sent.
    EXPECT_EQ(keys, (QStringList{"session_id", "jid", "name"}));
    // Two were added and two are listed, so the page fetched the list again after the sheet
    // closed.
    ASSERT_TRUE(waitFor([&] { return page->contacts() && page->contacts()->count() == 2; }));
}

TEST_F(BroadcastScreenTest, AFailedSearchShowsRetryAndALateAnswerNeverReplacesANewerOne)
{
    auto* page = show(new ChatListDetailScreen(QStringLiteral("cl2"), recorder()));
    ASSERT_TRUE(waitFor([&] { return page->body() != nullptr; }));
    auto answer = openAddChatsSheet(page, container, QStringLiteral("cl2"), QStringLiteral("acme-ventas"));
    auto* sheet = waitForChild<AddChatsSheet>();
    ASSERT_NE(sheet, nullptr);
    // The opening search has to finish first, or it could take the forced 422 meant for the next
    // one.
    ASSERT_TRUE(waitFor([&] { return !sheet->loading(); }));

    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/chat_lists/chats"), 422));
    waitSettled(sheet->search(QStringLiteral("x")));
    ASSERT_NE(sheet->errorView(), nullptr);
    // shownResults() is the widget now filling the results area, so this proves that the error
    // took the place of the list.
    EXPECT_EQ(sheet->shownResults(), sheet->errorView());
    EXPECT_EQ(sheet->errorView()->message(), QStringLiteral("No se pudieron cargar los chats"));

    // Two searches in flight: only the newer one's answer is shown.
    auto older = sheet->search(QStringLiteral("laura"));
    auto newer = sheet->search(QStringLiteral("zzzz-nadie"));
    waitSettled(std::move(newer));
    // The older search is awaited as well; checking before it settles would prove nothing about a
    // late answer.
    waitSettled(std::move(older));
    EXPECT_TRUE(sheet->results().isEmpty());
    EXPECT_EQ(sheet->shownResults(), sheet->emptyText());
    // Escape dismisses the sheet: no answer.
    QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
    const auto dismissed = waitSettled(std::move(answer));
    // A dismissal is a success without a value, not a failure.
    ASSERT_EQ(dismissed.index(), 1u);
    EXPECT_FALSE(std::get<1>(dismissed).has_value());
}

TEST_F(BroadcastScreenTest, ASendStartsFromTheSheetAndTheRunPageFollowsItToTheEnd)
{
    auto* page = show(new ChatListDetailScreen(QStringLiteral("cl1"), recorder()));
    ASSERT_TRUE(waitFor([&] { return page->body() != nullptr; }));
    page->sendButton()->click();
    auto* sheet = waitForChild<SendSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->intervalField()->text(), QStringLiteral("30"));
    QTest::keyClicks(sheet->messageField(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    // The outer blanks are trimmed before sending, while {{name}} goes out untouched. The interval
    // " 2 " becomes the number 2.
    sheet->messageField()->setPlainText(QStringLiteral("  Hola {{name}}, ya llegó la feria  "));
    sheet->intervalField()->setText(QStringLiteral(" 2 "));
    ASSERT_TRUE(sheet->sendButton()->isEnabled());
    qm::test::saveShot(scope.get(), QStringLiteral("broadcast-send"));
    sheet->sendButton()->click();
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    const json::value sent = demo.lastBody("POST", QStringLiteral("/chat_lists/cl1/bulk_send.json"));
    // The comparison covers the whole serialized body, so a new field, a changed order or an
    // interval sent as text would fail it.
    EXPECT_EQ(json::serialize(sent), R"({"body":"Hola {{name}}, ya llegó la feria","caption":"","interval_seconds":2})");
    const QStringList parts = opened.front().split(QLatin1Char('/'));
    // A location such as /chat_lists/cl1/runs/7 splits into an empty first part, "chat_lists",
    // "cl1", "runs" and "7", so part 2 is the list and part 4 the run.
    ASSERT_EQ(parts.size(), 5);

    auto* run = show(new BulkSendRunScreen(parts[2], parts[4]));
    // Polling is on before the first answer has arrived, when the state of the run is not yet
    // known.
    ASSERT_TRUE(run->polling());
    // One clock second lasts 20 ms in this fixture, so the interval of 2 is about 40 ms between
    // sends.
    run->pollTimer()->setInterval(100);  // the server's clock runs 50 times faster too
    ASSERT_TRUE(waitFor([&] { return run->body() != nullptr; }));
    // The page stops polling when it sees the run ended, which makes this the signal that the
    // final state is on screen. The limit is longer than usual because the whole run has to
    // finish.
    ASSERT_TRUE(waitFor([&] { return !run->polling(); }, 15000));
    EXPECT_EQ(run->findChild<RunStateBadge*>()->text(), QStringLiteral("Finalizado"));
    // Failed and skipped recipients count as done: 3 + 1 + 1 of 5 is 100%, although three were
    // sent.
    EXPECT_EQ(run->percentText(), QStringLiteral("100%"));
    EXPECT_EQ(run->cancelButton(), nullptr);
    QStringList counts;
    for (CountCard* card : run->countCards())
        counts << card->label() + QLatin1Char('=') + QString::number(card->value());
    // The seeded number without WhatsApp fails and the group is skipped.
    EXPECT_EQ(counts, (QStringList{"Total=5", "Enviados=3", "Fallidos=1", "Omitidos=1", "Pendientes=0"}));
    EXPECT_EQ(run->recipientsHeading(), QStringLiteral("Destinatarios (5)"));
    qm::test::saveShot(scope.get(), QStringLiteral("broadcast-run"));
}

TEST_F(BroadcastScreenTest, ASendWhoseAnswerIsLostStartsOneRunAndThePageShowsTheRunsFetchedAgain)
{
    // A separate client asks the server directly, so the count of runs does not come from the
    // container whose page is being tested.
    test::DemoClient ana(server.baseUrl());
    ASSERT_TRUE(ana.signIn(server, QStringLiteral("ana@demo.test")));
    // Gives -1 when the answer has no list of runs. The check on `before` stops the test then,
    // instead of comparing with a false count.
    const auto serverRuns = [&] {
        const json::value detail = ana.get(QStringLiteral("/chat_lists/cl1.json")).json();
        const json::value* runs = detail.is_object() ? detail.as_object().if_contains("runs") : nullptr;
        return runs && runs->is_array() ? int(runs->as_array().size()) : -1;
    };
    const QString path = QStringLiteral("/chat_lists/cl1/bulk_send.json");
    struct Case {
        const char* name;
        std::optional<int> status;  // none: the connection drops
    };
    for (const Case& c : {Case{"connection dropped", std::nullopt}, Case{"502 from the gateway", 502},
                          Case{"504 from the gateway", 504}}) {
        SCOPED_TRACE(c.name);
        // Read again in every round, because each case leaves one more run behind.
        const int before = serverRuns();
        ASSERT_GE(before, 0);
        auto* page = show(new ChatListDetailScreen(QStringLiteral("cl1"), recorder()));
        ASSERT_TRUE(waitFor([&] { return page->body() != nullptr; }));
        // The page must start level with the server, or the extra tile expected below could be an
        // older run.
        ASSERT_EQ(page->runTiles().size(), before);
        // The server carries out the request and just its answer is lost, as the run count below
        // confirms. With a status the client gets that error; without one the connection drops.
        ASSERT_TRUE(server.loseAnswer("POST", path, c.status));
        page->sendButton()->click();
        auto* sheet = waitForChild<SendSheet>();
        ASSERT_NE(sheet, nullptr);
        sheet->messageField()->setPlainText(QStringLiteral("Hola {{name}}"));
        sheet->sendButton()->click();
        ASSERT_TRUE(waitFor([&] { return snack() == sendOutcomeUnknownText(); })) << snack().toStdString();
        // One run on the server, whatever the network did; the page lists it
        // and opens no run page it cannot know of.
        EXPECT_EQ(serverRuns(), before + 1);
        // The client never received the new run, so its tile can come only from fetching the list
        // again.
        EXPECT_TRUE(waitFor([&] { return page->runTiles().size() == before + 1; }));
        EXPECT_TRUE(waitFor([&] { return scope->findChild<SendSheet*>() == nullptr; }));
        // `opened` is not cleared between rounds, so this also covers the earlier ones.
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(BroadcastScreenTest, ARunningSendIsCancelledAfterConfirmationAndATickNeverOverlapsAFetch)
{
    // At 20 ms a clock second, an interval of 3600 is 72 real seconds between sends, so the run is
    // still going when the test cancels it.
    const auto started = waitSettled(startBulkSend(container, QStringLiteral("cl1"), QStringLiteral("Hola"), 3600));
    ASSERT_EQ(started.index(), 1u) << failure(started).toStdString();
    const QString runId = std::get<1>(started).id;
    auto* run = show(new BulkSendRunScreen(QStringLiteral("cl1"), runId));
    ASSERT_TRUE(waitFor([&] { return run->cancelButton() != nullptr; }));
    const QString path = QStringLiteral("/chat_lists/cl1/runs/") + runId + QStringLiteral(".json");
    // The page has already fetched the run to show it, so the later count is compared with this
    // one and not with zero.
    const int before = demo.requestsTo("GET", path);
    run->poll();
    run->poll();  // the first fetch has not answered yet: no second one
    // Loading ends when the fetch in flight has answered, and then the request count can be read.
    ASSERT_TRUE(waitFor([&] { return !container->read(bulkSendRunProvider(run->key())).isLoading(); }));
    EXPECT_EQ(demo.requestsTo("GET", path), before + 1);

    qm::test::answerNextConfirm(false);
    waitSettled(run->cancel());
    // Refusing the question must send nothing; cancel() has settled by now, so no extra pause is
    // needed.
    EXPECT_EQ(demo.requestsTo("POST", QStringLiteral("/chat_lists/cl1/runs/") + runId + QStringLiteral("/cancel.json")), 0);
    qm::test::answerNextConfirm(true);
    run->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Envío cancelado"); }));
    // A cancelled run counts as ended, so the page drops both its timer and its cancel button.
    ASSERT_TRUE(waitFor([&] { return !run->polling(); }));
    EXPECT_EQ(run->findChild<RunStateBadge*>()->text(), QStringLiteral("Cancelado"));
    EXPECT_EQ(run->cancelButton(), nullptr);

    // Cancelling a run that has ended is refused with the server's reason.
    waitSettled(cancelBulkSendRun(container, QStringLiteral("cl1"), runId));
    const auto again = waitSettled(cancelBulkSendRun(container, QStringLiteral("cl1"), runId));
    // The failure's text still carries the "Exception: " prefix here, the one cleanError()
    // removes.
    EXPECT_EQ(failure(again), QStringLiteral("Exception: El envío ya terminó"));
}

// A run as the server could send it, shown without a server.
TEST(BroadcastRunPage, ShowsTheFirst200RecipientsAndNeverPollsAnEndedRun)
{
    // 250 recipients go past the 200 that the page lists. Even ones have a name and odd ones have
    // null, so rows 0 and 1 cover both ways of showing a recipient.
    json::array targets;
    for (int i = 0; i < 250; ++i)
        targets.push_back(json::object{{"jid", "57300" + std::to_string(1000000 + i) + "@s.whatsapp.net"},
                                       {"name", i % 2 ? json::value(nullptr) : json::value("Cliente")},
                                       {"status", "sent"},
                                       {"sent_at", "2026-01-02T10:00:00Z"}});
    json::object answer{{"id", 3}, {"state", "finished"}, {"total", 250}, {"sent", 250}, {"targets", targets}};
    const BulkSendRunDetail detail = BulkSendRunDetail::fromJson(answer);
    const BulkSendRunKey key{QStringLiteral("cl1"), QStringLiteral("3")};
    // The override answers the provider with the decoded run, so no client is needed. The
    // container is declared before the scope, which points to it, and is therefore destroyed after
    // it.
    state::Container c({state::overrideWithValue(bulkSendRunProvider(key), detail)});
    state::ProviderScope scope(&c);
    scope.resize(700, 800);
    auto* run = new BulkSendRunScreen(key.listId, key.runId);
    scope.setChild(run);
    scope.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->body() != nullptr; }));
    // The first value is already finished, so the page must not be polling once its body is built.
    EXPECT_FALSE(run->polling());
    EXPECT_EQ(run->recipientsHeading(), QStringLiteral("Destinatarios (250)"));
    ASSERT_NE(run->recipients(), nullptr);
    EXPECT_EQ(run->recipients()->count(), 200);
    // 250 in all less the 200 listed leaves 50, while the heading above still counts all 250.
    EXPECT_EQ(run->moreLine(), QStringLiteral("… y 50 más"));
    EXPECT_EQ(run->recipients()->recipient(0).shownName(), QStringLiteral("Cliente"));
    EXPECT_EQ(run->recipients()->recipient(0).numberLine(), QStringLiteral("573001000000"));
    EXPECT_EQ(run->recipients()->recipient(1).shownName(), QStringLiteral("573001000001"));
    EXPECT_EQ(run->recipients()->recipient(1).numberLine(), QString());
    // The expected text is built by the same formatter from 10:00 UTC, so the test does not depend
    // on the time zone of the machine.
    EXPECT_EQ(run->recipients()->detailLine(0), formatRunDate(QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC)));
    EXPECT_EQ(run->cancelButton(), nullptr);
    EXPECT_EQ(run->progressBar()->filled(), 1.0);
}

} // namespace
