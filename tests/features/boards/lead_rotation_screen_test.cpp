// The lead-rotation page against the demo server: its status line, the
// switch and the strategy, the pool's members moved, paused, removed after a
// question and added, and refusals that change nothing and say why.
#include "features/boards/screens/lead_rotation_screen.h"
#include "features/boards/state/rotation_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "screen_test_support.h"
#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace qm;
using namespace qm::boards;
using qm::test::openConfirm;
using qm::test::waitUntil;

namespace {

// A strategy key with a label gets its Spanish text, while least_assigned comes back as the bare
// key.
TEST(LeadRotationTexts, StrategyLabels)
{
    EXPECT_EQ(rotationStrategyLabel("round_robin"), "Round robin (por turnos)");
    EXPECT_EQ(rotationStrategyLabel("least_assigned"), "least_assigned");
}

// Each test gets a server, a signed-in app and a page of its own, so a pool changed by one test is
// not seen by the next. The tests steer the page through its widgets and compare what it shows
// with what the provider holds.
class LeadRotationScreenTest : public ::testing::Test {
protected:
    LeadRotationScreenTest() : server({QStringLiteral("--test-controls")}) {}
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use app, scope
        // and screen without checking them for null.
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(700, 900);
        screen = new LeadRotationScreen(QStringLiteral("b1"));
        scope->setChild(screen);
        scope->show();
        // The rows arrive after the page is shown. Waiting for both members also means the
        // provider has loaded, which pool() needs for its value().
        ASSERT_TRUE(waitUntil([&] { return screen->shownRows().size() == 2; }));
    }
    // Reads the provider anew at each call, in turn order. An index therefore means the place at
    // that moment: once Carla has moved up, pool().at(0) is Carla and pool().at(1) is Bruno.
    QList<RotationMember> pool() const
    {
        return app->container().read(rotationProvider(QStringLiteral("b1"))).value().pool;
    }
    // Looks a button up by its tooltip, since the tooltip names the action. The result is null
    // when the row has no such button, which is also so while the row is busy and shows none.
    QWidget* button(const RotationMember& m, const QString& tip) const
    {
        for (QWidget* b : screen->memberButtons(m.id))
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }

    // Members are destroyed in reverse order: the widgets in scope go first, then the app whose
    // container they read, and the server last.
    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    LeadRotationScreen* screen = nullptr;
};

TEST_F(LeadRotationScreenTest, TheStatusLineFollowsThePoolAndTheSwitch)
{
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "Rotación de leads");
    EXPECT_EQ(screen->shownRows(), QStringList({"1. Bruno Díaz (active) · 12 asignados",
                                                "2. Carla Méndez (active) · 9 asignados"}))
        << screen->shownRows().join('|').toStdString();
    EXPECT_EQ(screen->banner()->text(), "Rotación activa. Los leads nuevos se reparten en el pool.");
    EXPECT_TRUE(screen->enabledSwitch()->isChecked());
    // The box and the plain text are alternatives for showing the strategy. isVisibleTo asks about
    // the page alone, so the state of the window around it does not matter.
    ASSERT_TRUE(screen->strategyBox()->isVisibleTo(screen));
    EXPECT_FALSE(screen->strategyText()->isVisibleTo(screen));
    EXPECT_EQ(screen->strategyBox()->currentText(), "Round robin (por turnos)");
    EXPECT_EQ(screen->strategyBox()->count(), 2);

    // The first member cannot go up, the last cannot go down.
    EXPECT_FALSE(button(pool().at(0), "Subir turno")->isEnabled());
    EXPECT_TRUE(button(pool().at(0), "Bajar turno")->isEnabled());
    EXPECT_FALSE(button(pool().at(1), "Bajar turno")->isEnabled());

    // Carla goes up, then both are paused: an enabled rotation with nobody active warns.
    static_cast<QToolButton*>(button(pool().at(1), "Subir turno"))->click();
    // The next click picks its row by index, so the new order has to be in place first, or it
    // would pause the wrong member.
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().first().contains("Carla"); }));
    static_cast<QToolButton*>(button(pool().at(0), "Pausar"))->click();
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().first().contains("(paused) · En pausa · 9 asignados"); }));
    // One active member is enough for the normal text: Carla is paused here, but Bruno still takes
    // leads.
    EXPECT_EQ(screen->banner()->text(), "Rotación activa. Los leads nuevos se reparten en el pool.");
    static_cast<QToolButton*>(button(pool().at(1), "Pausar"))->click();
    // This is the step from one active member to none with the switch still on. The banner depends
    // on both the switch and the pool.
    ASSERT_TRUE(waitUntil([&] {
        return screen->banner()->text() == "Rotación encendida pero sin miembros activos: no se asigna nada.";
    }));
    // A paused row offers the opposite action, so the button is found under its other tooltip.
    ASSERT_TRUE(button(pool().at(0), "Reactivar"));

    // Switched off.
    screen->enabledSwitch()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->banner()->text() == "Rotación apagada. Los leads nuevos siguen sin asignar."; }));
    EXPECT_FALSE(screen->enabledSwitch()->isChecked());
}

TEST_F(LeadRotationScreenTest, MembersAreAddedAndRemovedAfterAQuestion)
{
    ASSERT_TRUE(screen->candidateBox()->count() > 0);
    EXPECT_FALSE(screen->addButton()->isEnabled()) << "nobody chosen yet";
    // The item's data, not its visible text, is what chooseCandidate takes.
    screen->chooseCandidate(screen->candidateBox()->itemData(0).toString());
    ASSERT_TRUE(screen->addButton()->isEnabled());
    screen->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().size() == 3; }));
    EXPECT_FALSE(screen->addButton()->isEnabled()) << "the added one is no candidate any more";

    // A copy taken before the removal, so the id stays usable for both questions whatever happens
    // to the pool in between.
    const RotationMember bruno = pool().at(0);
    // Cancelled: nothing happens.
    static_cast<QToolButton*>(button(bruno, "Quitar del pool"))->click();
    ConfirmDialog* dialog = nullptr;
    // The question opens some time after the click, so the condition stores the dialog while it
    // polls. Once the assertion passes, the pointer is not null.
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    EXPECT_EQ(dialog->windowTitle(), "Quitar de la rotación");
    dialog->cancelButton()->click();
    // Nothing signals that a removal did not happen, so the test gives the event loop 50 ms and
    // then counts the rows again.
    QTest::qWait(50);
    EXPECT_EQ(screen->shownRows().size(), 3);
    // Confirmed: the member leaves the pool.
    static_cast<QToolButton*>(button(bruno, "Quitar del pool"))->click();
    // The same variable takes the second dialog; the first one was cancelled and is not used
    // again.
    ASSERT_TRUE(waitUntil([&] { return (dialog = openConfirm()) != nullptr; }));
    EXPECT_EQ(dialog->confirmButton()->text(), "Quitar");
    dialog->confirmButton()->click();
    // Three rows less Bruno leaves Carla and the member added above.
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().size() == 2; }));
    EXPECT_FALSE(screen->shownRows().join('|').contains("Bruno"));
}

TEST_F(LeadRotationScreenTest, ARefusalChangesNothingAndSaysWhy)
{
    // The server's own words, with the prefix the page keeps.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/boards/b1/rotation.json"), 422, 1,
                                   boost::json::parse(R"({"error":"Rotation is locked"})")));
    // The click flips the check box at once, before the server answers. After the refusal the page
    // has to put it back.
    screen->enabledSwitch()->click();
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Exception: Rotation is locked"; }));
    EXPECT_TRUE(screen->enabledSwitch()->isChecked()) << "the switch shows the truth again";
    EXPECT_TRUE(screen->enabledSwitch()->isEnabled());

    // Without an "error" text: the fixed one; the row's buttons come back.
    const RotationMember carla = pool().at(1);
    ASSERT_TRUE(server.forceAnswer("PATCH", "/boards/b1/rotation_members/" + carla.id + ".json", 422, 1,
                                   boost::json::object{}));
    static_cast<QToolButton*>(button(carla, "Pausar"))->click();
    // Checked without any wait: the row must turn busy within the click itself, before the answer
    // can be handled.
    EXPECT_TRUE(screen->memberButtons(carla.id).isEmpty()) << "busy: a spinner in place of the buttons";
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Exception: La operación falló"; }));
    // The four are up, down, pause and remove; a row that stayed busy would still have none.
    EXPECT_EQ(screen->memberButtons(carla.id).size(), 4);
    EXPECT_TRUE(screen->shownRows().at(1).contains("(active)"));
}

} // namespace
