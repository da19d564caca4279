// The lead-rotation page against the demo server: switched on and off, the
// pool's members moved, paused, removed and added, and a refusal.
#include "features/boards/screens/lead_rotation_screen.h"
#include "features/boards/state/rotation_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"

#include "screen_test_support.h"
#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace qm;
using namespace qm::boards;
using qm::test::openConfirm;
using qm::test::waitUntil;

TEST(LeadRotationScreenTest, TheRotationIsSwitchedAndItsPoolKept)
{
    test::DemoServer server({QStringLiteral("--test-controls")});
    ASSERT_TRUE(server.isRunning());
    test::SignedInApp app(server, QStringLiteral("ana@demo.test"));
    ASSERT_TRUE(app.ok());
    state::ProviderScope scope(&app.container());
    scope.resize(700, 700);
    auto* screen = new LeadRotationScreen(QStringLiteral("b1"));
    scope.setChild(screen);
    scope.show();
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "Rotación de leads");
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().size() == 2; }));
    EXPECT_EQ(screen->shownRows(), QStringList({"Bruno Díaz (active, 12 asignados)", "Carla Méndez (active, 9 asignados)"}))
        << screen->shownRows().join('|').toStdString();
    EXPECT_TRUE(screen->enabledSwitch()->isChecked());
    EXPECT_EQ(screen->strategyBox()->currentText(), "round_robin");
    EXPECT_EQ(screen->strategyBox()->count(), 2);

    // Carla up, then paused; the answers' settings are shown as they come.
    const auto pool = [&] { return app.container().read(rotationProvider(QStringLiteral("b1"))).value().pool; };
    screen->moveMember(pool().at(1), true);
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().first().startsWith("Carla"); }));
    screen->setActive(pool().at(0), false);
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().first().contains("paused"); }));
    screen->setActive(pool().at(1), false);
    // Nobody active: the page says new leads go to no one.
    ASSERT_TRUE(waitUntil([&] { return screen->notice()->isVisibleTo(screen); }));

    // A candidate joins; a removed member leaves.
    ASSERT_TRUE(screen->addButton()->isEnabled());
    QMenu* menu = screen->addButton()->menu();
    ASSERT_FALSE(menu->actions().isEmpty());
    const int before = int(screen->shownRows().size());
    menu->actions().first()->trigger();
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().size() == before + 1; }));
    screen->remove(pool().at(0));
    ASSERT_TRUE(waitUntil([&] { return screen->shownRows().size() == before; }));

    // A refused switch shows the server's text and the switch the truth.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/boards/b1/rotation.json"), 422, 1,
                                   boost::json::parse(R"({"error":"Rotation is locked"})")));
    screen->enabledSwitch()->click();
    EXPECT_FALSE(screen->enabledSwitch()->isChecked());
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(screen) == "Exception: Rotation is locked"; }));
    EXPECT_TRUE(waitUntil([&] { return screen->enabledSwitch()->isChecked(); }));
}
