// Attaching chats, other conversations and groups, demos, the agent and the
// ad source on the card page, against the demo server.
#include "app/router/app_routes.h"
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/screens/thread_chat_screen.h"
#include "features/whatsapp/screens/chat_info_screen.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/widgets/chat_composer.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "framework/routing/route.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/attach_chat.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/cards/widgets/card_conversations.h"
#include "features/cards/widgets/card_whatsapp_actions.h"
#include "features/cards/widgets/kapso_templates.h"
#include "features/cards/widgets/demos_section.h"
#include "features/cards/widgets/lead_origin_sections.h"
#include "features/cards/widgets/other_conversations_section.h"
#include "features/demos/screens/book_demo_screen.h"
#include "features/demos/widgets/demo_tile.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "features/cards/card_page_fixture.h"
#include "features/cards/shown_widget.h"
#include "support/demo_app.h"
#include "support/demo_server.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace json = boost::json;
using namespace qm;
using namespace qm::cards;

namespace {

// Adds to the card page fixture a request counter and two widget lookups. The tests share one
// pattern: open() signs in with an e-mail and shows a card, inBlock() finds a section of that
// page, and the outcome is read from the snack bar, the held card and the requests the demo server
// recorded.
class CardConversationSections : public test::CardPageFixture {
protected:
    // Counts the loads of the picker's options for one card. Comparing counts shows whether a
    // reload was replaced or just sent later, which the list on screen can't tell.
    int optionRequests(const QString& cardId)
    {
        return demo->requestsTo("GET", QStringLiteral("/cards/") + cardId + QStringLiteral("/attach_chat_options.json"));
    }
    // The dialog of that title, once it shows.
    ui::AppDialog* dialogTitled(const QString& title)
    {
        // Stays null when the time runs out, and callers assert on it. That is why the result of
        // the wait itself is thrown away.
        ui::AppDialog* found = nullptr;
        (void)QTest::qWaitFor([&] {
            // The search starts at the window, so it doesn't matter where below it the dialog was
            // created. Hidden dialogs are skipped, and if two visible ones had the same title the
            // later in the list would win.
            for (auto* d : scope->window()->findChildren<ui::AppDialog*>())
                if (d->isVisible() && d->titleLabel()->text() == title)
                    found = d;
            return found != nullptr;
        }, 5000);
        return found;
    }
    // Matches the whole label exactly and searches nested children too. Returns null when no
    // button has that text.
    static ui::PushButton* buttonOf(QWidget* w, const QString& text)
    {
        for (auto* b : w->findChildren<ui::PushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

} // namespace

// Two changes in quick succession, typed text and then another line, must end in a single reload
// that carries both. generation() counts the reloads after the opening one: 0 on opening, 1 after
// the combined change, 2 after the last search.
TEST_F(CardConversationSections, TypingThenChangingTheLineSendsOneRequestWithTheLatestQuery)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k91"));
    auto* action = inBlock<AttachChatAction>(CardBlock::attachChat);
    ASSERT_TRUE(action);
    action->button()->click();
    auto* sheet = test::shownWidget<AttachChatPickerSheet>();
    ASSERT_TRUE(sheet);
    // The opening load. It is counted here so that the total of 2 further down leaves exactly one
    // request for the typing and the line change together.
    EXPECT_EQ(optionRequests(QStringLiteral("k91")), 1);
    EXPECT_FALSE(sheet->chats().isEmpty());
    ASSERT_TRUE(sheet->lineBox()->isVisible()) << "two lines: the filter shows";
    ASSERT_TRUE(sheet->numberLineBox()) << "and the number's line";

    // Key clicks change the field once per letter, so "Laura" gives five changes, and none of them
    // may send a request of its own.
    QTest::keyClicks(sheet->searchField(), QStringLiteral("Laura"));
    // Short on purpose: the line has to change while the typed reload is still pending. If the
    // pause outlasted the typing delay, the typed reload would go out by itself and the counts
    // below would be one too high.
    QTest::qWait(100);
    sheet->chooseLine(QStringLiteral("acme-ventas"));
    EXPECT_EQ(sheet->numberLineId(), QStringLiteral("acme-ventas"));
    // Both conditions are needed. Checking loading() alone could pass before the reload has begun,
    // with the old list still there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->generation() == 1 && !sheet->loading(); }, 10000));
    QTest::qWait(500); // the typed reload was replaced, not merely delayed
    EXPECT_EQ(sheet->generation(), 1);
    EXPECT_EQ(optionRequests(QStringLiteral("k91")), 2);
    // The single result proves that the request carried the typed text as well as the line. It is
    // an assertion because the next line reads the first element.
    ASSERT_EQ(sheet->chats().size(), 1);
    EXPECT_EQ(sheet->chats().first().name, QStringLiteral("Laura Pérez"));

    // No match with a line chosen names the line.
    sheet->searchField()->setText(QStringLiteral("zzz"));
    // The text was set rather than typed because key clicks would append to "Laura" and search for
    // "Laurazzz". The line chosen earlier is still in force, so the message ends with its name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->generation() == 2 && !sheet->loading(); }, 10000));
    EXPECT_EQ(sheet->messageLabel()->text(), QStringLiteral("No hay chats que coincidan con «zzz» en acme-ventas."));
}

// Follows a chat that card k1 already holds to card k91: picking it brings an offer to transfer,
// the offer brings a confirmation, and after that the chat moves.
TEST_F(CardConversationSections, AChatHeldByAnotherCardIsTransferredAfterTwoQuestions)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k91"));
    inBlock<AttachChatAction>(CardBlock::attachChat)->button()->click();
    auto* sheet = test::shownWidget<AttachChatPickerSheet>();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->searchField(), QStringLiteral("Laura"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->generation() == 1 && !sheet->loading(); }, 10000));
    ASSERT_EQ(sheet->list()->count(), 1);
    // The signal is emitted directly, so the row needs no layout or screen position. item(0)
    // exists because the count was just asserted.
    emit sheet->list()->itemClicked(sheet->list()->item(0));

    ui::AppDialog* offer = dialogTitled(QStringLiteral("Chat ya vinculado"));
    ASSERT_TRUE(offer);
    // The sentence is looked for among all labels of the dialog, so the test doesn't depend on
    // where the dialog places it.
    const auto texts = offer->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](QLabel* l) {
        return l->text() == QStringLiteral("Ese chat ya está vinculado a «Laura Pérez» (Nuevos).");
    }));
    buttonOf(offer, QStringLiteral("Pasar el chat a esta tarjeta"))->click();
    auto* sure = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(sure);
    EXPECT_EQ(sure->titleLabel()->text(), QStringLiteral("¿Pasar el chat?"));
    sure->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Chat vinculado"); }, 10000));
    EXPECT_EQ(demo->lastBody("POST", QStringLiteral("/cards/k91/attach_chat.json")),
              (json::object{{"chat_ref", "acme-ventas|573010007919@s.whatsapp.net"}, {"transfer_from", "k1"}}));
    // The snack and the updated card can arrive at different moments, so the card is waited for
    // separately instead of being read right after the snack.
    ASSERT_TRUE(waitCard(QStringLiteral("k91"), [](const Card& c) { return c->whatsappJid == "573010007919@s.whatsapp.net"; }));
    // The page replaces the action by the conversation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view() && !view()->blocks().contains(CardBlock::attachChat); }, 10000));
}

// The first refusal has the code for a chat already linked but says it can't be transferred, so
// the server's error must show as a snack in place of the offer. The second half links by phone
// number, without picking a chat from the list.
TEST_F(CardConversationSections, ARefusedTransferOfferIsNotMadeAndANumberLinks)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k92"));
    // Has to be in place before the number is sent. It stands for one request, so the second
    // attempt below gets the demo server's own answer and succeeds.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/cards/k92/attach_chat.json"), 422, 1,
                                   json::object{{"ok", false}, {"code", "chat_already_linked"}, {"error", "Ese chat es de otro equipo"},
                                                {"transferable", false}}));
    inBlock<AttachChatAction>(CardBlock::attachChat)->button()->click();
    auto* sheet = test::shownWidget<AttachChatPickerSheet>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->numberButton());
    EXPECT_FALSE(sheet->numberButton()->isEnabled());
    // The blanks around the number are deliberate: they must not keep the button disabled. Before
    // any typing it is disabled, as checked just above.
    QTest::keyClicks(sheet->numberField(), QStringLiteral(" 3009998877 "));
    ASSERT_TRUE(sheet->numberButton()->isEnabled());
    sheet->numberButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Ese chat es de otro equipo"); }, 10000));
    // The kind is checked as well as the text, since the same words shown as an ordinary notice
    // would not mark the attempt as failed.
    EXPECT_EQ(SnackBar::current(scope.get())->kind(), SnackKind::error);

    inBlock<AttachChatAction>(CardBlock::attachChat)->button()->click();
    // The picker was opened again, so the pointer is looked up anew and the number typed afresh.
    sheet = test::shownWidget<AttachChatPickerSheet>();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->numberField(), QStringLiteral("3009998877"));
    sheet->numberButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Chat vinculado"); }, 10000));
    // A typed number is sent with its line as session_id, in place of the chat_ref used for a
    // listed chat. The test chose no line, so acme-ventas is the one the picker had preselected.
    EXPECT_EQ(demo->lastBody("POST", QStringLiteral("/cards/k92/attach_chat.json")),
              (json::object{{"session_id", "acme-ventas"}, {"number", "3009998877"}}));
}

// Links a group, unlinks it, then links one through the other picker. The order matters: the final
// check expects exactly one group, which holds because the first was removed before.
TEST_F(CardConversationSections, AnEditorLinksAndUnlinksGroups)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    auto* section = inBlock<OtherConversationsSection>(CardBlock::otherConversations);
    ASSERT_TRUE(section);
    ASSERT_TRUE(section->linkingOffered());
    ASSERT_TRUE(section->linkButton() && section->allGroupsButton());
    const auto labels = section->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("Sin grupos vinculados"); }));

    section->linkButton()->click();
    auto* picker = test::shownWidget<GroupPickerSheet>();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->list()->count(), 3);
    // The count is asserted right after the keys with no wait between, so this filter has to work
    // at once on the rows already loaded, unlike the search of the chat picker.
    QTest::keyClicks(picker->searchField(), QStringLiteral("grupo 2"));
    ASSERT_EQ(picker->list()->count(), 1);
    emit picker->list()->itemClicked(picker->list()->item(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Grupo vinculado"); }, 10000));
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return c->extras().whatsappThreads->onboardingGroups.size() == 1; }));
    // Rows are addressed as line, bar, jid. The jid is read from the held card, so the test
    // needn't know which group the text "grupo 2" matched.
    const QString key = QStringLiteral("acme-ventas|") + held(QStringLiteral("k1"))->extras().whatsappThreads->onboardingGroups[0].jid;

    // Linking makes the page build its sections again, so the section is looked up on each poll. A
    // pointer kept from before the link could refer to a deleted widget.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* s = inBlock<OtherConversationsSection>(CardBlock::otherConversations);
        return s && s->unlinkButton(key);
    }, 10000));
    // Guarded because confirming can lead to a rebuild that deletes this section while the test
    // still watches it. The pointer then turns null instead of dangling.
    QPointer<OtherConversationsSection> unlinking = inBlock<OtherConversationsSection>(CardBlock::otherConversations);
    unlinking->unlinkButton(key)->click();
    auto* sure = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(sure);
    EXPECT_EQ(sure->titleLabel()->text(), QStringLiteral("Desvincular grupo?"));
    sure->confirmButton()->click();
    // Its row shows the ring, unless the page has built the section again already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unlinking || unlinking->unlinking() == key; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Grupo desvinculado"); }, 10000));
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return c->extras().whatsappThreads->onboardingGroups.isEmpty(); }));

    // Every group chat of the lines, through the attach picker in groups-only mode.
    section = inBlock<OtherConversationsSection>(CardBlock::otherConversations);
    // Looked up inside the wait for the same reason as above: the section that offers the button
    // may be a newer one than the section found a moment ago.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        section = inBlock<OtherConversationsSection>(CardBlock::otherConversations);
        return section && section->allGroupsButton();
    }));
    section->allGroupsButton()->click();
    auto* all = test::shownWidget<AttachChatPickerSheet>();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->numberButton(), nullptr) << "no number section for groups";
    // Without this check an empty list would pass the loop below without testing a single jid.
    ASSERT_FALSE(all->chats().isEmpty());
    for (const auto& c : all->chats())
        EXPECT_TRUE(c.jid.endsWith(QStringLiteral("@g.us"))) << c.jid.toStdString();
    emit all->list()->itemClicked(all->list()->item(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Grupo vinculado"); }, 10000));
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return c->extras().whatsappThreads->onboardingGroups.size() == 1; }));
}

// A reader still gets the linked group as a row. What is missing are the controls: the accessors
// return null, so the buttons are not built at all rather than shown disabled.
TEST_F(CardConversationSections, AReaderSeesTheListsWithoutLinkOrUnlink)
{
    open(QStringLiteral("diego@demo.test"), QStringLiteral("k6"));
    auto* section = inBlock<OtherConversationsSection>(CardBlock::otherConversations);
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->linkingOffered());
    EXPECT_EQ(section->linkButton(), nullptr);
    // The key has the same form as in the editor's test, where a linked group does have its
    // button.
    EXPECT_EQ(section->unlinkButton(QStringLiteral("acme-ventas|120363000000000006@g.us")), nullptr);
    EXPECT_EQ(section->rowLabels(), (QStringList{"Onboarding Herrera"}));
    EXPECT_EQ(inBlock<AttachChatAction>(CardBlock::attachChat), nullptr);
}

// Covers cancelling from the card page and then booking through the form. The form is created by
// hand because the fixture only records the pushed location, which also leaves the section in
// place for the cancelling that follows.
TEST_F(CardConversationSections, DemosAreBookedAndCancelled)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k2"));
    auto* section = inBlock<DemosSection>(CardBlock::demos);
    ASSERT_TRUE(section);
    ASSERT_EQ(section->tiles().size(), 2);
    // Card k2 starts with one active demo at index 0 and one cancelled at index 1, so only the
    // first can be cancelled.
    EXPECT_EQ(section->tiles()[1]->cancelButton(), nullptr) << "a cancelled demo";
    ASSERT_TRUE(section->bookButton());
    section->bookButton()->click();
    EXPECT_EQ(pushed, (QStringList{"/cards/k2/book-demo"}));

    ASSERT_TRUE(section->tiles()[0]->cancelButton());
    section->tiles()[0]->cancelButton()->click();
    auto* sure = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(sure);
    EXPECT_EQ(sure->titleLabel()->text(), QStringLiteral("Cancelar la demo?"));
    EXPECT_EQ(sure->confirmButton()->text(), QStringLiteral("Cancelar la demo"));
    sure->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Demo cancelada"); }, 10000));
    // A cancelled demo stays in the list with its state changed, hence the size is still 2.
    ASSERT_TRUE(waitCard(QStringLiteral("k2"), [](const Card& c) { return c->extras().demos.size() == 2 && c->extras().demos[0].isCancelled(); }));

    // The booking form, as the route builds it.
    bool booked = false;
    // The callback captures a local by reference, so the variable has to outlive the form's use of
    // it. It also tells the test that the form has finished.
    auto* form = new demos::BookDemoScreen(QStringLiteral("k2"), [&](bool b) { booked = b; });
    scope->setChild(form);
    // The button can be null at first, so its presence is the sign that the form is ready to be
    // read and filled in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->submitButton() != nullptr; }, 10000));
    // The hosts are the editors with a linked calendar; a calendar account
    // other than the host's e-mail is named.
    QStringList hosts;
    for (int i = 0; i < form->hostBox()->count(); ++i)
        hosts << form->hostBox()->itemText(i);
    EXPECT_EQ(hosts, (QStringList{"Ana Torres", "Bruno Díaz (bruno.calendario@demo.test)"}));
    // On a wide window the form keeps a readable width, in the middle.
    scope->resize(1600, 900);
    // Positions mean something once the window is shown and its layout has run, so the form is
    // shown and pending events are handled before measuring.
    scope->show();
    QCoreApplication::processEvents();
    // The box's position is translated to the scope's coordinates. The window is 1600 wide, so a
    // centred field has its middle near 800, with 20 pixels allowed either way.
    const QRect field(form->hostBox()->mapTo(scope.get(), QPoint()), form->hostBox()->size());
    EXPECT_LE(field.width(), 640);
    EXPECT_NEAR(field.center().x(), 800, 20);
    // Length and time are left at their defaults. The request checked below must therefore carry
    // 45 as a number and "10:00" as text.
    EXPECT_EQ(form->minutesBox()->currentText(), QStringLiteral("45 min"));
    EXPECT_EQ(form->timeButton()->text(), QStringLiteral("10:00"));
    // Mixes both separators, stray blanks and a trailing comma. It must give two addresses, with
    // no empty third entry after the last comma.
    form->inviteesField()->setText(QStringLiteral("laura@cliente.test; ana@cliente.test ,"));
    form->submitButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return booked; }, 10000));
    EXPECT_EQ(snack(), QStringLiteral("Demo agendada."));
    const json::object sent = demo->lastBody("POST", QStringLiteral("/cards/k2/demos.json")).at("demo").as_object();
    EXPECT_EQ(sent.at("attendee_emails"), (json::array{"laura@cliente.test", "ana@cliente.test"}));
    EXPECT_EQ(sent.at("time"), json::value("10:00"));
    EXPECT_EQ(sent.at("minutes"), json::value(45));
    // The notes were left empty, and then the key is left out altogether rather than sent as an
    // empty string.
    EXPECT_FALSE(sent.contains("notes"));
}

// Having no invitees doesn't stop the booking: the callback still reports success, and the warning
// is added to the usual message after a "⚠" sign.
TEST_F(CardConversationSections, BookingWithoutInviteesShowsTheServersWarning)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    bool booked = false;
    auto* form = new demos::BookDemoScreen(QStringLiteral("k1"), [&](bool b) { booked = b; });
    scope->setChild(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->submitButton() != nullptr; }, 10000));
    form->submitButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return booked; }, 10000));
    EXPECT_EQ(snack(), QStringLiteral("Demo agendada. ⚠ No se invitó a ningún asistente"));
}

// The answer says ok, but its warnings are an object that can't be shown as messages. The booking
// has been made, so the form must report success with the plain message; showing an error would
// invite a second booking.
TEST_F(CardConversationSections, AnAcceptedBookingWithUnreadableWarningsShowsAsMade)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    // The card stays watched, as by the card page under the pushed form.
    const state::Subscription cardPage = container->listen(cardDetailProvider(QStringLiteral("k1")), [](const auto&, const auto&) {});
    bool booked = false;
    auto* form = new demos::BookDemoScreen(QStringLiteral("k1"), [&](bool b) { booked = b; });
    scope->setChild(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->submitButton() != nullptr; }, 10000));
    // Set once the form is ready and before it is submitted, so that it meets this booking and
    // nothing earlier.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/cards/k1/demos.json"), 200, 1,
                                   json::parse(R"({"ok":true,"warnings":{"meet":"no se creó"}})")));
    // Taken just before submitting, so fetches made while opening the page don't count. The check
    // below asks for more than this number, not for one particular total.
    const int fetches = demo->requestsTo("GET", QStringLiteral("/cards/k1.json"));
    form->submitButton()->click();
    // If the wait fails, the form's own error text, when there is one, is printed with the
    // failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return booked; }, 10000)) << (form->errorLabel() ? form->errorLabel()->text().toStdString() : std::string());
    EXPECT_EQ(snack(), QStringLiteral("Demo agendada."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return demo->requestsTo("GET", QStringLiteral("/cards/k1.json")) > fetches; }, 10000))
        << "the card is fetched again";
}

TEST_F(CardConversationSections, TheAgentIsHandedBackAndTheAdSourceShows)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    auto* agent = inBlock<AgentStateSection>(CardBlock::agent);
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->badgeText(), QStringLiteral("Necesita humano"));
    EXPECT_EQ(agent->rowLabels(), (QStringList{"Agente", "Turnos", "Última actividad"}));
    auto* meta = inBlock<MetaSourceSection>(CardBlock::metaSource);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->chipText(), QStringLiteral("Lead form"));
    EXPECT_EQ(meta->rowLabels(), (QStringList{"Ad", "Campaign", "Source"}));

    ASSERT_TRUE(agent->resumeButton());
    agent->resumeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Agente reanudado"); }, 10000));
    // The snack can come before the new agent state, and the section may be replaced meanwhile. It
    // is looked up on each poll and may be null for a moment.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* now = inBlock<AgentStateSection>(CardBlock::agent);
        return now && now->badgeText() == QStringLiteral("Recolectando");
    }, 10000));
    // The button belongs to the state that needs a human. Once the badge has changed, there is
    // nothing left to resume.
    EXPECT_EQ(inBlock<AgentStateSection>(CardBlock::agent)->resumeButton(), nullptr);
}

TEST_F(CardConversationSections, TwoConversationsShowChipsAndTheChosenOnesChat)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k4"));
    auto* chips = inBlock<CardConversationsView>(CardBlock::conversations);
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->headerText(), QStringLiteral("Conversaciones (2)"));
    EXPECT_EQ(chips->chipLabels(), (QStringList{"+573010031676", "Mateo (personal)"}));
    ASSERT_TRUE(chips->chosen());
    // With no choice made yet, the card's main conversation is the chosen one.
    EXPECT_EQ(chips->chosen()->kind, CardThreadKind::primary);
    auto* badge = chips->findChild<KapsoWindowBadge*>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), QStringLiteral("Ventana abierta · 5h"));
    ASSERT_TRUE(chips->findChild<KapsoTemplateAction*>()) << "the window applies: the template action for editors";
    EXPECT_EQ(chips->chat()->titleText(), QStringLiteral("Conversación principal"));
    EXPECT_FALSE(chips->chat()->args().readOnly) << "the window is open";

    // Conversations are chosen by line, bar and jid. The other number has no messaging window
    // here, so badge, template action and line switch must all go with the choice.
    chips->choose(QStringLiteral("acme-ventas|573019998877@s.whatsapp.net"));
    EXPECT_EQ(chips->chat()->titleText(), QStringLiteral("También escribió desde otro número"));
    // The tag falls back to the part of the jid before the "@", so it has no plus sign, unlike the
    // first chip's phone number.
    EXPECT_EQ(chips->chat()->tagText(), QStringLiteral("573019998877")) << "no phone is passed for it";
    // Lets pending events run, so that widgets of the previous conversation can be gone before
    // they are searched for.
    QCoreApplication::processEvents();
    EXPECT_EQ(chips->findChild<KapsoWindowBadge*>(), nullptr);
    EXPECT_EQ(chips->findChild<KapsoTemplateAction*>(), nullptr);
    EXPECT_EQ(chips->findChild<SwitchSessionAction*>(), nullptr);

    // The choice survives the page's rebuild after a refresh.
    QPointer<CardConversationsView> before = chips;
    // Forces a new fetch, after which the page builds the view again. The wait needs the old view
    // to be destroyed; otherwise the lookup could return that same view, whose choice was never at
    // risk.
    container->invalidate(cardDetailProvider(QStringLiteral("k4")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !before && inBlock<CardConversationsView>(CardBlock::conversations); }, 10000));
    EXPECT_EQ(inBlock<CardConversationsView>(CardBlock::conversations)->chosen()->kind, CardThreadKind::extra);
}

// Card k5 has three conversations. Choosing one by its key must bring that conversation's own
// restrictions, title and tag into the shared chat view.
TEST_F(CardConversationSections, HistoryOnlyConversationsAreReadOnlyInTheChipView)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k5"));
    auto* chips = inBlock<CardConversationsView>(CardBlock::conversations);
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->headerText(), QStringLiteral("Conversaciones (3)"));
    chips->choose(QStringLiteral("acme-oficial|215487961234@lid"));
    EXPECT_TRUE(chips->chat()->args().readOnly);
    EXPECT_EQ(chips->chat()->args().readOnlyNotice, QStringLiteral("Conversación de solo historial · sesión desconectada"));
    EXPECT_TRUE(chips->chat()->linkedIdentityTag());
    chips->choose(QStringLiteral("acme-ventas|120363000000000055@g.us"));
    EXPECT_EQ(chips->chat()->titleText(), QStringLiteral("Grupo de onboarding"));
    EXPECT_EQ(chips->chat()->tagText(), QString()) << "a group has no contact tag";
    EXPECT_EQ(chips->chat()->chatInfoLocationText(),
              chatInfoLocation(QStringLiteral("acme-ventas"), QStringLiteral("120363000000000055@g.us"),
                               QStringLiteral("Grupo de onboarding")))
        << "a group's info page is named by its title, with no phone";
    auto* meta = inBlock<MetaSourceSection>(CardBlock::metaSource);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->chipText(), QStringLiteral("Click-to-WhatsApp ad"));
    // Card k1 also has a Campaign row and this card has none, so the rows follow the data of the
    // card.
    EXPECT_EQ(meta->rowLabels(), (QStringList{"Ad", "Source"}));
}

// With one conversation there are no chips; the chat sits directly in the page. k3 has a closed
// window and must be read-only, while k1, opened at the end, has no window at all and must stay
// writable.
TEST_F(CardConversationSections, OneConversationIsEmbeddedReadOnlyWhileItsWindowIsClosed)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k3"));
    auto* single = inBlock<SingleConversationBlock>(CardBlock::conversations);
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->chat()->args().readOnly);
    ASSERT_TRUE(single->chat()->thread());
    EXPECT_TRUE(single->chat()->thread()->args().embedded);
    EXPECT_EQ(single->chat()->thread()->args().height, 480);
    EXPECT_TRUE(single->chat()->thread()->args().readOnly);
    EXPECT_EQ(single->chat()->thread()->args().readOnlyNotice, std::nullopt) << "the chat's own closed-window notice";
    EXPECT_EQ(single->chat()->titleText(), QStringLiteral("WhatsApp Conversation"));
    EXPECT_EQ(single->chat()->tagText(), QStringLiteral("+573010023757"));

    // The header, and the thread's own title, open the chat's info page with the phone.
    const EmbeddedChat::Args& a = single->chat()->args();
    // Built from the chat's own arguments, so the expected location uses the same line and jid as
    // the click. The phone serves as the displayed name too.
    const QString info = chatInfoLocation(a.sessionId, a.jid, QStringLiteral("+573010023757"), a.phone);
    auto* header = single->findChild<QWidget*>(QStringLiteral("embeddedChatHeader"));
    ASSERT_TRUE(header);
    // Clicked once the page has laid it out (a click lands at its centre).
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->isVisible() && header->height() > 0; }, 5000));
    QTest::mouseClick(header, Qt::LeftButton);
    // The name given with the signal differs from the one in the expected location, yet both ways
    // must push the same location: the page uses its own title and ignores "Ana".
    emit single->chat()->thread()->chatInfoRequested(a.sessionId, a.jid, QStringLiteral("Ana"));
    ASSERT_EQ(pushed, (QStringList{info, info}));
    // Passing the pushed text through the real route table shows that it leads to a page and is
    // not just a well-formed string.
    const routing::RouteConfig config = appRouteConfig(SessionPhase::signedIn, *container);
    const auto match = routing::matchLocation(config, info);
    ASSERT_TRUE(match.ok()) << match.state.error.toStdString();
    // The last entry of the chain is the innermost matched route. The cast gives null if that
    // route builds another kind of page. This page is not put into the scope, so it is deleted by
    // hand.
    auto* page = qobject_cast<ChatInfoScreen*>(match.chain.back().route->builder(match.state));
    ASSERT_TRUE(page) << "the location builds the chat info page";
    delete page;
    // Starts over with another card: the widgets go first, then the demo server. From here the
    // earlier pointers and the reference to the chat's arguments are stale, which is why the block
    // is looked up again.
    scope.reset();
    demo.reset();
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    single = inBlock<SingleConversationBlock>(CardBlock::conversations);
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->chat()->args().readOnly) << "no window";
    EXPECT_EQ(single->findChild<KapsoWindowBadge*>(), nullptr);
}

TEST_F(CardConversationSections, AnotherConversationOpensOnAPageOfItsOwn)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k5"));
    auto* section = inBlock<OtherConversationsSection>(CardBlock::otherConversations);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->rowLabels(), (QStringList{"215487961234", "Onboarding Rojas"}));
    // Describes the same conversation as the row, so that the location expected from the click can
    // be worked out independently of the section.
    WhatsappThread extra;
    extra.jid = QStringLiteral("215487961234@lid");
    extra.sessionId = QStringLiteral("acme-oficial");
    extra.readOnly = true;
    const QString location = threadChatLocation(QStringLiteral("k5"), extra, QStringLiteral("215487961234"));
    auto rows = section->findChildren<QWidget*>();
    // Rows are recognised by taking the keyboard focus and by the text of their first label. The
    // loop stops at the first match, because a second click would push a second location.
    for (QWidget* row : rows)
        if (row->focusPolicy() == Qt::StrongFocus && row->findChild<QLabel*>() && row->findChild<QLabel*>()->text() == QStringLiteral("215487961234")) {
            QTest::mouseClick(row, Qt::LeftButton);
            break;
        }
    ASSERT_EQ(pushed, (QStringList{location}));

    // The route builds the page from that location.
    const routing::RouteConfig config = appRouteConfig(SessionPhase::signedIn, *container);
    const auto match = routing::matchLocation(config, location);
    ASSERT_TRUE(match.ok()) << match.state.error.toStdString();
    auto* page = qobject_cast<ThreadChatScreen*>(match.chain.back().route->builder(match.state));
    ASSERT_TRUE(page);
    // The page goes into the scope before it is inspected, since its state comes from there.
    scope->setChild(page);
    EXPECT_EQ(page->titleText(), QStringLiteral("215487961234"));
    ASSERT_TRUE(page->historyStrip());
    // The line, the jid and the read-only state reach the page through the location alone, so
    // these checks cover both writing and reading it.
    EXPECT_EQ(page->chat()->args().jid, QStringLiteral("215487961234@lid"));
    EXPECT_EQ(page->chat()->args().sessionId, QStringLiteral("acme-oficial"));
    EXPECT_TRUE(page->chat()->args().readOnly);
    EXPECT_EQ(page->chat()->args().readOnlyNotice, QStringLiteral("Conversación de solo historial · sesión desconectada"));
}

// Rebuilding the page must not cost the user a half-written message. The sections are new after a
// rebuild, but the thread widget is carried over, with its text, its focus and a single connection
// to the page.
TEST_F(CardConversationSections, TheEmbeddedChatKeepsWhatIsTypedWhileThePageIsBuiltAgain)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    auto* single = inBlock<SingleConversationBlock>(CardBlock::conversations);
    ASSERT_TRUE(single);
    // Guarded so that a thread destroyed by the rebuild shows up as null when it is compared with
    // the new block's thread.
    const QPointer<ChatMessagesScreen> thread = single->chat()->thread();
    ASSERT_TRUE(thread);
    ChatComposerBar* bar = nullptr;
    // The composer may appear later than the thread, so the wait both finds it and stores it. The
    // bar stays usable later because it lives inside the thread that is kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (bar = thread->findChild<ChatComposerBar*>()) != nullptr; }, 10000));
    QTest::keyClicks(bar->field(), QStringLiteral("Hola Laura"));
    // Key clicks are delivered straight to the field whether or not it has the focus, so the focus
    // is set explicitly for the checks that follow.
    bar->field()->setFocus();
    ASSERT_EQ(bar->field()->window()->focusWidget(), bar->field());

    // A change anywhere on the board fetches the board again, and the page
    // builds its sections again: the thread moves into the new block. The
    // typing goes on there, also when the user is in another window
    // meanwhile (the page's window is not active then).
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    // Round 0 has the page's window in front and refreshes the board; round 1 has another window
    // in front and refreshes the card. Between them they cover both sources of a rebuild and both
    // window states.
    for (int round = 0; round < 2; ++round) {
        QWidget* front = round == 0 ? scope->window() : &elsewhere;
        front->show();
        front->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(front)) << "round " << round;
        QPointer<SingleConversationBlock> before = inBlock<SingleConversationBlock>(CardBlock::conversations);
        if (round == 0)
            container->invalidate(boardDetailProvider(*held(QStringLiteral("k1"))->boardId));
        else
            container->invalidate(cardDetailProvider(QStringLiteral("k1")));
        // Waits for the old block's destruction, so the lookup after it finds the new one. The
        // thread has to have left the old block by then, or it would have been deleted along with
        // it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !before && inBlock<SingleConversationBlock>(CardBlock::conversations); }, 10000));
        auto* after = inBlock<SingleConversationBlock>(CardBlock::conversations);
        ASSERT_EQ(after->chat()->thread(), thread.data()) << "round " << round;
        // Asks whether the thread would show inside its new block, which doesn't depend on which
        // window is in front.
        EXPECT_TRUE(thread->isVisibleTo(after));
        EXPECT_EQ(bar->text(), QStringLiteral("Hola Laura"));
        // The window's focus widget is where the keys go while it is active,
        // or once it is again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->field()->window()->focusWidget() == bar->field(); }, 2000))
            << "the typing goes on, round " << round;
    }
    scope->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(scope->window()));
    // The application's focus widget exists only while one of its windows is active, so this check
    // has to wait for the page's window. Inside the loop the window's own focus widget is used
    // instead.
    EXPECT_EQ(QApplication::focusWidget(), bar->field()) << "back in the page, the keys go to the chat";
    // Its title opens the chat's info page once, from the new block.
    pushed.clear();
    // The thread has now been in three blocks. If the connections of the earlier blocks were still
    // in place, one signal would push three times.
    emit thread->chatInfoRequested(QStringLiteral("acme-ventas"), thread->args().jid, QStringLiteral("Ana"));
    EXPECT_EQ(pushed.size(), 1);

    // Another conversation is a thread of its own.
    scope.reset();
    demo.reset();
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k4"));
    auto* chips = inBlock<CardConversationsView>(CardBlock::conversations);
    ASSERT_TRUE(chips);
    const QPointer<ChatMessagesScreen> primary = chips->chat()->thread();
    chips->choose(QStringLiteral("acme-ventas|573019998877@s.whatsapp.net"));
    // Threads are kept per conversation. Reusing the first one here would show the wrong chat and
    // carry its unsent text over to another contact.
    EXPECT_NE(chips->chat()->thread(), primary.data());
    EXPECT_EQ(chips->chat()->thread()->args().jid, QStringLiteral("573019998877@s.whatsapp.net"));
}
