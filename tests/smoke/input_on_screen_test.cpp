// On the real display, input as the X server delivers it: the mouse wheel
// over the card page's fields, and the card page's place while a comment is
// sent.
#include "smoke.h"

#include "features/cards/widgets/comments_section.h"
#include "framework/richtext/rich_text_editor.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>

namespace qm::smoke {
namespace {

// Two checks drive the card page at /cards/k1 through the shared session with real wheel, key and
// mouse input, then compare the page's place with the one noted before. The wheel check watches
// the scroll bar's value; the comment check watches the send button's height in the window. Both
// reach the page by walking up from a widget to its nearest enclosing scroll area, which is null
// when there is none. The starting place has to be read after ensureWidgetVisible, since that call
// itself scrolls the page.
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
    // The fields appear some time after the page opens, so the search is repeated until a visible
    // combo matches. The name is matched by its start only, and with several matches the last one
    // found is kept.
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
    // With the bar already at its maximum the wheel could not move the page, and the scroll check
    // below would fail for the wrong reason.
    ASSERT_LT(bar->value(), bar->maximum()) << "the page has room to scroll down";
    const int index = segment->currentIndex();
    const int scrolled = bar->value();
    // A new segment rebuilds the fields: the combo would go.
    const QPointer<QComboBox> field(segment);
    // Nothing has the focus that the wheel could be meant for.
    QApplication::focusWidget() ? QApplication::focusWidget()->clearFocus() : void();

    turnWheel(s.window(), segment->mapTo(s.window(), segment->rect().center()), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > scrolled; }, 2000)) << "the page scrolls";
    // The guarded pointer turns null if the combo is destroyed, so this must hold before the two
    // checks below read through it.
    ASSERT_TRUE(field) << "the value changed and the fields were rebuilt";
    EXPECT_EQ(field->currentIndex(), index) << "the value stays";
    EXPECT_FALSE(field->hasFocus()) << "the wheel gives no focus";
}

TEST(CardOnScreen, SendingACommentKeepsTheComposerWhereItWas)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(allSettings().front());
    ASSERT_TRUE(s.go(QStringLiteral("/cards/k1")));
    cards::CommentsSection* comments = nullptr;
    // Looked up afresh on each call, because sending may replace the section and leave an earlier
    // pointer stale.
    const auto section = [&]() -> cards::CommentsSection* {
        for (auto* c : s.window()->findChildren<cards::CommentsSection*>())
            if (c->isVisible() && c->sendButton())
                return c;
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return (comments = section()); }, 10000));
    QScrollArea* page = scrollAreaOf(comments);
    ASSERT_TRUE(page);
    QWidget* send = comments->sendButton();
    page->ensureWidgetVisible(send, 0, page->viewport()->height() / 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isSeen(send); }, 3000));
    auto* field = comments->editor()->findChild<QTextEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Llame y quedo en revisar la propuesta."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return send->isEnabled(); }, 3000));
    // Measured in window coordinates, so a scroll of the page and a change of height above the
    // button both count as movement.
    const int before = send->mapTo(s.window(), QPoint()).y();
    const qsizetype count = comments->bubbles().size();
    QTest::mouseClick(s.window()->windowHandle(), Qt::LeftButton, {}, send->mapTo(s.window(), send->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* now = section();
        return now && now->bubbles().size() > count;
    }, 10000));
    // A late layout or scroll may follow the new bubble; measuring at once could miss the jump.
    QTest::qWait(1000);
    comments = section();
    ASSERT_TRUE(comments && comments->sendButton());
    send = comments->sendButton();
    EXPECT_TRUE(isSeen(send)) << "the send button left the view";
    // Four pixels of drift either way pass: from 600, a button at 596 or 604 is accepted and one
    // at 605 is not.
    EXPECT_LE(std::abs(send->mapTo(s.window(), QPoint()).y() - before), 4) << "the page jumped";
    // The sent comment's message would lie over the next screen's checks.
    SnackBar::hideCurrent(s.window());
}

} // namespace
} // namespace qm::smoke
