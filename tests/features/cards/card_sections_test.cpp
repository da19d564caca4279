// The card page's lead attributes, pickers, teleport, templates, line switch
// and broadcast lists, against the demo server.
#include "core/router/router_provider.h"
#include "core/tenant_slug.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/boards_provider.h"
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/cards/widgets/card_pickers.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_whatsapp_actions.h"
#include "features/cards/widgets/card_conversations.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "features/cards/widgets/kapso_templates.h"
#include "features/cards/widgets/lead_attributes_panel.h"
#include "features/cards/widgets/teleport_action.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "features/cards/card_page_fixture.h"
#include "features/cards/shown_widget.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace json = boost::json;
using namespace qm;
using namespace qm::cards;

namespace {

// Adds two look-ups to the shared card page fixture. The page builds its blocks again when the
// card changes, so a pointer taken before a save or a move may belong to widgets that are gone:
// the tests call panel() or inBlock again after such a step.
class CardSectionsTest : public test::CardPageFixture {
protected:
    // Searches the attributes block at the time of the call and gives null while the page has no
    // such panel, which is why the waits below test it before using it.
    LeadAttributesPanel* panel() { return inBlock<LeadAttributesPanel>(CardBlock::attributes); }
    // Opens the line sheet of the card's switch action; null when either is missing.
    SwitchSessionSheet* openLineSheet()
    {
        auto* action = inBlock<SwitchSessionAction>(CardBlock::conversations);
        if (!action)
            return nullptr;
        // The picker is open when this returns, so its sheet can be looked up at once.
        action->openPicker();
        return test::shownWidget<SwitchSessionSheet>();
    }
};

// Gives the value stored under the key in the card's agent state. An empty string comes back both
// when there is no agent state and when the key is absent, so waiting for a particular text simply
// goes on until the card has it.
QString collected(const Card& card, const QString& key)
{
    if (card->extras().agentState)
        for (const auto& [k, v] : card->extras().agentState->collected)
            if (k == key)
                return v;
    return {};
}

} // namespace

// Follows one edit from typing to the stored card. Choosing another segment changes which fields
// exist, then four values are changed and saved together, and the request, the card and the
// rebuilt form are each checked.
TEST_F(CardSectionsTest, EditorFillsAttributesAndTheSegmentDecidesWhatShows)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    LeadAttributesPanel* p = panel();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sectionTitles(), (QStringList{"VENTA", "PERFIL"})) << "untitled first, layout off";
    EXPECT_TRUE(p->control(QStringLiteral("empleados"))) << "the empresas segment shows its property";
    EXPECT_FALSE(p->control(QStringLiteral("colegio")));
    EXPECT_FALSE(p->control(QStringLiteral("fecha_cierre"))) << "only in a sale column";
    EXPECT_FALSE(p->saveButton()->isEnabled()) << "nothing changed yet";

    // The driving select switches the segment at once.
    auto* segment = qobject_cast<QComboBox*>(p->control(QStringLiteral("segmento")));
    ASSERT_TRUE(segment);
    // Its segment keys read as the segments' names; the key is the value.
    QStringList shown;
    for (int i = 0; i < segment->count(); ++i)
        shown << segment->itemText(i);
    EXPECT_EQ(shown, (QStringList{"—", "EDU", "Empresas", "PH"}));
    segment->setCurrentIndex(segment->findData(QStringLiteral("edu")));
    // Setting the index alone does not count as a user's choice in Qt, so activated is emitted by
    // hand. The change of segment shows before anything is saved, and the panel has to be fetched
    // again after it.
    emit segment->activated(segment->currentIndex());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && panel()->control(QStringLiteral("colegio")); }));
    p = panel();
    EXPECT_FALSE(p->control(QStringLiteral("empleados")));

    auto* school = qobject_cast<QLineEdit*>(p->control(QStringLiteral("colegio")));
    // Typed key by key, as a user would: QLineEdit reports such input as an edit, which setText
    // does not do.
    QTest::keyClicks(school, QStringLiteral("Colegio Andino"));
    auto* mail = qobject_cast<QLineEdit*>(p->control(QStringLiteral("correo")));
    QTest::keyClicks(mail, QStringLiteral("laura@cliente.test"));
    // Two chips of the multiselect, in the options' order when sent.
    auto chips = p->control(QStringLiteral("intereses"))->findChildren<QPushButton*>();
    ASSERT_EQ(chips.size(), 3);
    chips[2]->click();
    chips[0]->click();
    ASSERT_TRUE(p->saveButton()->isEnabled());
    // Saved while the user is in another window: the form built again on the
    // answer keeps the keyboard in the field it was in.
    mail->setFocus();
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    // The other window must really be active before the save, otherwise the form would be built
    // again in an active window and the case under test would not arise.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    p->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Atributos guardados"); }, 10000));
    ASSERT_TRUE(panel());
    // Asks the page's window which widget it keeps for the keyboard. The application's own focus
    // is in the other window now, so hasFocus() on the field would be false even when all went
    // well.
    EXPECT_EQ(panel()->window()->focusWidget(), panel()->control(QStringLiteral("correo")));
    // The body holds only what was changed. The chips were clicked third and then first, yet go
    // out as Plan básico and Soporte, in the order of the options.
    const json::value body = sent("PATCH", QStringLiteral("/cards/k1/update_properties.json"));
    const json::object& props = body.at("properties").as_object();
    EXPECT_EQ(props.at("segmento"), json::value("edu"));
    EXPECT_EQ(props.at("colegio"), json::value("Colegio Andino"));
    EXPECT_EQ(props.at("correo"), json::value("laura@cliente.test"));
    EXPECT_EQ(props.at("intereses"), (json::array{"Plan básico", "Soporte"}));
    EXPECT_FALSE(props.contains("ciudad")) << "unchanged keys are not sent";
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return collected(c, "correo") == "laura@cliente.test"; }));
    // The button turns off once the saved values are the stored ones, so a disabled button tells
    // that the form no longer sees a change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && !panel()->saveButton()->isEnabled(); }));
    auto* saved = qobject_cast<QLineEdit*>(panel()->control(QStringLiteral("colegio")));
    ASSERT_TRUE(saved) << "its stored value keeps it visible";
    EXPECT_EQ(saved->text(), QStringLiteral("Colegio Andino"));
}

// Sends one bad and one good value together, so a save can half succeed: the number field keeps
// its wrong text with an error beside it, while the mail is stored. A later refusal of the whole
// request must not lose the text either.
TEST_F(CardSectionsTest, FieldErrorsStayOnTheirFieldsAndARefusedSaveKeepsTheEdits)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    LeadAttributesPanel* p = panel();
    ASSERT_TRUE(p);
    QTest::keyClicks(qobject_cast<QLineEdit*>(p->control(QStringLiteral("empleados"))), QStringLiteral("muchos"));
    QTest::keyClicks(qobject_cast<QLineEdit*>(p->control(QStringLiteral("correo"))), QStringLiteral("a@b.test"));
    p->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && panel()->fieldError(QStringLiteral("empleados")); }, 10000));
    p = panel();
    EXPECT_EQ(p->fieldError(QStringLiteral("empleados"))->text(), QStringLiteral("Debe ser un número"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(p->control(QStringLiteral("empleados")))->text(), QStringLiteral("muchos"));
    EXPECT_NE(snack(), QStringLiteral("Atributos guardados"));
    // The valid field was saved and is no longer a change; the refused one still is.
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return collected(c, "correo") == "a@b.test"; }));
    // Lets the page take in the card that has just arrived before the panel is fetched again,
    // since that can build the form anew.
    QCoreApplication::processEvents();
    p = panel();
    EXPECT_EQ(qobject_cast<QLineEdit*>(p->control(QStringLiteral("correo")))->text(), QStringLiteral("a@b.test"));
    EXPECT_TRUE(p->saveButton()->isEnabled());

    // A refusal without field errors: its reason at the top, every edit kept.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/cards/k1/update_properties.json"), 403, 1,
                                   json::object{{"error", "No tienes permiso"}}));
    p = panel(); // the page may have built its blocks again meanwhile
    ASSERT_TRUE(p);
    p->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && panel()->generalError(); }, 10000));
    p = panel();
    EXPECT_EQ(p->generalError()->text(), QStringLiteral("No tienes permiso"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(p->control(QStringLiteral("empleados")))->text(), QStringLiteral("muchos"));
    EXPECT_TRUE(p->saveButton()->isEnabled());
}

TEST_F(CardSectionsTest, LeavingWithUnsavedAttributesKeepsThemAsTheCardsDraft)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    // Closes the page and opens a new one for the same card within the same app, so what survives
    // cannot have been kept by the old widgets. Waiting for the old screen's pointer to turn null
    // makes sure the deletion has run and the new page does not start beside the old one.
    auto reopen = [this] {
        QPointer<CardDetailScreen> gone = screen.data();
        scope->setChild(nullptr);
        if (!QTest::qWaitFor([&] { return !gone; }))
            return false;
        screen = new CardDetailScreen(QStringLiteral("k1"), {});
        scope->setChild(screen);
        return QTest::qWaitFor([this] { return panel() != nullptr; }, 10000);
    };
    // Takes the panel anew for each call, because the one from before a reopening no longer
    // exists.
    auto field = [this](const char* key) { return qobject_cast<QLineEdit*>(panel()->control(QString::fromLatin1(key))); };
    QTest::keyClicks(field("correo"), QStringLiteral("laura@cliente.test"));
    ASSERT_TRUE(reopen());
    EXPECT_EQ(field("correo")->text(), QStringLiteral("laura@cliente.test"));
    // The text alone could also come from the server, so the model is asked whether it restored a
    // draft. Nothing has been sent up to here.
    EXPECT_TRUE(panel()->model()->draftRestored());
    EXPECT_TRUE(panel()->saveButton()->isEnabled()) << "the draft is a change to save";

    // Saved, nothing is kept: the next page shows the server's value.
    panel()->saveButton()->click();
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return collected(c, "correo") == "laura@cliente.test"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && !panel()->saveButton()->isEnabled(); }, 10000));
    // The same value is shown again, this time from the card. No draft is restored, and the save
    // button stays off because form and card agree.
    ASSERT_TRUE(reopen());
    EXPECT_FALSE(panel()->model()->draftRestored());
    EXPECT_FALSE(panel()->saveButton()->isEnabled());
}

TEST_F(CardSectionsTest, CompletenessFollowsTheStoredValuesAndReadOnlyKeysAreNeverSent)
{
    // The board with the lead layout is in the other workspace.
    test::TempAppRoot root;
    // Puts the active workspace back from a destructor, so it also happens when an ASSERT leaves
    // the test early. Otherwise the tests that follow would run in this one's workspace. It is
    // declared after the temporary root and so runs while that root still exists.
    struct TenantBack {
        ~TenantBack() { test::waitSettled(setActiveTenantSlug(std::nullopt)); }
    } back;
    // The workspace has to be chosen before open(), since the sign-in and the card's fetch happen
    // there.
    test::waitSettled(setActiveTenantSlug(QStringLiteral("globex")));
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k201"));
    auto* box = inBlock<CompletenessBox>(CardBlock::attributes);
    ASSERT_TRUE(box);
    // The text and the bar tell the same count: 3 of 6 filled, with the three missing ones named.
    // Usuarios is one of them, so filling it below takes the bar from 3 to 4.
    EXPECT_EQ(box->lineText(), QStringLiteral("3 de 6 datos llenos. Faltan: Usuarios, Fecha de renovación, Módulos."));
    EXPECT_EQ(box->bar()->value(), 3);
    EXPECT_EQ(box->bar()->maximum(), 6);
    LeadAttributesPanel* p = panel();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sectionTitles(), (QStringList{"DATOS DEL CLIENTE", "CONTRATO", "NOTAS", "OTROS DATOS"}));
    // A property that the user may not fill has no control but a label, found by its object name
    // with the property's key at the end.
    EXPECT_FALSE(p->control(QStringLiteral("canal"))) << "filled by the AI: a value row";
    auto* canal = p->findChild<QLabel*>(QStringLiteral("attr-value-canal"));
    ASSERT_TRUE(canal);
    EXPECT_TRUE(canal->text().contains(QStringLiteral("(lo cuenta la IA)")));

    QTest::keyClicks(qobject_cast<QLineEdit*>(p->control(QStringLiteral("usuarios"))), QStringLiteral("12"));
    p->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* b = inBlock<CompletenessBox>(CardBlock::attributes);
        return b && b->bar()->value() == 4;
    }, 10000));
    // Compares the whole object, so a read-only or unchanged key sent along would fail here. The
    // number goes out as the text that was typed.
    const json::object props = sent("PATCH", QStringLiteral("/cards/k201/update_properties.json")).at("properties").as_object();
    EXPECT_EQ(props, (json::object{{"usuarios", "12"}}));
}

// A reader gets labels where an editor gets fields, with neither a save button nor an edit button
// in the section headers.
TEST_F(CardSectionsTest, ReaderSeesValuesOnly)
{
    open(QStringLiteral("diego@demo.test"), QStringLiteral("k1"));
    LeadAttributesPanel* p = panel();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->saveButton());
    EXPECT_FALSE(p->control(QStringLiteral("correo")));
    auto* city = p->findChild<QLabel*>(QStringLiteral("attr-value-ciudad"));
    ASSERT_TRUE(city);
    EXPECT_EQ(city->text(), QStringLiteral("Bogotá"));
    auto* headers = view()->blockWidget(CardBlock::labels)->findChild<SectionHeader*>();
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->editButton(), nullptr);
}

// The line switch and the lists are offered to whoever sees the card; the
// server refuses a viewer, and its message shows with nothing changed.
TEST_F(CardSectionsTest, AViewerIsOfferedTheSwitchAndTheListsAndReadsTheRefusal)
{
    open(QStringLiteral("diego@demo.test"), QStringLiteral("k3"));
    // Looks for the error bar with the server's word, not just any message, so a success shown by
    // mistake would not be taken for the refusal.
    const auto refusalShown = [&] {
        SnackBar* bar = SnackBar::current(scope.get());
        return bar && bar->kind() == SnackKind::error && bar->text() == QStringLiteral("Forbidden");
    };
    auto* sheet = openLineSheet();
    ASSERT_TRUE(sheet);
    // Emits what the list reports on a click. Entry 0 is the line acme-oficial, the one the card
    // must not be on afterwards.
    emit sheet->list()->itemClicked(sheet->list()->item(0));
    ASSERT_TRUE(QTest::qWaitFor(refusalShown, 10000)) << snack().toStdString();
    EXPECT_NE(held(QStringLiteral("k3"))->whatsappSessionId, QStringLiteral("acme-oficial"));
    // The refusal is only complete when the action can be used again, so this waits for a button
    // that is enabled and no longer busy, in whatever block the page shows by then.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* now = inBlock<SwitchSessionAction>(CardBlock::conversations);
        return now && now->button()->isEnabled() && !now->button()->busy();
    }, 10000));

    // The first refusal has the same text and kind as the one expected next. Left on screen, it
    // would satisfy the second wait before the server had answered anything.
    SnackBar::hideCurrent(scope.get());
    auto* lists = inBlock<BroadcastListsSection>(CardBlock::broadcastLists);
    ASSERT_TRUE(lists);
    // The lists load on their own after the page is up, so the button for cl2 may take a while to
    // appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists->addButton(QStringLiteral("cl2")); }, 10000));
    lists->addButton(QStringLiteral("cl2"))->click();
    ASSERT_TRUE(QTest::qWaitFor(refusalShown, 10000)) << snack().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* now = inBlock<BroadcastListsSection>(CardBlock::broadcastLists);
        return now && !now->adding() && now->addButton(QStringLiteral("cl2"))
               && now->addButton(QStringLiteral("cl2"))->isEnabled();
    }, 10000));
    EXPECT_FALSE(held(QStringLiteral("k3"))->chatListIds.contains(QStringLiteral("cl2")));
}

// A picker sends the full set of chosen ids, not what was added or removed, so a choice lost while
// filtering would be taken off the card. The search is therefore used between the two changes.
TEST_F(CardSectionsTest, LabelsAndAssigneesAreSavedAsWholeSets)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    auto* labelsHeader = view()->blockWidget(CardBlock::labels)->findChild<SectionHeader*>();
    ASSERT_TRUE(labelsHeader && labelsHeader->editButton());
    labelsHeader->editButton()->click();
    auto* sheet = test::shownWidget<CardPickerSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("Labels"));
    EXPECT_EQ(sheet->shownIds(), (QStringList{"l1", "l2", "l3", "l4"}));
    EXPECT_EQ(sheet->selected(), (QStringList{"l1", "l4"}));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("refer"));
    EXPECT_EQ(sheet->shownIds(), (QStringList{"l2"}));
    // Row numbers count the rows shown. Filtered to l2, row 0 adds it and makes l1, l4, l2. With
    // the filter cleared, row 0 is l1, and taking it off leaves l4, l2, in the order they were
    // chosen.
    sheet->toggleRow(0);
    sheet->searchField()->clear();
    sheet->toggleRow(0); // l1 off; hidden choices stay chosen
    EXPECT_EQ(sheet->selected(), (QStringList{"l4", "l2"}));
    sheet->doneButton()->click();
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) {
        // Two labels were there before as well, so the count alone would be met by the old card.
        // Looking for l2 tells the new set apart.
        return c->labels.size() == 2 && std::any_of(c->labels.begin(), c->labels.end(), [](const Label& l) { return l.id == "l2"; });
    }));
    EXPECT_EQ(sent("PATCH", QStringLiteral("/columns/c1/cards/k1.json")),
              (json::object{{"card", {{"label_ids", json::array{"l4", "l2"}}}}}));

    // Done without a change still sends the present choice.
    auto* usersHeader = view()->blockWidget(CardBlock::assignees)->findChild<SectionHeader*>();
    usersHeader->editButton()->click();
    auto* users = test::shownWidget<CardPickerSheet>();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->title(), QStringLiteral("Assign Users"));
    QTest::keyClicks(users->searchField(), QStringLiteral("carla@"));
    ASSERT_EQ(users->shownIds(), (QStringList{"u3"})) << "found by e-mail";
    users->toggleRow(0);
    users->doneButton()->click();
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return c->assignedUsers.size() == 2; }));
    // u2 was assigned before and was not touched in the sheet, yet it is sent along with the added
    // u3.
    EXPECT_EQ(sent("PATCH", QStringLiteral("/columns/c1/cards/k1.json")),
              (json::object{{"card", {{"assigned_user_ids", json::array{"u2", "u3"}}}}}));
}

TEST_F(CardSectionsTest, ProjectsPickerCutsTheListAndARefusedSaveIsShownAndUndone)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k1"));
    auto* header = view()->blockWidget(CardBlock::projects)->findChild<SectionHeader*>();
    ASSERT_TRUE(header && header->editButton());
    header->editButton()->click();
    auto* sheet = test::shownWidget<CardPickerSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("Assign Projects"));
    EXPECT_EQ(sheet->shownIds().size(), 20);
    // The list shows 20 rows at a time and says how many there are. Narrowed to two results
    // nothing is cut, and the label is hidden.
    EXPECT_EQ(sheet->limitLabel()->text(), QStringLiteral("Showing 20 of 60 results"));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("mirador"));
    EXPECT_FALSE(sheet->limitLabel()->isVisible());
    ASSERT_EQ(sheet->shownIds(), (QStringList{"p7", "p19"}));
    sheet->toggleRow(1);
    sheet->doneButton()->click();
    ASSERT_TRUE(waitCard(QStringLiteral("k1"), [](const Card& c) { return c->extras().projects.size() == 2; }));
    EXPECT_EQ(held(QStringLiteral("k1"))->extras().projects[1].name, QStringLiteral("Mirador de la Bahía"));

    // A refused save: the failure in red, and the card fetched again.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/columns/c1/cards/k1.json"), 422, 1,
                                   json::object{{"errors", json::array{"Project is archived"}}}));
    // Counted before the refusal, so that a later fetch can be told from the earlier ones. The
    // picker's choice is not kept: the card is fetched again, and the two projects it had are
    // still there at the end.
    const int fetches = demo->requestsTo("GET", QStringLiteral("/cards/k1.json"));
    view()->blockWidget(CardBlock::projects)->findChild<SectionHeader*>()->editButton()->click();
    sheet = test::shownWidget<CardPickerSheet>();
    ASSERT_TRUE(sheet);
    sheet->toggleRow(0);
    sheet->doneButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Project is archived"); }, 10000));
    EXPECT_EQ(SnackBar::current(screen)->kind(), SnackKind::error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return demo->requestsTo("GET", QStringLiteral("/cards/k1.json")) > fetches; }));
    EXPECT_EQ(held(QStringLiteral("k1"))->extras().projects.size(), 2);
}

// Goes through both sheets, board and then column, to the page of the target board. The card k2
// starts in c1 of b1, and what must reach the server is only the id of the target column.
TEST_F(CardSectionsTest, TeleportLandsOnTheTargetBoard)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k2"));
    auto* action = inBlock<TeleportAction>(CardBlock::teleport);
    ASSERT_TRUE(action);
    // Until the boards are known the row only says so.
    action->open();
    EXPECT_EQ(snack(), QStringLiteral("Cargando tableros…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return container->read(boards::boardsProvider).hasValue(); }, 10000));
    action->open();
    auto* boardsSheet = test::shownWidget<BoardPickerSheet>();
    ASSERT_TRUE(boardsSheet);
    ASSERT_EQ(boardsSheet->list()->count(), 1) << "the card's own board is not offered";
    EXPECT_EQ(boardsSheet->list()->item(0)->text(), QStringLiteral("Ingeniería"));
    // Searching for Ventas finds nothing because the card's own board is left out of the list. The
    // next search, with a space in front and in lower case, does find Ingeniería, so neither
    // spaces nor case matter.
    QTest::keyClicks(boardsSheet->searchField(), QStringLiteral("  VENTAS "));
    EXPECT_EQ(boardsSheet->emptyText(), QStringLiteral("Sin resultados"));
    boardsSheet->searchField()->setText(QStringLiteral(" inge"));
    emit boardsSheet->list()->itemClicked(boardsSheet->list()->item(0));
    auto* columns = test::shownWidget<TeleportColumnPickerSheet>();
    ASSERT_TRUE(columns);
    // The columns belong to the chosen board and arrive after the sheet is shown. Until then the
    // list has no entry to choose, so both the end of loading and the four entries are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !columns->loading() && columns->list()->count() == 4; }, 10000));
    EXPECT_EQ(columns->list()->item(0)->text(), QStringLiteral("Backlog"));
    emit columns->list()->itemClicked(columns->list()->item(1));
    // Landing on the board comes only after the server has moved the card, and the message has to
    // survive the change of page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == QStringLiteral("/boards/b2"); }, 10000));
    EXPECT_EQ(snack(), QStringLiteral("Tarjeta movida a Ingeniería"));
    EXPECT_EQ(sent("PATCH", QStringLiteral("/columns/c1/cards/k2/teleport")), (json::object{{"target_column_id", "c8"}}));
}

TEST_F(CardSectionsTest, TeleportRefusalIsShownAndTheRowIsUsableAgain)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k2"));
    // Loads the boards before the action is opened, since otherwise the first click would only say
    // that they are loading. Asking for the notifier is what starts the provider, and its result
    // is not needed.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        (void)container->notifier(boards::boardsProvider);
        return container->read(boards::boardsProvider).hasValue();
    }, 10000));
    // An empty object gives no reason for the refusal, so the action has to fall back on its own
    // general message.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/columns/c1/cards/k2/teleport"), 422, 1, json::object{}));
    auto* action = inBlock<TeleportAction>(CardBlock::teleport);
    ASSERT_TRUE(action);
    action->open();
    auto* boardsSheet = test::shownWidget<BoardPickerSheet>();
    ASSERT_TRUE(boardsSheet);
    emit boardsSheet->list()->itemClicked(boardsSheet->list()->item(0));
    auto* columns = test::shownWidget<TeleportColumnPickerSheet>();
    ASSERT_TRUE(columns);
    ASSERT_TRUE(QTest::qWaitFor([&] { return columns->list()->count() == 4; }, 10000));
    emit columns->list()->itemClicked(columns->list()->item(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Failed to move card"); }, 10000));
    // The row is fetched again because the page may have been built anew. It must not stay busy,
    // or the move could not be tried a second time, and the card must still be on b1.
    action = inBlock<TeleportAction>(CardBlock::teleport);
    ASSERT_TRUE(action);
    EXPECT_FALSE(action->busy());
    EXPECT_EQ(held(QStringLiteral("k2"))->boardId, QStringLiteral("b1"));
}

// Follows a template from the closed chat window to the request: pick it, fill its two variables,
// watch the preview and send.
TEST_F(CardSectionsTest, ATemplateIsSentWithItsVariables)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k3"));
    auto* badge = inBlock<KapsoWindowBadge>(CardBlock::conversations);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), QStringLiteral("Ventana cerrada"));
    auto* action = inBlock<KapsoTemplateAction>(CardBlock::conversations);
    ASSERT_TRUE(action);
    action->button()->click();
    auto* picker = test::shownWidget<KapsoTemplatePickerSheet>();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->list()->count(), 2);
    QTest::keyClicks(picker->searchField(), QStringLiteral(" RECORD "));
    ASSERT_EQ(picker->list()->count(), 1);
    emit picker->list()->itemClicked(picker->list()->item(0));
    auto* form = test::shownWidget<KapsoTemplateFormSheet>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleText(), QStringLiteral("recordatorio_demo"));
    ASSERT_EQ(form->fields().size(), 2);
    // The first variable is filled in from the start with the contact's name. The second is empty,
    // and the preview keeps its placeholder in the text until something is typed.
    EXPECT_EQ(form->fields()[0]->text(), QStringLiteral("Sofía Ramírez"));
    EXPECT_EQ(form->previewBody()->text(), QStringLiteral("Hola Sofía Ramírez, tu demo es el {{fecha}}."));
    QTest::keyClicks(form->fields()[1], QStringLiteral(" lunes "));
    // The preview shows the typed text as it stands, spaces included. What is sent is trimmed: the
    // body has fecha: lunes.
    EXPECT_EQ(form->previewBody()->text(), QStringLiteral("Hola Sofía Ramírez, tu demo es el  lunes ."));
    form->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Plantilla enviada"); }, 10000));
    // The variables travel as one text, a line for each in the form of name, colon and value, and
    // the template's id goes as text too.
    EXPECT_EQ(sent("POST", QStringLiteral("/cards/k3/kapso_template.json")),
              (json::object{{"template_id", "502"}, {"variables_text", "nombre: Sofía Ramírez\nfecha: lunes"}}));
}

// The chat shown after a switch is the new line's, as soon as the server
// has moved it: even when the card cannot be fetched again right then.
TEST_F(CardSectionsTest, SwitchingTheLineShowsTheNewLinesChatAtOnce)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k3"));
    // Gives the line of the chat on screen, or an empty string while there is no single
    // conversation, no thread, no key yet, or the thread is hidden inside its block. Visibility is
    // asked relative to the block, so being scrolled out of sight does not matter.
    const auto shownLine = [&]() -> QString {
        auto* single = inBlock<SingleConversationBlock>(CardBlock::conversations);
        ChatMessagesScreen* thread = single ? single->chat()->thread() : nullptr;
        if (!thread || !thread->threadKey() || !thread->isVisibleTo(single))
            return {};
        return thread->threadKey()->sessionId;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownLine().isEmpty(); }, 10000));
    // The card has to start on another line, otherwise the final check would hold without any
    // switch.
    ASSERT_NE(shownLine(), "acme-oficial");
    // Makes the next three fetches of the card fail, so the new line cannot come from a fresh
    // card. It has to come from the switch itself, and within the 3 seconds allowed below.
    ASSERT_TRUE(server.forceAnswer("GET", "/cards/k3.json", 503, 3));
    auto* sheet = openLineSheet();
    ASSERT_TRUE(sheet);
    emit sheet->list()->itemClicked(sheet->list()->item(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Sesión cambiada"); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownLine() == "acme-oficial"; }, 3000)) << shownLine().toStdString();
}

// Does the two things the viewer is refused, this time as an editor, and follows each to the
// stored card. The second starts after the card has its new line, so the lists are looked up on
// the page as it is then.
TEST_F(CardSectionsTest, TheLineSwitchesAndTheCardJoinsAList)
{
    open(QStringLiteral("ana@demo.test"), QStringLiteral("k3"));
    auto* sheet = openLineSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->list()->count(), 2);
    // An entry is the line's name with its state on a second line.
    EXPECT_EQ(sheet->list()->item(1)->text(), QStringLiteral("acme-ventas\nunknown"));
    emit sheet->list()->itemClicked(sheet->list()->item(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Sesión cambiada"); }, 10000));
    ASSERT_TRUE(waitCard(QStringLiteral("k3"), [](const Card& c) { return c->whatsappSessionId == "acme-oficial"; }));

    auto* lists = inBlock<BroadcastListsSection>(CardBlock::broadcastLists);
    ASSERT_TRUE(lists);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists->addButton(QStringLiteral("cl2")); }, 10000));
    ASSERT_TRUE(lists->addButton(QStringLiteral("cl1")));
    lists->addButton(QStringLiteral("cl2"))->click();
    // While cl2 is being added its id is held as the one in progress and the other buttons are
    // off. Both are read right after the click, before the event loop can bring the answer.
    EXPECT_EQ(lists->adding(), QStringLiteral("cl2"));
    EXPECT_FALSE(lists->addButton(QStringLiteral("cl1"))->isEnabled()) << "one add at a time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Agregado a la lista"); }, 10000));
    ASSERT_TRUE(waitCard(QStringLiteral("k3"), [](const Card& c) { return c->chatListIds.contains("cl2"); }));
    // The lists are fetched again, so the member count is right.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Three things must be true together: the three lists are there, cl2 no longer has a
        // button to add the card, and its row counts one member. The section is fetched on every
        // try, because the new lists may come with new widgets.
        auto* now = inBlock<BroadcastListsSection>(CardBlock::broadcastLists);
        if (!now || now->rows().size() != 3 || now->addButton(QStringLiteral("cl2")))
            return false;
        const auto texts = now->rows()[1]->findChildren<QLabel*>();
        return std::any_of(texts.begin(), texts.end(), [](QLabel* l) { return l->text() == QStringLiteral("1 miembro"); });
    }, 10000));
}
