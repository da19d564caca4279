// On the real display, input as the X server delivers it: the mouse wheel
// over the card page's fields.
#include "smoke.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace qm::smoke {
namespace {

QScrollArea* scrollAreaOf(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    return nullptr;
}

TEST(WheelOnScreen, TheWheelOverAnUnfocusedComboScrollsThePageAndLeavesTheValue)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(allSettings().front());
    ASSERT_TRUE(s.go(QStringLiteral("/cards/k1")));
    QComboBox* segment = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QComboBox* c : s.window()->findChildren<QComboBox*>())
            if (c->objectName().startsWith(QStringLiteral("attr-segmento-")) && c->isVisible())
                segment = c;
        return segment != nullptr;
    }, 10000));
    QScrollArea* page = scrollAreaOf(segment);
    ASSERT_TRUE(page);
    page->ensureWidgetVisible(segment, 0, page->viewport()->height() / 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isSeen(segment); }, 3000));
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_LT(bar->value(), bar->maximum()) << "the page has room to scroll down";
    const int index = segment->currentIndex();
    const int scrolled = bar->value();
    // A new segment rebuilds the fields: the combo would go.
    const QPointer<QComboBox> field(segment);
    // Nothing has the focus that the wheel could be meant for.
    QApplication::focusWidget() ? QApplication::focusWidget()->clearFocus() : void();

    turnWheel(s.window(), segment->mapTo(s.window(), segment->rect().center()), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > scrolled; }, 2000)) << "the page scrolls";
    ASSERT_TRUE(field) << "the value changed and the fields were rebuilt";
    EXPECT_EQ(field->currentIndex(), index) << "the value stays";
    EXPECT_FALSE(field->hasFocus()) << "the wheel gives no focus";
}

} // namespace
} // namespace qm::smoke
