// On the real display: leaving a board with Escape and walking on with the
// keyboard shows the focus round one control at a time, never a ring round
// the whole window or the whole navigation bar.
#include "smoke.h"

#include "shared/widgets/focus_ring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

namespace qm::smoke {
namespace {

TEST(FocusOnScreen, AfterEscapeFromABoardNoRingGoesRoundTheWindow)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    for (const Setting& setting : allSettings()) {
        if (setting.dark)
            continue;
        SCOPED_TRACE(setting.name().toStdString());
        s.use(setting);
        ASSERT_TRUE(s.go(QStringLiteral("/boards/b1")));
        QTest::qWait(800);
        QWidget* window = s.window();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QTest::qWait(60);
        }
        QTest::keyClick(QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : window->windowHandle(),
                        Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.location() == QStringLiteral("/boards"); }, 5000)) << s.location().toStdString();
        QTest::qWait(400);
        for (int stop = 0; stop < 4; ++stop) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QTest::qWait(150);
            QWidget* focus = QApplication::focusWidget();
            QWidget* ring = ui::shownFocusRing(window);
            if (!focus || !ring)
                continue;
            const std::string what = std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString();
            EXPECT_FALSE(focus->objectName() == QStringLiteral("navigationBar"))
                << "a ring round the whole navigation bar, beside its own focused tab";
            EXPECT_LT(ring->width() * ring->height(), window->width() * window->height() / 4)
                << "a ring of " << ring->width() << "x" << ring->height() << " round " << what;
        }
        // The next checks start without the keyboard's ring.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(2, window->height() / 2));
    }
}

} // namespace
} // namespace qm::smoke
