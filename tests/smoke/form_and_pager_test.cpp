// On the real display: what the composer's recipient field shows while an
// address is typed.
#include "smoke.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace qm::smoke {
namespace {

TEST(ComposerOnScreen, TheRecipientFieldShowsTheWholeAddressAcrossItsRow)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    for (const Setting& setting : allSettings()) {
        if (setting.dark)
            continue;
        SCOPED_TRACE(setting.name().toStdString());
        s.use(setting);
        ASSERT_TRUE(s.go(QStringLiteral("/email/compose")));
        QLineEdit* to = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (to = seen<QLineEdit>(s.window(), QStringLiteral("compose-to"))); }, 10000));
        to->setFocus();
        QTest::keyClicks(to, QStringLiteral("bruno@demo.test"));
        QTest::qWait(100);
        // The text starts at the field's left: nothing of it scrolled away.
        const int textWidth = to->fontMetrics().horizontalAdvance(to->text());
        const QRect cursor = to->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_GE(cursor.right(), textWidth) << "the field scrolled its text";
        EXPECT_LE(cursor.right(), to->width());
        EXPECT_GE(to->width(), to->parentWidget()->width() * 3 / 4) << "the field takes its row: " << to->width();
        to->clear();
        // The next check opens its own composer.
        ASSERT_TRUE(s.go(QStringLiteral("/email")));
    }
}

} // namespace
} // namespace qm::smoke
