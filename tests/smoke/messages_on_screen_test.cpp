// On the real display: a message shown while a sheet is open leaves the
// sheet's controls free to be seen and clicked.
#include "smoke.h"

#include "features/broadcast/widgets/broadcast_sheets.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace qm::smoke {
namespace {

// One check opens the add-chats sheet in a short window and in an ordinary one, with an error
// message showing, and tests that the message leaves the sheet's add button uncovered and
// reachable by a click. Message and button are laid out under different parents, so their
// rectangles are first moved into the window's coordinates, where they can be compared. Each round
// ends with the message hidden and the sheet gone, because the next one searches the same window
// again.
QRect inWindow(const QWidget* widget, const QRect& rect, const QWidget* window)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

QRect inWindow(const QWidget* widget, const QWidget* window)
{
    return inWindow(widget, widget->rect(), window);
}

// A short window, where a sheet takes most of the height.
const Setting kShort{700, 520, false};

TEST(MessagesOnScreen, AMessageOverASheetLeavesItsMainButtonFree)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    for (const Setting& setting : {kShort, allSettings().front()}) {
        SCOPED_TRACE(setting.name().toStdString());
        s.use(setting);
        ASSERT_TRUE(s.go(QStringLiteral("/chat_lists/cl1")));
        QWidget* window = s.window();
        // A message already shown when the sheet opens, and one shown over it.
        SnackBar::show(window, QStringLiteral("No se pudo cargar"), SnackKind::error, 60000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return missingTexts(window, {QStringLiteral("Añadir chats")}).isEmpty(); }, 10000));
        QTest::qWait(400);
        ASSERT_TRUE(clickNamed(window, QStringLiteral("Añadir chats")));
        SessionPickerSheet* picker = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            picker = window->findChild<SessionPickerSheet*>();
            return picker && picker->isVisible() && picker->list()->count() > 0;
        }, 10000));
        // The signal is emitted directly, so the row need not be in view; the wait above ensures
        // that row 0 exists.
        emit picker->list()->itemClicked(picker->list()->item(0));
        broadcast::AddChatsSheet* sheet = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            sheet = window->findChild<broadcast::AddChatsSheet*>();
            return sheet && sheet->isVisible() && !sheet->loading();
        }, 10000));
        QTest::qWait(300);
        // The first pass judges the message shown before the sheet opened, the second a new one
        // shown with the sheet as its parent argument. Both are fetched through the window.
        for (const bool again : {false, true}) {
            if (again)
                SnackBar::show(sheet, QStringLiteral("No se pudieron añadir los chats"), SnackKind::error, 60000);
            QTest::qWait(200);
            SnackBar* bar = SnackBar::current(window);
            ASSERT_TRUE(bar && bar->isVisible());
            const QRect button = inWindow(sheet->addButton(), window);
            // Sharing a single pixel counts as covering: a bar over rows 400 to 459 clears a
            // button starting at row 460, but not one starting at 459.
            EXPECT_FALSE(inWindow(bar, window).intersects(button)) << "the message covers \"Añadir\"" << (again ? " (shown over the sheet)" : "");
            // childAt gives the deepest widget at the point, which may be a child inside the
            // button, so a descendant is accepted too.
            EXPECT_TRUE(window->childAt(button.center()) == sheet->addButton()
                        || sheet->addButton()->isAncestorOf(window->childAt(button.center())));
        }
        SnackBar::hideCurrent(window);
        ui::BottomSheet::current(window)->finish(true);
        // A sheet still open could be found by the next setting's findChild in place of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::BottomSheet::current(window); }, 3000));
    }
}

} // namespace
} // namespace qm::smoke
