/*
 * Drives the keyboard focus ring in a real window with clicks and key presses, and checks where
 * the ring is or that it has gone. One window holds a text field, a button inside a tight parent,
 * and a list; the focus moves from one to the next, so each step relies on where the one before
 * left it. The ring may come and go a little after the focus does, so most checks wait up to a
 * second.
 */
#include "shared/theme/theme.h"
#include "shared/widgets/focus_ring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace qm;

namespace {

// Maps a rectangle from the widget's own coordinates to those of its window, in which the ring's
// geometry is compared.
QRect inWindow(const QWidget* w, const QRect& r)
{
    return QRect(w->mapTo(w->window(), r.topLeft()), r.size());
}

// Returns null if no ring came within the second. The last poll leaves its result in the variable,
// so the result of the wait itself is dropped.
QWidget* ringOnceShown(const QWidget* window)
{
    QWidget* ring = nullptr;
    (void)QTest::qWaitFor([&] { return (ring = ui::shownFocusRing(window)) != nullptr; }, 1000);
    return ring;
}

// Also true at once when there was no ring to begin with, so it proves something only after a ring
// has been seen.
bool ringGoes(const QWidget* window)
{
    return QTest::qWaitFor([&] { return ui::shownFocusRing(window) == nullptr; }, 1000);
}

} // namespace

// Tab shows where the focus is, round the control and outside whatever holds
// it (a pill's own frame cut the mark before); in a list, round the current
// row as the arrows move it. Text fields keep their own border; a click puts
// the ring away.
TEST(FocusRing, TheKeyboardFocusIsRingedUncutAndAClickPutsItAway)
{
    ui::installFocusRing();
    QWidget window;
    window.resize(420, 320);
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 30);
    auto* pill = new QWidget(&window);
    pill->setGeometry(20, 60, 120, 40);
    auto* button = new QPushButton(QStringLiteral("Responder"), pill);
    // The button fills its parent exactly, so a ring outside the button has to reach outside the
    // parent too, where a child of that parent would be clipped.
    button->setGeometry(0, 0, 120, 40);
    auto* list = new QListWidget(&window);
    list->setGeometry(10, 120, 300, 180);
    list->addItems({"uno", "dos", "tres", "cuatro"});
    list->setCurrentRow(1);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    // Gives a late ring time to appear, because its absence is checked only once.
    QTest::qWait(20);
    EXPECT_EQ(ui::shownFocusRing(&window), nullptr) << "a click shows no ring";

    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    QWidget* ring = ringOnceShown(&window);
    ASSERT_TRUE(ring) << "Tab shows the focus";
    const QRect buttonRect = inWindow(button, button->rect());
    EXPECT_TRUE(ring->geometry().contains(buttonRect.adjusted(-3, -3, 3, 3))) << "round the button, outside it";
    EXPECT_FALSE(pill->geometry().contains(ring->geometry())) << "not cut by what holds the button";
    // The ring is drawn: the window's pixels just outside the pill show it.
    const QImage shot = window.grab().toImage();
    // One pixel of exactly this colour in the 4 rows above the button is enough. The grabbed image
    // is counted in device pixels, hence the factor of the device pixel ratio.
    const QColor primary = theme::currentTheme().colors.primary;
    bool drawn = false;
    for (int x = buttonRect.left() + 20; x < buttonRect.right() - 20 && !drawn; ++x)
        for (int y = buttonRect.top() - 4; y < buttonRect.top(); ++y)
            drawn = drawn || QColor(shot.pixel(shot.devicePixelRatio() * x, shot.devicePixelRatio() * y)).rgb() == primary.rgb();
    EXPECT_TRUE(drawn) << "the ring's colour above the button";

    QTest::keyClick(button, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    // visualRect answers in the viewport's coordinates, so the mapping starts from the viewport
    // and not from the list.
    const auto rowRect = [&](int row) { return inWindow(list->viewport(), list->visualRect(list->model()->index(row, 0))); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui::shownFocusRing(&window) && rowRect(1).contains(ui::shownFocusRing(&window)->geometry().center()); }, 1000))
        << "round the current row";
    EXPECT_LE(ui::shownFocusRing(&window)->height(), rowRect(1).height()) << "within the row, not over its neighbours";
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::shownFocusRing(&window) && rowRect(2).contains(ui::shownFocusRing(&window)->geometry().center()); }, 1000))
        << "the ring follows the arrows";

    // The list is the last stop in the tab order, so Tab wraps round to the field.
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(ringGoes(&window)) << "a text field marks its own focus";

    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(ringOnceShown(&window));
    // The row's centre is in window coordinates, and taking off the viewport's offset turns it
    // into the viewport position that mouseClick expects.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(0).center() - list->viewport()->mapTo(&window, QPoint()));
    EXPECT_TRUE(ringGoes(&window)) << "a click puts the ring away";
}
