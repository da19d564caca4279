/*
 * Drives the dialog widget through its fields and buttons, then through the two functions that
 * open it on a screen. The first three tests build the dialog directly and look at its fields or
 * its answer. The fixture tests start an asynchronous task on a shown widget, pump events until
 * its dialog appears, act on it, and only then wait for the task to settle. Waiting any earlier
 * would leave the question with nobody to answer it.
 */
#include "shared/move_requirement_dialog.h"
#include "shared/snack_bar.h"
#include "support/settle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using qm::MoveRefused;
using qm::MoveRequirement;
using qm::MoveRequirementAnswer;
using qm::MoveRequirementDialog;

namespace {

MoveRequirement requirement(QStringList options, bool freeText)
{
    MoveRequirement r;
    r.label = QStringLiteral("Motivo");
    r.columnName = QStringLiteral("Perdido");
    r.options = std::move(options);
    r.freeText = freeText;
    return r;
}

TEST(MoveRequirementDialog, TitleTextsAndWhichFieldsAreShown)
{
    struct Case {
        QStringList options;
        bool freeText;
        bool dropDown, detail;
    };
    // The drop-down depends only on there being options: the second row allows free text too and
    // still has it. The detail field goes away only in the last row, with neither options nor free
    // text, where the value line stands alone.
    const Case cases[] = {
        {{QStringLiteral("Precio"), QStringLiteral("Tiempo")}, false, true, true},
        {{QStringLiteral("Precio")}, true, true, true},
        {{}, true, false, true},
        {{}, false, false, false},
    };
    for (const auto& c : cases) {
        MoveRequirementDialog dialog(requirement(c.options, c.freeText));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mover a Perdido"));
        EXPECT_EQ(dialog.optionsBox() != nullptr, c.dropDown);
        EXPECT_EQ(dialog.valueField() != nullptr, !c.dropDown);
        EXPECT_EQ(dialog.detailField() != nullptr, c.detail);
        EXPECT_FALSE(dialog.moveButton()->isEnabled());
        if (c.dropDown) {
            // Index -1 means no choice; a preselected first option would let the user move with a
            // reason never picked.
            EXPECT_EQ(dialog.optionsBox()->currentIndex(), -1);
            EXPECT_EQ(dialog.optionsBox()->placeholderText(), QStringLiteral("Elige una opción…"));
            EXPECT_EQ(dialog.optionsBox()->count(), c.options.size());
        }
    }
}

TEST(MoveRequirementDialog, BlanksKeepMoverDisabledAndTheAnswerIsTrimmed)
{
    MoveRequirementDialog dialog(requirement({}, true));
    dialog.show();
    QTest::keyClicks(dialog.valueField(), QStringLiteral("   "));
    EXPECT_FALSE(dialog.moveButton()->isEnabled());
    QTest::keyClick(dialog.valueField(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter with no value must not close the dialog";

    // The field now holds three blanks, caro and two more blanks; the answer below must be caro
    // alone.
    QTest::keyClicks(dialog.valueField(), QStringLiteral("caro  "));
    EXPECT_TRUE(dialog.moveButton()->isEnabled());
    QTest::keyClicks(dialog.detailField(), QStringLiteral("  dijo que vuelve  "));
    QTest::keyClick(dialog.valueField(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.answer());
    EXPECT_EQ(*dialog.answer(), (MoveRequirementAnswer{QStringLiteral("caro"), QStringLiteral("dijo que vuelve")}));
}

TEST(MoveRequirementDialog, DetailTakesLineBreaksAndCtrlEnterAccepts)
{
    MoveRequirementDialog dialog(requirement({QStringLiteral("Precio"), QStringLiteral("Tiempo")}, false));
    dialog.show();
    // Index 1 is Tiempo, the second option; choosing it enables the button while the detail is
    // still empty.
    dialog.optionsBox()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.moveButton()->isEnabled());
    dialog.detailField()->setFocus();
    QTest::keyClicks(dialog.detailField(), QStringLiteral("uno"));
    // In the multi-line field plain Return is text: it becomes the line break between uno and dos
    // instead of accepting.
    QTest::keyClick(dialog.detailField(), Qt::Key_Return);
    QTest::keyClicks(dialog.detailField(), QStringLiteral("dos"));
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.detailField(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(dialog.answer());
    EXPECT_EQ(*dialog.answer(), (MoveRequirementAnswer{QStringLiteral("Tiempo"), QStringLiteral("uno\ndos")}));
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_unique<QWidget>();
        screen->resize(640, 480);
        screen->show();
    }
    // The dialog the running task opened.
    MoveRequirementDialog* openDialog()
    {
        // The dialog may need several turns of the event loop to appear, so up to 50 rounds look
        // first and then process events. Hidden dialogs are passed over, and null after the last
        // round lets the caller's ASSERT stop the test.
        for (int i = 0; i < 50; ++i) {
            for (auto* d : screen->findChildren<MoveRequirementDialog*>())
                if (d->isVisible())
                    return d;
            QCoreApplication::processEvents();
        }
        return nullptr;
    }
    std::unique_ptr<QWidget> screen;
};

TEST_F(ScreenTest, EscapeCancelsTheQuestion)
{
    auto task = qm::askMoveRequirement(screen.get(), requirement({}, true));
    auto* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isModal());
    QTest::keyClicks(dialog->valueField(), QStringLiteral("algo"));
    QTest::keyClick(dialog->valueField(), Qt::Key_Escape);
    const auto result = qm::test::waitSettled(std::move(task));
    // Index 1 is the alternative with the task's return value; an empty one there means cancelled,
    // not failed.
    ASSERT_EQ(result.index(), 1u);
    EXPECT_FALSE(std::get<1>(result));
}

TEST_F(ScreenTest, ClosingTheScreenEndsTheQuestionWithoutAnswer)
{
    auto task = qm::askMoveRequirement(screen.get(), requirement({}, true));
    ASSERT_TRUE(openDialog());
    // Destroys the dialog with its parent while the task still waits; the task must finish with an
    // empty answer rather than hang.
    screen.reset();
    const auto result = qm::test::waitSettled(std::move(task));
    ASSERT_EQ(result.index(), 1u);
    EXPECT_FALSE(std::get<1>(result));
}

// The server refuses twice with a requirement; the second refusal is shown in
// a snack bar before the dialog opens again, fresh and empty.
struct TwoRefusals {
    int tries = 0;
    static QCoro::Task<void> run(TwoRefusals* self, std::optional<boost::json::object>)
    {
        // Counted before the throw, so the first call sees 1 and says Falta el monto, and later
        // calls say El monto no vale.
        ++self->tries;
        MoveRequirement r;
        r.label = QStringLiteral("Monto");
        r.columnName = QStringLiteral("Ganado");
        throw MoveRefused(self->tries == 1 ? QStringLiteral("Falta el monto") : QStringLiteral("El monto no vale"), r);
        // Not reached, but its presence makes this function a coroutine, so the throw is kept in
        // the task instead of leaving the call directly.
        co_return;
    }
};

TEST_F(ScreenTest, SecondRefusalIsShownThenTheNewDialogIsCancelled)
{
    TwoRefusals move;
    // The callback refers to the local move, which therefore has to outlive the task.
    auto task = qm::moveWithRequirement(screen.get(), [&move](std::optional<boost::json::object> a) {
        return TwoRefusals::run(&move, std::move(a));
    });
    auto* first = openDialog();
    ASSERT_TRUE(first);
    EXPECT_TRUE(qm::currentSnackBarText(screen.get()).isEmpty());
    QTest::keyClicks(first->valueField(), QStringLiteral("mucho"));
    QTest::keyClick(first->valueField(), Qt::Key_Return);

    MoveRequirementDialog* second = nullptr;
    // Looks again until a dialog other than the first is visible, since the first may stay
    // findable for a few rounds after it is accepted.
    for (int i = 0; i < 50 && (!second || second == first); ++i) {
        QCoreApplication::processEvents();
        second = openDialog();
    }
    ASSERT_TRUE(second && second != first);
    EXPECT_EQ(qm::currentSnackBarText(screen.get()), QStringLiteral("El monto no vale"));
    EXPECT_TRUE(second->valueField()->text().isEmpty());
    second->cancelButton()->click();

    const auto result = qm::test::waitSettled(std::move(task));
    ASSERT_EQ(result.index(), 1u);
    EXPECT_FALSE(std::get<1>(result));
    // Cancelling ends the loop: one try without an answer, one after mucho, and no third.
    EXPECT_EQ(move.tries, 2);
}

} // namespace
