// On the real display: a board column's add-card field, opened with a click,
// takes the keys at once, shows a short title from its first letter in ink
// that reads on the field, and closes with Escape.
#include "smoke.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace qm::smoke {
namespace {

TEST(AddCardOnScreen, TheFieldTakesTheKeysShowsTheTitleAndEscapeClosesIt)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    for (const Setting& setting : allSettings()) {
        SCOPED_TRACE(setting.name().toStdString());
        s.use(setting);
        ASSERT_TRUE(s.go(QStringLiteral("/boards/b1")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return clickNamed(s.window(), QStringLiteral("Add card")); }, 10000));
        QLineEdit* title = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (title = seen<QLineEdit>(s.window(), QStringLiteral("add-card-title"))); }, 5000));
        // No click into the field: the keys go there as it opens.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == title; }, 3000))
            << "the focus is on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ab"));
        QTest::qWait(100);
        EXPECT_EQ(title->text(), QStringLiteral("Ab"));
        // The title starts at the field's left: nothing of it scrolled away.
        const int textWidth = title->fontMetrics().horizontalAdvance(title->text());
        const QRect cursor = title->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_GE(cursor.right(), textWidth) << "the field scrolled its text, " << title->width() << " px wide";
        EXPECT_GE(title->width(), title->parentWidget()->width() * 3 / 4) << "the field is " << title->width() << " px wide";
        const QImage shot = grabWindow(s.window());
        keepShot(shot, QStringLiteral("add_card_") + setting.name());
        const QStringList faint = lowContrastTexts(title->parentWidget(), shot);
        EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !title->isVisible(); }, 3000)) << "Escape left the field open";
        EXPECT_EQ(s.location(), QStringLiteral("/boards/b1")) << "Escape left the board";
    }
    // The next check opens its own page.
    ASSERT_TRUE(s.go(QStringLiteral("/email")));
}

} // namespace
} // namespace qm::smoke
