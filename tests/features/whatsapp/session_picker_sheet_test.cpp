/*
 * Exercises the multi-choice session picker, the one-line picker and the chat avatar as real
 * widgets. A picker is built on a shown window from the lines() list, ticked or searched, and then
 * read back through its ticks, summary, buttons and emitted choices. The fixture's save and delete
 * actions take the place of a backend and record what reaches them. Where a sheet asks a question
 * in a dialog, the answer must be armed on a timer first, because the test is then busy waiting
 * for the sheet's task. The last picker test opens both sheets through their show functions to
 * check what a tap and a dismissal return.
 */
#include "whatsapp_fixture.h"

#include "features/whatsapp/widgets/chat_avatar.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "framework/state/provider_scope.h"
#include "shared/media/media_headers.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

using namespace qm;
using namespace qm::test;

namespace {

// Gives the record id and the session id different values: "a" becomes id "r-a" and sessionId "a".
// Expectations written with "a" therefore show that the pickers identify a line by its sessionId.
WhatsappSession line(const char* id, const char* name, const char* status = "connected", const char* phone = nullptr,
                     bool member = true, const char* provider = "baileys")
{
    WhatsappSession s;
    s.id = QStringLiteral("r-") + QString::fromUtf8(id);
    s.sessionId = QString::fromUtf8(id);
    if (name)
        s.projectName = QString::fromUtf8(name);
    s.status = QString::fromUtf8(status);
    // The phone is optional, so a null pointer must skip the assignment. Assigning the result of
    // fromUtf8(nullptr) would make it present but blank.
    if (phone)
        s.phoneNumber = QString::fromUtf8(phone);
    s.member = member;
    s.provider = QString::fromUtf8(provider);
    return s;
}

// Five entries of which the multi picker offers three: "x" drops out because the user is no
// member, and the second "a" because its session id is taken. "c" has neither name nor phone, and
// "b" is the one line not connected.
QList<WhatsappSession> lines()
{
    return {line("a", "Ventas", "connected", "+573001112233"), line("b", "Soporte", "qr", "+573004445566"),
            line("c", nullptr, "connected", nullptr, true, "kapso"), line("x", "Oculta", "connected", nullptr, false),
            line("a", "Duplicada")};
}

// Runs `act` on the first visible top-level widget of type T once it shows.
template <typename T>
void onNextDialog(std::function<void(T*)> act)
{
    // The callback holds its own copy of act, since this function has returned by the time it
    // runs. It re-arms every 10 ms until a T is visible, with no limit, so call it right before
    // the action that opens the dialog.
    QTimer::singleShot(10, qApp, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
                return act(d);
        onNextDialog<T>(act);
    });
}

class PickerSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Showing the window creates its native handle, which the mouse click test sends its
        // events to.
        window.resize(480, 800);
        window.show();
    }
    // The sheet is a child of the window but owned by the returned pointer. It dies at the end of
    // the test body, before the fixture's window, and takes itself off the parent's child list, so
    // it is deleted once.
    std::unique_ptr<SessionMultiPickerSheet> sheet(SessionPick current, QList<SessionGroup> groups = {})
    {
        auto s = std::make_unique<SessionMultiPickerSheet>(current, groups, deleteAction, saveAction, lines(), &window);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        s->show();
        return s;
    }
    QString summary(const SessionMultiPickerSheet& s) const { return s.summary()->text(); }
    // Gives null when no chip carries that id, which the save and delete tests use to tell whether
    // a group is on screen.
    QPushButton* chip(const SessionMultiPickerSheet& s, const QString& id) const
    {
        return s.findChild<QPushButton*>(QStringLiteral("session-group-") + id);
    }

    QWidget window;
    // Both actions are plain lambdas that forward to member coroutines. The coroutine frame then
    // holds this and its own arguments, and needs nothing from the lambda once it has started.
    DeleteSessionGroup deleteAction = [this](SessionGroup g) { return deleteGroup(std::move(g)); };
    SaveSessionGroup saveAction = [this](QString name, QStringList ids) { return saveGroup(std::move(name), std::move(ids)); };
    // Read when the delete runs, so a test can flip it between two attempts on the same sheet.
    bool refuseDelete = false;
    QList<QPair<QString, QStringList>> saved;
    QStringList deleted;

private:
    QCoro::Task<void> deleteGroup(SessionGroup g)
    {
        // Throws before the id is recorded, so a refused delete leaves no trace in deleted. In a
        // coroutine the exception is kept in the task and comes out where the task is awaited.
        if (refuseDelete)
            throw std::runtime_error("refused");
        deleted << g.id;
        co_return;
    }
    QCoro::Task<SessionGroup> saveGroup(QString name, QStringList ids)
    {
        saved.append({name, ids});
        // The fixed id "new" is how the saving test finds the chip made from this answer.
        co_return SessionGroup{QStringLiteral("new"), name, ids};
    }
};

TEST_F(PickerSheetTest, TicksSummaryAndButtonsFollowTheChoice)
{
    auto s = sheet(SessionPick::all());
    // Member lines, one per session id.
    EXPECT_EQ(s->list()->count(), 3);
    EXPECT_EQ(s->ticked(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(summary(*s), QStringLiteral("Todas las sesiones"));
    EXPECT_EQ(s->applyButton()->text(), QStringLiteral("Ver chats"));

    // With no search set, every offered line is visible, so this clears all ticks. No ticks means
    // the same as all: the summary stays, the button text changes, and apply() emits
    // SessionPick::all().
    s->tickVisible(false);
    EXPECT_EQ(summary(*s), QStringLiteral("Todas las sesiones"));
    EXPECT_EQ(s->applyButton()->text(), QStringLiteral("Ver todas"));
    EXPECT_FALSE(s->saveButton()->isEnabled());
    QList<SessionPick> chosen;
    QObject::connect(s.get(), &SessionMultiPickerSheet::chosen, [&](const SessionPick& p) { chosen << p; });
    s->apply();
    EXPECT_EQ(chosen.takeLast(), SessionPick::all());

    s->toggle(QStringLiteral("b"), true);
    EXPECT_EQ(summary(*s), QStringLiteral("Soporte"));
    // A group needs more than one line: saving is off with no tick and with one, and on once "c"
    // joins "b".
    EXPECT_FALSE(s->saveButton()->isEnabled());
    // The row's tick box drives the same toggle.
    s->list()->itemWidget(s->list()->item(2))->findChild<QCheckBox*>()->setChecked(true);
    EXPECT_EQ(s->ticked(), (QStringList{"b", "c"}));
    EXPECT_TRUE(s->saveButton()->isEnabled());
    EXPECT_EQ(summary(*s), QStringLiteral("2 sesiones"));
    s->searchField()->setText(QStringLiteral("x"));
    // Return in the search field applies the ticks and not the search result, so "b" and "c" come
    // out whatever text is typed.
    QTest::keyClick(s->searchField(), Qt::Key_Return);
    EXPECT_EQ(chosen.takeLast(), SessionPick::some({"b", "c"}));
}

TEST_F(PickerSheetTest, AClickOnARowOrSpaceAndEnterOnItTickAndUntickIt)
{
    auto s = sheet(SessionPick::single(QStringLiteral("a")));
    QListWidget* list = s->list();
    // A click where the user clicks: on the row's name, through the window.
    const auto clickRow = [&](int row) {
        QWidget* name = list->itemWidget(list->item(row))->findChild<QLabel*>(QStringLiteral("session-line-name"));
        // The event goes to the native window and Qt finds the widget under the point, so anything
        // covering the row would catch the click. That is why the label's centre is mapped to
        // window coordinates.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, name->mapTo(&window, name->rect().center()));
    };
    clickRow(1);
    EXPECT_EQ(s->ticked(), (QStringList{"a", "b"}));
    clickRow(1);
    EXPECT_EQ(s->ticked(), QStringList{"a"});

    list->setFocus();
    list->setCurrentRow(2);
    // Each pass must start from "a" alone. The key ticks "c", giving a and c, and the last
    // statement unticks it again; without that, Return would untick what Space had ticked.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        QTest::keyClick(list, key);
        EXPECT_EQ(s->ticked(), (QStringList{"a", "c"}));
        list->itemWidget(list->item(2))->findChild<QCheckBox*>()->setChecked(false);
    }
}

TEST_F(PickerSheetTest, SearchFindsPhonesAndStatusesAndBulkTicksOnlyTheShownLines)
{
    auto s = sheet(SessionPick::single(QStringLiteral("a")));
    // "4445" occurs in +573004445566, the phone of "b", and in no other line.
    s->setSearch(QStringLiteral("4445"));
    EXPECT_EQ(s->visibleIds(), QStringList{"b"});
    // Matching ignores case. "x" is connected as well but stays out because it was never offered.
    s->setSearch(QStringLiteral("CONNECTED"));
    EXPECT_EQ(s->visibleIds(), (QStringList{"a", "c"}));
    s->setSearch(QStringLiteral("qr"));
    // Only "b" is shown, so only "b" is ticked. The tick on "a", hidden by the search, is kept.
    s->tickVisible(true);
    EXPECT_EQ(s->ticked(), (QStringList{"a", "b"}));
    s->setSearch(QStringLiteral("nada"));
    EXPECT_TRUE(s->emptyText()->isVisibleTo(s.get()));
    EXPECT_EQ(s->emptyText()->text(), QStringLiteral("Ninguna sesión coincide"));
}

TEST_F(PickerSheetTest, GroupsShowTheirOfferedCountSelectAndApply)
{
    // "gone" matches no line, so g1 counts two of its three ids. g2 holds the same two lines in
    // the opposite order to the list.
    const QList<SessionGroup> groups{{QStringLiteral("g1"), QStringLiteral("Norte"), {"a", "b", "gone"}},
                                     {QStringLiteral("g2"), QStringLiteral("Par"), {"b", "a"}}};
    auto s = sheet(SessionPick::single(QStringLiteral("a")), groups);
    EXPECT_EQ(chip(*s, "g1")->text(), QStringLiteral("Norte (2)"));
    EXPECT_FALSE(chip(*s, "g2")->isChecked());
    s->toggle(QStringLiteral("b"), true);
    // A chip is checked when its stored ids equal the ticks, whatever their order: {b, a} matches
    // a and b. g1 stays unchecked because its stored ids still include "gone".
    EXPECT_TRUE(chip(*s, "g2")->isChecked());
    EXPECT_FALSE(chip(*s, "g1")->isChecked());
    EXPECT_EQ(summary(*s), QStringLiteral("Par"));
    QList<SessionPick> chosen;
    QObject::connect(s.get(), &SessionMultiPickerSheet::chosen, [&](const SessionPick& p) { chosen << p; });
    // A click on a chip applies at once, without the apply button, and passes on just the ids that
    // have a line.
    chip(*s, "g1")->click();
    EXPECT_EQ(chosen.takeLast(), SessionPick::some({"a", "b"}));
}

TEST_F(PickerSheetTest, SavingTrimsTheNameAndABlankNameSavesNothing)
{
    auto s = sheet(SessionPick::some({"a", "b"}));
    onNextDialog<QDialog>([](QDialog* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("session-group-name"));
        EXPECT_EQ(field->maxLength(), 60);
        field->setText(QStringLiteral("   "));
        d->findChild<QPushButton*>(QStringLiteral("session-group-name-ok"))->click();
    });
    // The task settles after a blank name too, so the sheet gives up quietly instead of asking
    // again.
    waitSettled(s->saveGroup());
    EXPECT_TRUE(saved.isEmpty());

    onNextDialog<QDialog>([](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("session-group-name"))->setText(QStringLiteral("  Norte  "));
        d->findChild<QPushButton*>(QStringLiteral("session-group-name-ok"))->click();
    });
    waitSettled(s->saveGroup());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first(), (QPair<QString, QStringList>{QStringLiteral("Norte"), {"a", "b"}}));
    ASSERT_NE(chip(*s, "new"), nullptr);
    // The new group's ids equal the current ticks, so its chip is checked and the summary changes
    // from a count to the group's name.
    EXPECT_TRUE(chip(*s, "new")->isChecked());
    EXPECT_EQ(summary(*s), QStringLiteral("Norte"));
}

TEST_F(PickerSheetTest, AFailedDeleteKeepsTheChipAndSaysSo)
{
    const QList<SessionGroup> groups{{QStringLiteral("g1"), QStringLiteral("Norte"), {"a", "b"}}};
    auto s = sheet(SessionPick::all(), groups);
    refuseDelete = true;
    QString question;
    onNextDialog<ConfirmDialog>([&question](ConfirmDialog* d) {
        question = d->windowTitle();
        d->confirmButton()->click();
    });
    // The sheet handles the refusal itself: the chip stays and a snack bar reports it.
    waitSettled(s->deleteGroup(groups.first()));
    EXPECT_EQ(question, QStringLiteral("¿Borrar el grupo \"Norte\"?"));
    EXPECT_NE(chip(*s, "g1"), nullptr);
    EXPECT_EQ(SnackBar::currentText(s.get()), QStringLiteral("No se pudo borrar el grupo"));

    refuseDelete = false;
    onNextDialog<ConfirmDialog>([](ConfirmDialog* d) { d->confirmButton()->click(); });
    waitSettled(s->deleteGroup(groups.first()));
    EXPECT_EQ(deleted, QStringList{"g1"});
    // Gives posted events, deferred deletions included, a turn before the chip is looked up.
    QTest::qWait(0);
    EXPECT_EQ(chip(*s, "g1"), nullptr);
    // Deleting a group removes the shortcut and leaves the ticks alone.
    EXPECT_EQ(s->ticked(), (QStringList{"a", "b", "c"}));
}

// The grab handles drawn across the top of an open sheet: bars down the
// middle of its panel, above the content and in the content's first lines
// (where its text is not).
static int grabHandles(ui::BottomSheet* sheet)
{
    QWidget* panel = sheet->panel();
    // Widget coordinates are used below as pixel positions in this image, which holds at a device
    // pixel ratio of 1.
    const QImage shot = panel->grab().toImage();
    const int x = shot.width() / 2;
    const int contentTop = sheet->content()->mapTo(panel, QPoint()).y();
    int runs = 0;
    const auto count = [&](int from, int to) {
        // The background is sampled 60 pixels left of the middle, beside a short centred bar. Each
        // zone takes its own sample, since panel and content may differ in colour.
        const QColor fill = shot.pixelColor(x - 60, from + 2);
        bool inRun = false;
        for (int y = from; y < to && y < shot.height(); ++y) {
            const QWidget* under = panel->childAt(x, y);
            const bool text = qobject_cast<const QLabel*>(under) || qobject_cast<const QLineEdit*>(under);
            const bool mark = !text && shot.pixelColor(x, y) != fill;
            // Counts the start of each run of differing rows, so a bar covering rows 8 to 11 adds
            // one, at row 8.
            if (mark && !inRun)
                ++runs;
            inRun = mark;
        }
    };
    count(0, contentTop);
    count(contentTop, contentTop + 16);
    return runs;
}

TEST_F(PickerSheetTest, OneLineSheetOffersEveryLineAndChoosesOnTap)
{
    SessionPickerSheet one(QStringLiteral("Sin líneas"), lines(), QStringLiteral("Elige la línea"), &window);
    // Unlike the multi picker, this one keeps the line without membership and the repeated session
    // id.
    EXPECT_EQ(one.list()->count(), 5);
    EXPECT_FALSE(one.emptyText()->isVisibleTo(&one));
    one.setSearch(QStringLiteral("duplicada"));
    ASSERT_EQ(one.visible().size(), 1);
    EXPECT_EQ(whatsappSessionLabel(one.visible().first()), QStringLiteral("Duplicada (connected)"));

    SessionPickerSheet empty(QStringLiteral("Sin líneas"), {}, QStringLiteral("Elige la línea"), &window);
    EXPECT_TRUE(empty.emptyText()->isVisibleTo(&empty));
    EXPECT_FALSE(empty.list()->isVisibleTo(&empty));

    // Through the sheet: a tap closes it with that line; a dismissal gives none.
    QTimer::singleShot(50, qApp, [this] {
        auto* open = ui::BottomSheet::current(&window);
        // A failed ASSERT in this callback leaves the callback, not the test body.
        ASSERT_NE(open, nullptr);
        auto* content = qobject_cast<SessionPickerSheet*>(open->content());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(grabHandles(open), 1) << "the sheet's own handle only";
        emit content->list()->itemClicked(content->list()->item(1));
    });
    const auto picked = waitSettled(showSessionPickerSheet(&window, QStringLiteral("Sin líneas"), lines(), QStringLiteral("T")));
    // Index 1 of the settled result is the task's value. That value is itself optional: a line
    // after a tap, nothing after a dismissal.
    ASSERT_EQ(picked.index(), 1u);
    ASSERT_TRUE(std::get<1>(picked));
    EXPECT_EQ(std::get<1>(picked)->projectName, QStringLiteral("Soporte"));

    QTimer::singleShot(50, qApp, [this] {
        auto* open = ui::BottomSheet::current(&window);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(grabHandles(open), 1) << "the sheet's own handle only";
        QTest::keyClick(open, Qt::Key_Escape);
    });
    // A dismissal gives nullopt and not SessionPick::all(), so a caller can tell no answer from
    // the choice of every line.
    const auto dismissed = waitSettled(showSessionMultiPickerSheet(&window, SessionPick::all(), {}, deleteAction, saveAction, lines()));
    ASSERT_EQ(dismissed.index(), 1u);
    EXPECT_EQ(std::get<1>(dismissed), std::nullopt);
}

class ChatAvatarTest : public WhatsappFixture {};

TEST_F(ChatAvatarTest, ShowsTheProfilePictureOnceLoadedAndInitialsWithout)
{
    primeMediaHeaders(container());
    state::ProviderScope scope(&container());
    auto* withPicture = new ChatAvatar(QStringLiteral("acme-ventas"), QStringLiteral("5730011234567@s.whatsapp.net"),
                                       QStringLiteral("Laura Gómez"), 40, &scope);
    auto* without = new ChatAvatar(QStringLiteral("acme-ventas"), QStringLiteral("5730015550000@s.whatsapp.net"),
                                   QStringLiteral("Camila Martínez"), 40, &scope);
    scope.show();
    // Initials fill in until the picture arrives, so they are checked before the event loop runs
    // again.
    EXPECT_EQ(withPicture->avatar()->shownInitials(), QStringLiteral("LG"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return withPicture->avatar()->showsPicture(); }, 10000));
    EXPECT_TRUE(withPicture->pictureUrl().has_value());
    // A picture that must not come offers no condition to wait for, so a fixed pause gives it time
    // to turn up wrongly.
    QTest::qWait(100);
    EXPECT_FALSE(without->avatar()->showsPicture());
    EXPECT_EQ(without->avatar()->shownInitials(), QStringLiteral("CM"));
}

} // namespace
