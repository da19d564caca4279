/*
 * Builds the menu of one board column and carries out the chosen entry. showMenu() gives each
 * entry a value, run() maps that value to an action, and the action sends a ColumnUpdate, an
 * archive or a delete through the notifier of the board. Actions that wait run as the free
 * coroutines at the top, which take copies of the ids and a QPointer to the widget, so they depend
 * neither on the ColumnActions object nor on the widget still being there. Rename, archive and
 * requirement wait for the server's answer; the others hand the request to reportLateFailure().
 */
#include "features/boards/screens/column_actions.h"

#include "shared/widgets/failure_snack.h"
#include "features/boards/screens/create_board_sheet.h"
#include "features/boards/screens/late_failure.h"
#include "features/boards/state/board_detail_notifier.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

// The QPointer reads as null once the widget is destroyed, so callers ask for the container again
// after a wait and test the result instead of keeping an earlier pointer.
state::Container* containerOf(const QPointer<QWidget>& context)
{
    return ui::containerOrReport(context.data());
}

// Fetches the board again, so that the page shows the server's truth.
std::function<void(state::Container&)> refetchBoard(const QString& boardId)
{
    // The id is captured by value because this callback can run long after the caller's string is
    // gone.
    return [boardId](state::Container& c) { c.invalidate(boardDetailProvider(boardId)); };
}

// Sends an update that nobody waits for. QCoro starts a task when it is called and lets it run on
// when the returned task object is dropped, so ignoring the result here does not stop the request.
void updateAnswered(const QPointer<QWidget>& context, const QString& boardId, const QString& columnId,
                    ColumnUpdate update)
{
    state::Container* c = containerOf(context);
    if (!c)
        return;
    reportLateFailure(context, c->notifier(boardDetailProvider(boardId)).updateColumn(columnId, update),
                      refetchBoard(boardId));
}

// Runs behind the Save button of the rename dialog. All parameters are taken by value: a reference
// could dangle after the first suspension, when the caller has already returned.
QCoro::Task<void> saveName(QPointer<ui::AppDialog> dialog, QPointer<QWidget> context, QString boardId,
                           QString columnId, QString name)
{
    // "  To do " is sent as "To do", and a name of spaces only becomes empty and sends nothing.
    name = name.trimmed();
    state::Container* c = containerOf(context);
    if (name.isEmpty() || !c)
        co_return;  // the dialog stays
    // Only the fields set here are meant to change; the other members of the update keep their
    // defaults.
    ColumnUpdate update;
    update.name = name;
    // A failure leaves the dialog open with its text (the button is usable again).
    co_await c->notifier(boardDetailProvider(boardId)).updateColumn(columnId, update);
    // Dialog and context are tested separately since either can be destroyed during the wait. An
    // exception from the update skips both steps and passes to whoever awaits this task.
    if (dialog)
        dialog->accept();
    if (context)
        showSuccessSnack(context, QStringLiteral("Column renamed"));
}

// The destructive question; true only for a confirmation.
QCoro::Task<bool> confirmed(QPointer<QWidget> context, QString title, QString content, QString confirmLabel)
{
    // Locals, not temporaries of the awaited expression (which GCC 12
    // mishandles in coroutines).
    ConfirmOptions options;
    options.content = content;
    options.confirmLabel = confirmLabel;
    const std::optional<bool> answer = co_await showConfirmDialog(context, title, options);
    // An empty optional compares unequal to true, so a missing answer counts as a refusal, just as
    // an explicit false does.
    co_return answer == true;
}

// Asks first, then waits for the server before any message is shown, so "Column archived" appears
// only after the request has succeeded.
QCoro::Task<void> archiveAfterConfirm(QPointer<QWidget> context, QString boardId, QString columnId)
{
    const QString title = QStringLiteral("Archive Column?");
    const QString content = QStringLiteral("The column will be archived and removed from the board. You can restore "
                                           "it from the web app.");
    const bool yes = co_await confirmed(context, title, content, QStringLiteral("Archive"));
    // Looked up after the question, not before it: the page may have closed while the dialog was
    // open.
    state::Container* c = containerOf(context);
    if (!yes || !c)
        co_return;
    bool ok = true;
    // The exception ends here and becomes a flag, so a task returned by archive() does not fail
    // because the request did. The message is chosen after the block.
    try {
        co_await c->notifier(boardDetailProvider(boardId)).archiveColumn(columnId);
    } catch (...) {
        ok = false;
    }
    // The archive request was another wait, so the widget has to be tested once more before a
    // message is shown over it.
    if (!context)
        co_return;
    if (ok)
        showSuccessSnack(context, QStringLiteral("Column archived"));
    else
        showErrorSnack(context, QStringLiteral("Failed to archive column"));
}

// Unlike archiving, this shows its success message before the request is sent. A failure is then
// left to reportLateFailure(), together with the callback that fetches the board again.
QCoro::Task<void> deleteAfterConfirm(QPointer<QWidget> context, QString boardId, QString columnId)
{
    const QString title = QStringLiteral("Delete Column?");
    const QString content = QStringLiteral("All cards in this column will be removed.");
    const bool yes = co_await confirmed(context, title, content, QStringLiteral("Delete"));
    state::Container* c = containerOf(context);
    if (!yes || !c)
        co_return;
    showSuccessSnack(context, QStringLiteral("Column deleted"));
    // The request and the callback are named locals for the same reason as the options in
    // confirmed(): the awaited expression should not create them as temporaries.
    QCoro::Task<void> request = c->notifier(boardDetailProvider(boardId)).deleteColumn(columnId);
    auto refetch = refetchBoard(boardId);
    co_await reportLateFailure(context, std::move(request), std::move(refetch));
}

// Stays silent on success; only a failure shows a message, and only while the widget still exists.
QCoro::Task<void> saveRequirement(QPointer<QWidget> context, QString boardId, QString columnId, QString key)
{
    state::Container* c = containerOf(context);
    if (!c)
        co_return;
    ColumnUpdate update;
    // The explicit optional makes the field present even for an empty key. Leaving it unset would
    // mean "no change" and the rule could not be removed.
    update.requiredPropertyKey = std::optional<QString>(key);  // "" removes the requirement
    try {
        co_await c->notifier(boardDetailProvider(boardId)).updateColumn(columnId, update);
    } catch (...) {
        if (context)
            showErrorSnack(context, QStringLiteral("No se pudo guardar la regla de la columna."));
    }
}

QLabel* sheetTitle(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::titleMedium), t.colors.onSurface, parent, true);
}

} // namespace

// The first string of each entry is the value that run() compares against, so a new or renamed
// entry needs a matching branch there. The order of the list is the order in the menu.
QList<ColumnMenuEntry> columnMenuEntries(const BoardColumn& column, const Board& board)
{
    QList<ColumnMenuEntry> entries{
        {QStringLiteral("closure"), column->closure ? QStringLiteral("Unmark as Done") : QStringLiteral("Mark as Done")},
        {QStringLiteral("rename"), QStringLiteral("Rename")},
        {QStringLiteral("color"), QStringLiteral("Background color")},
        {QStringLiteral("archive"), QStringLiteral("Archive")},
    };
    // Both conditions must hold. An admin of a board with the sales view gets six entries, with
    // this one between "archive" and "delete"; everyone else gets five.
    if (board->enableSalesView && board->userRole == QStringLiteral("admin"))
        entries.append({QStringLiteral("requirement"), QStringLiteral("Dato obligatorio al entrar")});
    // The third field marks the entry as destructive, which showMenu() turns into an icon in the
    // error colour.
    entries.append({QStringLiteral("delete"), QStringLiteral("Delete"), true});
    return entries;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<ColumnSwatch>& columnPalette()
{
    // Keep the hex digits in upper case: pickBackgroundColor() upper-cases the column's colour and
    // then compares the text exactly, so a lower-case entry would never be shown as chosen.
    static const QList<ColumnSwatch> palette{
        {QStringLiteral("Green"), QStringLiteral("#D4EDDA")},  {QStringLiteral("Yellow"), QStringLiteral("#FFF3CD")},
        {QStringLiteral("Orange"), QStringLiteral("#FFE5D0")}, {QStringLiteral("Red"), QStringLiteral("#F8D7DA")},
        {QStringLiteral("Purple"), QStringLiteral("#E2D4F0")}, {QStringLiteral("Blue"), QStringLiteral("#D4E7F5")},
        {QStringLiteral("Sky"), QStringLiteral("#D1ECF1")},    {QStringLiteral("Lime"), QStringLiteral("#E8F5D8")},
        {QStringLiteral("Pink"), QStringLiteral("#F8D7E8")},   {QStringLiteral("Slate"), QStringLiteral("#E2E3E5")},
    };
    return palette;
}

ColumnActions::ColumnActions(QWidget* context, QString boardId, BoardColumn column)
    : context_(context), boardId_(std::move(boardId)), column_(std::move(column))
{
}

state::Container* ColumnActions::container() const
{
    return containerOf(context_);
}

// Gives nothing both when there is no container and when the provider holds no value yet, so
// callers need a single test.
std::optional<Board> ColumnActions::heldBoard() const
{
    state::Container* c = container();
    if (!c)
        return std::nullopt;
    const auto board = c->read(boardDetailProvider(boardId_));
    return board.hasValue() ? std::optional<Board>(board.value()) : std::nullopt;
}

// Returns the open menu, or null while no board is held, because the entries depend on the board's
// sales view and on the user's role.
QMenu* ColumnActions::showMenu(QPoint globalPos)
{
    const std::optional<Board> board = heldBoard();
    if (!board)
        return nullptr;
    auto* menu = new QMenu(context_);
    menu->setObjectName(QStringLiteral("columnMenu"));
    // The menu deletes itself when it closes, so the returned pointer must not be kept beyond
    // that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ColumnMenuEntry& entry : columnMenuEntries(column_, *board)) {
        QAction* action = menu->addAction(entry.text);
        action->setData(entry.value);
        if (entry.destructive) {
            action->setIcon(ui::makeIcon(ui::Icon::clear, theme::currentTheme().colors.error));
        }
        // The handler gets its own copy of this object, since popup() returns at once and the
        // original may be gone before an entry is chosen.
        const ColumnActions self = *this;
        const QString value = entry.value;
        // Captures of a non-mutable lambda are const while run() is not, hence the temporary copy
        // on which it is called.
        QObject::connect(action, &QAction::triggered, menu, [self, value] { ColumnActions(self).run(value); });
    }
    menu->popup(globalPos);
    return menu;
}

// A value that matches no branch does nothing. The tasks returned by archive() and remove() are
// dropped here; the coroutines still run to their end.
void ColumnActions::run(const QString& value)
{
    if (value == QLatin1String("closure"))
        toggleClosure();
    else if (value == QLatin1String("rename"))
        rename();
    else if (value == QLatin1String("color"))
        pickBackgroundColor();
    else if (value == QLatin1String("archive"))
        archive();
    else if (value == QLatin1String("requirement"))
        pickRequirement();
    else if (value == QLatin1String("delete"))
        remove();
}

void ColumnActions::toggleClosure()
{
    if (!context_)
        return;
    // Read once, so that message and request agree: for a column that is Done, the message says
    // "unmarked" and the update carries false.
    const bool wasClosing = column_->closure;
    showSuccessSnack(context_, wasClosing ? QStringLiteral("Column unmarked as Done")
                                          : QStringLiteral("Column marked as Done"));
    ColumnUpdate update;
    update.closure = !wasClosing;
    updateAnswered(context_, boardId_, column_->id, update);
}

// Returns the dialog while it is open, or null if the widget is gone. The dialog deletes itself on
// closing.
QWidget* ColumnActions::rename()
{
    if (!context_)
        return nullptr;
    auto* dialog = new ui::AppDialog(context_, QStringLiteral("Rename Column"));
    dialog->setObjectName(QStringLiteral("renameColumnDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* field = new QLineEdit(column_->name, dialog);
    field->setAccessibleName(QStringLiteral("Column name"));
    dialog->contentLayout()->addWidget(field);
    ui::PushButton* cancel = dialog->addAction(QStringLiteral("Cancel"), theme::ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The save can outlast the dialog, its text field and the page, so the handler holds guarded
    // pointers and copies of the ids, not this object.
    const QPointer<ui::AppDialog> guard(dialog);
    const QPointer<QWidget> context = context_;
    const QString boardId = boardId_, columnId = column_->id;
    const QPointer<QLineEdit> text(field);
    auto* save = new MutationButton(
        QStringLiteral("Save"),
        [guard, context, boardId, columnId, text] {
            // Should the field be gone, an empty name is passed, which saveName() turns into no
            // request at all.
            return saveName(guard, context, boardId, columnId, text ? text->text() : QString());
        },
        dialog);
    save->setObjectName(QStringLiteral("renameColumnSave"));
    save->setDefault(true);
    dialog->addActionButton(save);
    QObject::connect(field, &QLineEdit::returnPressed, save, &QPushButton::click);
    // open() shows the dialog without blocking, unlike exec(), so the focus and the selection
    // below are set on a dialog already shown.
    dialog->open();
    field->setFocus();
    // With the whole name selected, typing replaces it, while a cursor key keeps it for a small
    // correction.
    field->selectAll();
    return dialog;
}

// Returns the content of the sheet, not the sheet itself, or null if the widget is gone. One
// handler serves both the swatches and the reset button.
QWidget* ColumnActions::pickBackgroundColor()
{
    if (!context_)
        return nullptr;
    // Brings the stored text into the form of the palette: " #d4edda " becomes "#D4EDDA" and marks
    // Green. A colour outside the palette marks no swatch.
    const QString current = column_->backgroundColor.value_or(QString()).trimmed().toUpper();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("columnBackgroundSheet"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::m);
    layout->addWidget(sheetTitle(QStringLiteral("Column background"), content));
    auto* grid = new QGridLayout;
    grid->setSpacing(theme::spacing::m);
    auto* sheet = new ui::BottomSheet(context_, content, 0.6);
    const QPointer<QWidget> context = context_;
    const QString boardId = boardId_, columnId = column_->id;
    // Captures copies and not this object, because the sheet stays open after the method returns.
    const auto choose = [sheet, context, boardId, columnId](std::optional<QString> color) {
        // The sheet closes before the request goes out, so a late failure is reported over the
        // column's widget.
        sheet->finish(false);
        ColumnUpdate update;
        update.backgroundColor = std::move(color);  // none: the server's default (sent as "")
        updateAnswered(context, boardId, columnId, update);
    };
    int i = 0;
    for (const ColumnSwatch& swatch : columnPalette()) {
        auto* button = new ColorSwatch(swatch.color, content);
        button->setToolTip(swatch.name);
        button->setAccessibleName(swatch.name);
        button->setChecked(swatch.color == current);
        // clicked is emitted for the user's clicks but not for setChecked(), so marking the
        // current colour above sends no update.
        QObject::connect(button, &QAbstractButton::clicked, sheet, [choose, color = swatch.color] { choose(color); });
        // Five swatches to a row: Lime has index 7 and lands in row 1, column 2. The ten tints
        // fill two rows.
        grid->addWidget(button, i / 5, i % 5);
        ++i;
    }
    layout->addLayout(grid);
    auto* reset = new ui::PushButton(QStringLiteral("Default background"), theme::ButtonKind::text, content);
    reset->setObjectName(QStringLiteral("defaultBackground"));
    reset->setIcon(ui::makeIcon(ui::Icon::refresh, theme::currentTheme().colors.primary));
    QObject::connect(reset, &QPushButton::clicked, sheet, [choose] { choose(std::nullopt); });
    layout->addWidget(reset, 0, Qt::AlignLeft);
    return content;
}

QCoro::Task<void> ColumnActions::archive()
{
    // The coroutine's parameters are copies, so this object may be destroyed while the question is
    // still open.
    return archiveAfterConfirm(context_, boardId_, column_->id);
}

QCoro::Task<void> ColumnActions::remove()
{
    return deleteAfterConfirm(context_, boardId_, column_->id);
}

// Lists the card properties of the held board as choices, with an icon on the current one. Returns
// the sheet's content, or null when no board is held.
QWidget* ColumnActions::pickRequirement()
{
    const std::optional<Board> board = heldBoard();
    if (!board)
        return nullptr;
    // Empty when the column has no rule. That one value decides which row gets the icon, whether
    // the removal row appears and whether a choice changes anything.
    const QString current = column_->requiredPropertyKey.value_or(QString());
    const theme::AppTheme& t = theme::currentTheme();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("columnRequirementSheet"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = sheetTitle(QStringLiteral("Dato obligatorio al entrar a ") + column_->name, content);
    QFont semi = heading->font();
    semi.setWeight(QFont::DemiBold);
    heading->setFont(semi);
    layout->addWidget(heading);
    layout->addWidget(ui::plainText(QStringLiteral("Al mover una tarjeta aquí se pide este dato."),
                                    t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, content, true));
    auto* list = new QListWidget(content);
    list->setObjectName(QStringLiteral("requirementChoices"));
    list->setFrameShape(QFrame::NoFrame);
    const QIcon on = ui::makeIcon(ui::Icon::checkCircle, t.colors.primary);
    for (const CardProperty& property : (*board)->cardProperties) {
        auto* item = new QListWidgetItem(property.label, list);
        // The row shows the label, but the key is what the server needs; it travels in UserRole,
        // where the handler reads it back.
        item->setData(Qt::UserRole, property.key);
        item->setSizeHint(QSize(0, 40));
        if (property.key == current)
            item->setIcon(on);
    }
    // The removal row makes sense only while a rule exists. It carries an empty key, which
    // saveRequirement() sends as the removal.
    if (!current.isEmpty()) {
        auto* item = new QListWidgetItem(QStringLiteral("Quitar el dato obligatorio"), list);
        item->setData(Qt::UserRole, QString());
        item->setIcon(ui::makeIcon(ui::Icon::lock, t.colors.error));
        item->setForeground(t.colors.error);
        item->setSizeHint(QSize(0, 40));
    }
    // Room for up to six rows of 40 pixels, the height given to each item, plus 4: three rows give
    // 124, eight rows give 244 and the rest scrolls.
    list->setMinimumHeight(std::min(list->count(), 6) * 40 + 4);
    layout->addWidget(list, 1);

    auto* sheet = new ui::BottomSheet(context_, content, 0.75);
    const QPointer<QWidget> context = context_;
    const QString boardId = boardId_, columnId = column_->id;
    const auto pick = [sheet, context, boardId, columnId, current](QListWidgetItem* item) {
        const QString key = item->data(Qt::UserRole).toString();
        sheet->finish(false);
        // Choosing the property already required just closes the sheet, without a request.
        if (key == current)
            return;  // nothing changes
        saveRequirement(context, boardId, columnId, key);
    };
    QObject::connect(list, &QListWidget::itemClicked, sheet, pick);
    QObject::connect(list, &QListWidget::itemActivated, sheet, pick);
    return content;
}

} // namespace qm::boards
