/*
 * Drives the shared widgets with synthetic mouse, key and wheel events and compares what they
 * show, return or signal. Dialogs, sheets and mutation buttons finish through coroutines, so those
 * tests start the work, queue or emit whatever ends it, and turn the event loop or flush pending
 * work before reading the result. Snack bar tests work on one window at a time, because a new bar
 * replaces the one already shown in that window, even when that bar currently sits inside a
 * dialog. Small helpers find the open confirm dialog, hold an action at a gate, and tell whether a
 * click would reach a bar or something lying over it.
 */
#include "framework/async/later.h"
#include "framework/state/container.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/sheet_wait.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/wheel_guard.h"

#include "support/settle.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroSignal>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace qm;

// Outside a QDialog a QPushButton is not auto-default unless told so, so Return and keypad Enter
// are tried separately from Space.
TEST(ErrorRetry, RetriesOnClickAndOnEnter)
{
    int retries = 0;
    ErrorRetry view("Sin conexión", [&retries] { ++retries; });
    view.show();
    EXPECT_EQ(view.message(), "Sin conexión");
    EXPECT_EQ(view.retryButton()->text(), "Retry");

    QTest::mouseClick(view.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    view.retryButton()->setFocus();
    QTest::keyClick(view.retryButton(), Qt::Key_Return);
    QTest::keyClick(view.retryButton(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(view.retryButton(), Qt::Key_Space);
    // One mouse click plus Return, keypad Enter and Space make 4, so each input counts exactly
    // once.
    EXPECT_EQ(retries, 4);
}

// The button needs both a label and something to run; the optional parts that are not given have
// no widget at all, so their getters return null.
TEST(EmptyState, ActionButtonOnlyWithLabelAndAction)
{
    EmptyState bare(ui::Icon::inbox, "Sin tableros");
    EXPECT_EQ(bare.title(), "Sin tableros");
    EXPECT_EQ(bare.subtitleLabel(), nullptr);
    EXPECT_EQ(bare.actionButton(), nullptr);

    // A label without an action would give a button that does nothing, so none is made, while the
    // subtitle is still shown.
    EmptyState labelOnly(ui::Icon::inbox, "t", QString("s"), QString("Crear"));
    EXPECT_EQ(labelOnly.actionButton(), nullptr);
    EXPECT_EQ(labelOnly.subtitleLabel()->text(), "s");

    int runs = 0;
    EmptyState full(ui::Icon::inbox, "t", std::nullopt, QString("Crear"), [&runs] { ++runs; });
    ASSERT_NE(full.actionButton(), nullptr);
    EXPECT_EQ(full.actionButton()->text(), "Crear");
    QTest::mouseClick(full.actionButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

namespace {

// The test opens the gate to let a pending action finish.
class Gate : public QObject {
    Q_OBJECT

public:
    // Read only after the gate has opened, so it decides how a wait that has already begun will
    // end.
    bool fail = false;
    // Counted before the coroutine suspends, so it tells how many presses really reached the
    // action.
    int started = 0;
signals:
    // Only a wait that has already begun sees this signal; an emission before that is lost.
    void open();
};

// The coroutine runs at once up to the co_await, then keeps the raw pointer, so the gate must
// outlive it. It ends normally, or by throwing "refused" when fail is set.
QCoro::Task<void> waitAtGate(Gate* gate)
{
    ++gate->started;
    co_await qCoro(gate, &Gate::open);
    if (gate->fail)
        throw std::runtime_error("refused");
}

} // namespace

// Runs the same press twice, once with an action that succeeds and once with one that throws. The
// button must return to its idle state either way.
TEST(MutationButton, IsBusyAndDisabledWhileItsActionRuns)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        Gate gate;
        gate.fail = fail;
        // The gate is declared before the button and so is destroyed after it, which keeps the
        // captured reference valid for as long as the button can call the action.
        MutationButton button("Guardar", [&gate] { return waitAtGate(&gate); });
        int succeeded = 0;
        QString failure;
        QObject::connect(&button, &MutationButton::succeeded, [&succeeded] { ++succeeded; });
        QObject::connect(&button, &MutationButton::failed, [&failure](std::exception_ptr e) {
            try {
                // An exception_ptr cannot be read directly; it has to be thrown again to get at
                // its message.
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                failure = QString::fromUtf8(ex.what());
            }
        });
        button.show();
        EXPECT_FALSE(button.busy());

        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_TRUE(button.busy());
        EXPECT_FALSE(button.isEnabled());
        // The label is taken away while busy and must come back unchanged afterwards.
        EXPECT_TRUE(button.text().isEmpty());
        button.click();  // a second press while busy does nothing
        EXPECT_EQ(gate.started, 1);

        emit gate.open();
        QCoreApplication::processEvents();  // the waiting coroutine resumes from the event loop
        EXPECT_FALSE(button.busy());
        EXPECT_TRUE(button.isEnabled());
        EXPECT_EQ(button.text(), "Guardar");
        // Exactly one of the two signals reports the end: with fail set, succeeded stays 0 and the
        // text is "refused"; otherwise succeeded is 1 and the text stays empty.
        EXPECT_EQ(succeeded, fail ? 0 : 1);
        EXPECT_EQ(failure, fail ? "refused" : "");
    }
}

// The gate outlives the button here, so the action resumes after its button has been deleted. The
// count only proves that the action had started; the main point is that resuming does not touch
// freed memory.
TEST(MutationButton, AButtonGoneWhileItsActionRunsIsLeftAlone)
{
    Gate gate;
    auto button = std::make_unique<MutationButton>("Guardar", [&gate] { return waitAtGate(&gate); });
    button->click();
    button.reset();
    emit gate.open();  // resumes without touching the deleted button
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.started, 1);
}

// The answer has three states: true for confirm, false for cancel, and no value when the dialog is
// dismissed without choosing, by Escape or by closing it.
TEST(ConfirmDialog, AnswersForConfirmCancelAndDismissal)
{
    struct Row {
        const char* how;
        std::optional<bool> answer;
    };
    const Row rows[] = {{"confirm", true}, {"cancel", false}, {"escape", std::nullopt}, {"close", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        ConfirmDialog dialog(nullptr, "¿Desvincular?", ConfirmOptions{QString("Se quitará"), "Cancelar", "Desvincular", true});
        // Unlike exec(), open() returns at once, so the test itself can press the buttons.
        dialog.open();
        // As a std::string, the comparisons below look at the text and not at pointers.
        const std::string how = row.how;
        if (how == "confirm")
            QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), row.answer);
    }
}

TEST(ConfirmDialog, TextsDefaultsAndTheButtonEnterRuns)
{
    ConfirmDialog plain(nullptr, "Delete label?");
    EXPECT_EQ(plain.cancelButton()->text(), "Cancel");
    EXPECT_EQ(plain.confirmButton()->text(), "Delete");
    EXPECT_EQ(plain.confirmButton()->property("qmButton").toString(), "destructive");
    EXPECT_EQ(plain.findChild<QLabel*>("confirmTitle")->text(), "Delete label?");
    // Without content text there is no empty label left in the layout; the lookup by name finds
    // nothing.
    EXPECT_EQ(plain.findChild<QLabel*>("confirmContent"), nullptr);
    EXPECT_TRUE(plain.cancelButton()->isDefault()) << "a destructive question starts on cancel";

    // The fields in order: no content, the cancel label, the confirm label, not destructive. A
    // question that is not destructive makes confirm the default and styles it "filled".
    ConfirmDialog mild(nullptr, "Save?", ConfirmOptions{std::nullopt, "No", "Yes", false});
    EXPECT_EQ(mild.confirmButton()->property("qmButton").toString(), "filled");
    EXPECT_TRUE(mild.confirmButton()->isDefault());
    mild.open();
    // The key goes to the dialog itself, and QDialog passes Return on to its default button.
    QTest::keyClick(&mild, Qt::Key_Return);
    EXPECT_EQ(mild.answer(), true);

}

// Every dialog of the application: titled, modal, its window dimmed while it
// is open, its actions left to right in the order given.
TEST(AppDialog, TitledModalOverADimmedWindowWithTheActionsInOrder)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto* dialog = new ui::AppDialog(&window, "Add Column");
    ui::PushButton* cancel = dialog->addAction("Cancel", theme::ButtonKind::text);
    ui::PushButton* add = dialog->addAction("Add", theme::ButtonKind::filled);
    EXPECT_EQ(dialog->windowTitle(), "Add Column");
    EXPECT_EQ(dialog->titleLabel()->text(), "Add Column");
    // The scrim exists only while the dialog is open, so it is null before open() and again after
    // reject().
    EXPECT_EQ(dialog->scrim(), nullptr);

    dialog->open();
    // Lets posted show and layout events run, so that visibility and button positions are final
    // before they are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(dialog->titleLabel()->isVisible());
    ASSERT_NE(dialog->scrim(), nullptr);
    EXPECT_TRUE(dialog->scrim()->isVisible());
    EXPECT_EQ(dialog->scrim()->parentWidget(), &window);
    EXPECT_EQ(dialog->scrim()->geometry(), window.rect());
    // Both positions are mapped to the dialog, because x() alone is relative to each button's own
    // parent.
    EXPECT_LT(cancel->mapTo(dialog, QPoint()).x(), add->mapTo(dialog, QPoint()).x());
    // The dimming follows the window.
    window.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->scrim()->geometry(), window.rect());

    dialog->reject();
    EXPECT_EQ(dialog->scrim(), nullptr);
    // Looks in the window as well, since a null scrim() alone would not show that the widget
    // itself has gone.
    EXPECT_TRUE(window.findChildren<QWidget*>("dialogScrim").isEmpty());
    delete dialog;
}

namespace {

// showConfirmDialog hands back only the task, so the dialog is looked up among the top-level
// widgets. It returns the first visible one, or null, and so is only clear while a single confirm
// dialog is open.
ConfirmDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(ConfirmDialog, ShowWaitsForTheAnswerWithoutBlocking)
{
    QWidget window;
    window.show();
    // The task runs up to its wait before returning, so the dialog is already open on the next
    // line.
    auto confirmed = showConfirmDialog(&window, "Delete?");
    ConfirmDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    // Queued before the wait starts: the click runs once waitSettled turns the event loop.
    // Clicking afterwards would be too late, since the wait does not return without an answer.
    QTimer::singleShot(0, dialog->confirmButton(), &QPushButton::click);
    EXPECT_EQ(std::get<1>(test::waitSettled(std::move(confirmed))), true);

    auto dismissed = showConfirmDialog(&window, "Delete?");
    // openDialog() is evaluated here and not when the timer fires. It finds the second dialog
    // because the first one is hidden by now.
    QTimer::singleShot(0, openDialog(), &QDialog::reject);
    EXPECT_EQ(std::get<1>(test::waitSettled(std::move(dismissed))), std::nullopt);
}

// Each row adds a last action of the given kind and presses one key in a text field. With a filled
// "Save", Return accepts; with a destructive one the same key lands on "Cancel" and rejects.
TEST(AppDialog, EnterRunsTheDefaultActionAndNeverTheDestructiveOneUnasked)
{
    QWidget window;
    window.show();
    struct Row {
        const char* name;
        theme::ButtonKind last;
        int key;
        int result;
    };
    const Row rows[] = {
        {"Enter from a field saves", theme::ButtonKind::filled, Qt::Key_Return, QDialog::Accepted},
        {"keypad Enter too", theme::ButtonKind::filled, Qt::Key_Enter, QDialog::Accepted},
        {"Escape cancels", theme::ButtonKind::filled, Qt::Key_Escape, QDialog::Rejected},
        {"a destructive last action is not the default", theme::ButtonKind::destructive, Qt::Key_Return,
         QDialog::Rejected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui::AppDialog dialog(&window, "Link");
        auto* field = new QLineEdit(&dialog);
        dialog.contentLayout()->addWidget(field);
        QObject::connect(dialog.addAction("Cancel", theme::ButtonKind::text), &QPushButton::clicked, &dialog,
                         &QDialog::reject);
        QObject::connect(dialog.addAction("Save", row.last), &QPushButton::clicked, &dialog, &QDialog::accept);
        // Neither Accepted (1) nor Rejected (0), so a dialog that never finished fails its row.
        int result = -1;
        QObject::connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
        dialog.open();
        field->setFocus();
        // The key starts in the field and travels up to the dialog. QDialog takes Enter only with
        // the keypad modifier, as a real keypad sends it, and Return only without modifiers.
        QTest::keyClick(field, Qt::Key(row.key), row.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(result, row.result);
    }
}

TEST(ConfirmDialog, AnIrreversibleQuestionStartsOnCancel)
{
    QWidget window;
    window.show();
    ConfirmOptions options;
    options.confirmLabel = "Revocar";
    options.isDestructive = false;
    // Set apart from isDestructive: a question that is not destructive would otherwise start on
    // confirm, as "Save?" does above.
    options.cancelIsDefault = true;
    auto revoked = showConfirmDialog(&window, "¿Revocar token?", options);
    ConfirmDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->cancelButton()->isDefault());
    EXPECT_FALSE(dialog->confirmButton()->isDefault());
    QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
    // Return pressed cancel, so the answer is an explicit false and not the empty value of a
    // dismissal.
    EXPECT_EQ(std::get<1>(test::waitSettled(std::move(revoked))), false);
}

TEST(ConfirmDialog, AParentGoneWhileTheQuestionIsOpenAnswersNothing)
{
    auto window = std::make_unique<QWidget>();
    window->show();
    auto answer = showConfirmDialog(window.get(), "Delete?");
    ASSERT_NE(openDialog(), nullptr);
    // The window is destroyed from inside the event loop, while the wait is suspended. Its child
    // dialog goes with it, and the wait must still end, without a value.
    QTimer::singleShot(0, [&window] { window.reset(); });
    EXPECT_EQ(std::get<1>(test::waitSettled(std::move(answer))), std::nullopt);
}

TEST(SnackBar, ColoursTextsAndOneAtATime)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    SnackBar* error = showErrorSnack(&window, "Exception: boom");
    EXPECT_EQ(error->text(), "Exception: boom");
    EXPECT_EQ(SnackBar::colorFor(SnackKind::error), QColor::fromRgba(theme::named::snackError));
    EXPECT_EQ(error->hideTimer()->interval(), 4000);
    // The bar keeps at least 16 pixels from the lower edge: in a window 600 high its bottom may be
    // at most 584.
    EXPECT_LE(error->geometry().bottom(), 600 - 16);

    SnackBar* ok = showSuccessSnack(&window, "Guardado");
    EXPECT_EQ(SnackBar::current(&window), ok);
    // Showing the second bar hides the first at once, without waiting for its timer.
    EXPECT_TRUE(error->isHidden());
    EXPECT_EQ(ok->kind(), SnackKind::success);
    EXPECT_EQ(ok->hideTimer()->interval(), 4000);

    QPointer<SnackBar> guard(ok);
    EXPECT_TRUE(ok->hideTimer()->isActive());
    ok->dismiss();
    // No event loop runs between dismiss() and the check, so pending deferred deletions are
    // delivered by hand. Only then can the QPointer be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(SnackBar::current(&window), nullptr);
    EXPECT_EQ(SnackBar::currentText(&window), QString());
}

TEST(SnackBar, PlainNewsFromAnyWidgetOfTheWindowAndHidingIt)
{
    QWidget window;
    window.resize(800, 600);
    // Two levels below the window, so a bar that merely used the nearest parent would fail the
    // parentWidget() check.
    auto* deep = new QWidget(new QWidget(&window));
    window.show();
    SnackBar* news = SnackBar::show(deep, "Descargando…", SnackKind::plain, 20000);
    ASSERT_TRUE(news);
    EXPECT_EQ(news->parentWidget(), &window);
    EXPECT_EQ(SnackBar::colorFor(SnackKind::plain), theme::currentTheme().colors.inverseSurface);
    EXPECT_EQ(news->hideTimer()->interval(), 20000);
    EXPECT_EQ(SnackBar::currentText(deep), "Descargando…");

    SnackBar::hideCurrent(deep);
    EXPECT_TRUE(news->isHidden());
    EXPECT_EQ(SnackBar::currentText(&window), QString());
    SnackBar::hideCurrent(&window); // nothing shown: nothing happens
    // Without a widget there is no window to show in, so the result is null; callers have to allow
    // for that.
    EXPECT_EQ(SnackBar::show(nullptr, "lost"), nullptr);
}

// The widget a click at the middle of `bar` reaches in the window on top.
QWidget* hitAt(SnackBar* bar)
{
    QWidget* host = bar->parentWidget();
    // geometry() is already in the parent's coordinates, which childAt() expects, so no mapping is
    // needed.
    return host->childAt(bar->geometry().center());
}

// A click may land on a child of the bar, such as its text, so descendants count as the bar.
// Nothing at that point counts as a miss.
bool hits(SnackBar* bar)
{
    QWidget* hit = hitAt(bar);
    return hit == bar || (hit && bar->isAncestorOf(hit));
}

namespace {

// The shared pointer is held by the coroutine too, so the result stays valid whichever ends first.
// The outer optional is empty while the wait is suspended and filled once it ends.
QCoro::Task<> waitForSheet(QWidget* window, std::shared_ptr<std::optional<bool>> result)
{
    QCoro::Task<bool> closed = ui::runBottomSheet(window, new QLabel(QStringLiteral("Contenido")));
    *result = co_await std::move(closed);
}

} // namespace

// A sheet that goes with its window (closed, or the program ending) never
// finishes itself: its wait ends as dismissed, also when no event loop turns
// again, instead of leaving the waiting coroutines suspended for good.
TEST(BottomSheetWait, ASheetThatGoesWithItsWindowEndsItsWaitAsDismissed)
{
    for (const bool loopTurns : {true, false}) {
        auto* window = new QWidget;
        window->resize(400, 600);
        window->show();
        auto result = std::make_shared<std::optional<bool>>();
        // The returned task is dropped on purpose of the scenario: the coroutine has started and
        // goes on without it, and reports only through result.
        waitForSheet(window, result);
        ASSERT_NE(ui::BottomSheet::current(window), nullptr);
        delete window;
        // The first round lets the event loop end the wait, within 2 seconds. The second never
        // turns the loop and relies on finishPending() to resume what is left.
        if (loopTurns)
            QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), 2000);
        else
            async::finishPending();
        ASSERT_TRUE(result->has_value()) << "loop turns: " << loopTurns;
        // The outer optional says that the wait ended; the inner value, true, is how a dismissed
        // sheet is reported.
        EXPECT_TRUE(**result);
    }
}

TEST(SnackBar, ShowsAboveSheetsAndDialogsOpenedBeforeOrAfterIt)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* sheet = new ui::BottomSheet(&window, new QLabel("Miembros"));
    SnackBar* failure = showErrorSnack(sheet->content(), "No se pudo añadir");
    EXPECT_TRUE(hits(failure)); // over the sheet it was shown from

    SnackBar* news = SnackBar::show(&window, "Guardado");
    new ui::BottomSheet(&window, new QLabel("Etiquetas"));
    EXPECT_TRUE(hits(news)); // a sheet opened later stays below it
    sheet->finish();

    // A dialog is a window of its own: the bar moves into it while it is open
    // and back to the window when it closes.
    auto* dialog = new ui::AppDialog(&window, "Enlace");
    dialog->resize(400, 300);
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(news->parentWidget(), dialog);
    EXPECT_TRUE(hits(news));
    // The next bar replaces this one, which may then be hidden or already deleted. The QPointer
    // lets the later check accept either.
    QPointer<SnackBar> replaced(news);
    SnackBar* inside = showErrorSnack(dialog->contentLayout()->parentWidget(), "Enlace no válido");
    EXPECT_EQ(inside->parentWidget(), dialog);
    // Asked through the window, the lookup still finds the bar although its parent is now the
    // dialog.
    EXPECT_EQ(SnackBar::current(&window), inside); // one per window, dialogs included
    EXPECT_LE(inside->geometry().bottom(), dialog->height());
    dialog->hide();
    // No events are processed after hide(), so the move back has to happen within it. Otherwise
    // deleting the dialog below would take the bar along as its child.
    EXPECT_EQ(inside->parentWidget(), &window);
    EXPECT_TRUE(hits(inside));
    EXPECT_TRUE(!replaced || replaced->isHidden()) << "the bar it replaced stays away";
    delete dialog;
    EXPECT_EQ(SnackBar::currentText(&window), "Enlace no válido");
}

// The tabs fill y 520 to 600 of the window. With them shown the bar must end above 520; with them
// hidden it moves down past that line, and it moves back up when they return.
TEST(SnackBar, AnActionBarEndsInTimeKeepsClearOfTheTabsAndCanBePutAway)
{
    QWidget window;
    window.resize(700, 600);
    auto* tabs = new QWidget(&window);
    tabs->setGeometry(0, 520, 700, 80);
    SnackBar::keepClearOf(tabs);
    window.show();

    int undone = 0;
    SnackBar* sent = SnackBar::show(&window, "Mensaje enviado", SnackKind::plain, 5000);
    sent->setAction("Deshacer", [&undone] { ++undone; });
    EXPECT_TRUE(sent->hideTimer()->isActive());
    EXPECT_EQ(sent->hideTimer()->interval(), 5000);
    EXPECT_LT(sent->geometry().bottom(), tabs->y());
    tabs->hide(); // a page without tabs: the bar goes down to the edge
    EXPECT_GT(sent->geometry().bottom(), tabs->y());
    tabs->show();
    EXPECT_LT(sent->geometry().bottom(), tabs->y());

    QPointer<SnackBar> guard(sent);
    // Shortens the bar's own timer, so its expiry is tested without waiting the full 5 seconds.
    sent->hideTimer()->setInterval(1);
    sent->hideTimer()->start();
    EXPECT_TRUE(QTest::qWaitFor([&guard] { return guard.isNull(); }));
    // Running out of time puts the bar away without running its action.
    EXPECT_EQ(undone, 0);

    SnackBar* clicked = SnackBar::show(&window, "Conversación archivada");
    clicked->setAction("Deshacer", [&undone] { ++undone; });
    // Presses 8 pixels from the left edge, on the bar and not on its action button: the bar goes
    // and the action does not run.
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(8, clicked->height() / 2));
    EXPECT_TRUE(clicked->isHidden());
    EXPECT_EQ(undone, 0);

    SnackBar* escaped = SnackBar::show(&window, "Guardado");
    // The key is sent to the window and not to the bar, so Escape works without the bar having the
    // focus.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(escaped->isHidden());

    SnackBar* undo = SnackBar::show(&window, "Mensaje enviado");
    // setAction returns the button it made, which is clicked here. The count reaches 1 for the
    // first time, as none of the earlier ways out ran the action.
    QTest::mouseClick(undo->setAction("Deshacer", [&undone] { ++undone; }), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(undo->isHidden());
}

TEST(Shimmer, PlaceholderLayouts)
{
    LoadingIndicator loading;
    EXPECT_EQ(loading.count(), 4);
    EXPECT_TRUE(loading.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(loading.focusPolicy(), Qt::NoFocus);

    // Each list card: its frame and four blocks (two bars, a circle, a bar).
    ShimmerList three(3);
    const auto blocks = three.blocks(400);
    // Five entries per card, so 15: index 0 is the first card's frame, 1 to 4 its blocks, and 5
    // the frame of the second card.
    ASSERT_EQ(blocks.size(), 3u * 5u);
    EXPECT_EQ(blocks[1].rect.size(), QSizeF(200, 16));
    EXPECT_EQ(blocks[2].rect.size(), QSizeF(140, 12));
    EXPECT_EQ(blocks[3].rect.size(), QSizeF(24, 24));
    EXPECT_EQ(blocks[4].rect.size(), QSizeF(80, 12));
    // The gap between two cards. With floating-point rectangles bottom() is top plus height, so
    // the difference is exactly 12 with no off-by-one.
    EXPECT_DOUBLE_EQ(blocks[5].rect.top() - blocks[0].rect.bottom(), 12.0);
    EXPECT_EQ(ShimmerBoardDetail().blocks(400).size(), 2u + 5u * 3u);
    EXPECT_EQ(ShimmerCardDetail().blocks(400).size(), 9u);

    EXPECT_EQ(Shimmer::baseColor(false), QColor::fromRgba(0xFFE0E0E0));
    EXPECT_EQ(Shimmer::highlightColor(false), QColor::fromRgba(0xFFF5F5F5));
    EXPECT_EQ(Shimmer::baseColor(true), QColor::fromRgba(0xFF616161));
    EXPECT_EQ(Shimmer::highlightColor(true), QColor::fromRgba(0xFF757575));
}

#include "views_test.moc"

TEST(WheelGuard, AnUnfocusedFieldLetsTheWheelScrollThePage)
{
    ui::installWheelGuard();
    ui::installWheelGuard(); // once is enough: a second call adds nothing
    QScrollArea area;
    area.resize(300, 200);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* combo = new QComboBox(page);
    combo->addItems({"edu", "viewer", "admin"});
    auto* spin = new QSpinBox(page);
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->setRange(0, 10);
    auto* field = new QLineEdit(page);
    layout->addWidget(combo);
    layout->addWidget(spin);
    layout->addWidget(slider);
    layout->addWidget(field);
    // Makes the page far taller than the 200 pixel area, so that there is something to scroll.
    layout->addSpacing(1200);
    area.setWidget(page);
    area.show();
    QApplication::setActiveWindow(&area);
    // Focus rests on the line edit, so the three fields tried first are all unfocused. Focus needs
    // an active window, hence the activation before it.
    field->setFocus();

    auto wheelOver = [](QWidget* w) {
        const QPoint at = w->rect().center();
        // An angle delta of -120 is one notch of a common wheel, turned down.
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    };
    int scrolled = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{combo, spin, slider}) {
        SCOPED_TRACE(w->metaObject()->className());
        wheelOver(w);
        EXPECT_GT(area.verticalScrollBar()->value(), scrolled) << "the page scrolls";
        // Remembers the new position, so each field has to scroll the page further and cannot pass
        // on the movement of the one before.
        scrolled = area.verticalScrollBar()->value();
    }
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(slider->value(), 0);

    // Focused, the field takes the wheel.
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    wheelOver(combo);
    // The same notch now moves the list from "edu" to "viewer", and the page stays where it was.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
}

TEST(ContainerOrReport, AnActionWithoutStateSaysSoInsteadOfDoingNothing)
{
    state::Container container;
    // The scope is itself a widget, and the button is its child, so the container can be found by
    // going up from the button.
    state::ProviderScope scope(&container);
    scope.resize(600, 400);
    auto* inPage = new QPushButton("Add Member", &scope);
    scope.show();
    EXPECT_EQ(ui::containerOrReport(inPage), &container);
    EXPECT_EQ(SnackBar::current(&scope), nullptr);

    QWidget stray; // a sheet no page is behind
    stray.resize(600, 400);
    auto* button = new QPushButton("Create Label", &stray);
    stray.show();
    // No scope lies above this button, so the call returns null and tells the user with an error
    // bar in the button's own window.
    EXPECT_EQ(ui::containerOrReport(button), nullptr);
    EXPECT_EQ(SnackBar::currentText(&stray), QString::fromUtf8(ui::kActionUnavailableText));
    EXPECT_EQ(SnackBar::current(&stray)->kind(), SnackKind::error);
    EXPECT_EQ(ui::containerOrReport(nullptr), nullptr);
}
