// After a dialog or a sheet is closed with Escape, the next click goes where
// the user clicks and the keyboard follows: the events go through the window
// system, as the X server's do.
#include "smoke.h"

#include "shared/widgets/bottom_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWindow>

namespace qm::smoke {
namespace {

// Returns the first visible descendant whose accessible name, tooltip or button text equals the
// text exactly, or null. The root itself is not searched.
QWidget* seenNamed(QWidget* root, const QString& text)
{
    for (QWidget* w : root->findChildren<QWidget*>())
        if (isSeen(w) && (w->accessibleName() == text || w->toolTip() == text ||
                          (qobject_cast<QAbstractButton*>(w) && static_cast<QAbstractButton*>(w)->text() == text)))
            return w;
    return nullptr;
}

// The widget only supplies the position. The click goes to the native window, so whatever lies on
// top at that point receives it, as with a real mouse.
void clickThroughTheWindowSystem(QWidget* w)
{
    QWidget* window = w->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, w->rect().center()));
}

// ASSERT_TRUE leaves only this helper: without a focus window the failure is recorded, but the
// calling test goes on.
void escapeThroughTheWindowSystem()
{
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_Escape);
}

// One way to open something: the page, the button to press there, and a check that it is open. The
// dialog's check ignores the window; the sheet's needs it.
struct Opener {
    const char* name;
    const char* location;
    const char* button;
    std::function<bool(QWidget* window)> isOpen;
};

TEST(EscapeThenClick, TheFirstClickAndTheKeyboardAfterEscapeReachTheApp)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(allSettings().front());
    const std::vector<Opener> openers = {
        {"dialog", "/settings/api-tokens", "Nuevo token",
         [](QWidget*) { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; }},
        {"sheet", "/boards", "Create Board", [](QWidget* window) { return ui::BottomSheet::current(window) != nullptr; }},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        ASSERT_TRUE(s.go(QString::fromLatin1(o.location)));
        QWidget* button = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (button = seenNamed(s.window(), QString::fromLatin1(o.button))); }, 10000));
        QTest::qWait(300);
        // Looked up again after the pause, since the page may have rebuilt its widgets and left
        // the earlier pointer dangling.
        button = seenNamed(s.window(), QString::fromLatin1(o.button));
        ASSERT_TRUE(button);
        clickThroughTheWindowSystem(button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return o.isOpen(s.window()); }, 3000));
        QTest::qWait(200);
        escapeThroughTheWindowSystem();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !o.isOpen(s.window()); }, 3000))
            << "focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << " at " << s.location().toStdString();
        QTest::qWait(200);
        button = seenNamed(s.window(), QString::fromLatin1(o.button));
        ASSERT_TRUE(button);
        clickThroughTheWindowSystem(button);
        // Exactly one click was sent after Escape, so if it was swallowed nothing opens and this
        // wait runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return o.isOpen(s.window()); }, 3000)) << "the first click was lost";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 2000))
            << "what is opened again does not get the keyboard";
        // Closes whichever of the two was opened again, so the next opener starts from a page with
        // nothing over it.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
        if (auto* sheet = ui::BottomSheet::current(s.window()))
            sheet->finish(true);
        QTest::qWait(200);
    }
}

} // namespace
} // namespace qm::smoke
