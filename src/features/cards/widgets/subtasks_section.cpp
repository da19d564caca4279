/*
 * Registers a builder for the subtasks block and implements the widgets it creates: a section with
 * a header and one row per child card, plus the dialog that adds a subtask. A row does no card
 * work itself; it calls the functions the section gave it, and an empty function means the action
 * is not offered. Rows are built in stages, so code that needs all of them must first call
 * finish() on staged_. Creating, moving and deleting go through the card's state rather than by
 * editing the rows here. These requests are coroutines, so they take copies and guarded pointers
 * before suspending, because the page may drop the section or the dialog closes meanwhile.
 */
#include "features/cards/widgets/subtasks_section.h"

#include "core/api_error.h"
#include "core/api_path.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/section_actions.h"
#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

// Looked up again at each use instead of being stored, so rows built in a later turn take the
// theme that is current then.
const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Without facts the section gets no columns and is not an editor's, which leaves a read-only list:
// no Add button, no column menus and no delete buttons.
QWidget* buildSection(const CardSectionContext& context)
{
    return new SubtasksSection(sectionScope(context), context.card, context.facts ? context.facts->columns : QList<BoardColumn>(),
                               context.facts && context.facts->editor, context.push);
}

// A namespace-scope object, so the block is tied to its builder during static initialization,
// without a call from elsewhere in this file.
const CardSectionRegistration registration{CardBlock::subtasks, &buildSection};

// Rows a section builds before its first frame (what a page shows of it).
constexpr int kRowsAtOnce = 12;

} // namespace

std::optional<double> subtaskEstimation(const QString& text)
{
    // Digits are needed on at least one side of the point: "2." gives 2 and ".5" gives 0.5, while
    // "." alone does not match. The static keeps the pattern from being compiled on each call.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)\z)"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

QString workedHoursText(double hours)
{
    // QString::number() ignores the user's locale, so the separator is a point everywhere: 2.46
    // becomes "2.5h".
    return QString::number(hours, 'f', 1) + QLatin1Char('h');
}

// ---- CreateSubtaskDialog ----

CreateSubtaskDialog::CreateSubtaskDialog(CardEditorScope scope, QList<BoardColumn> columns, QWidget* parent)
    : ui::AppDialog(parent, QStringLiteral("Add Subtask")), scope_(std::move(scope))
{
    QVBoxLayout* layout = contentLayout();
    auto* form = new QFormLayout;
    title_ = new QLineEdit(this);
    form->addRow(QStringLiteral("Title *"), title_);
    // One label serves both validation messages, the title's and the estimation's, so only one can
    // be visible at a time.
    error_ = ui::plainText(QString(), t().font(theme::TextRole::bodySmall), t().colors.error, this);
    error_->hide();
    form->addRow(QString(), error_);
    column_ = new QComboBox(this);
    // The id travels as item data and create() reads that back, so columns with equal names stay
    // distinct. The combo box selects its first item by itself, which makes the first column the
    // default.
    for (const auto& c : columns)
        column_->addItem(c->name, c->id);
    form->addRow(QStringLiteral("Column"), column_);
    estimation_ = new QLineEdit(this);
    estimation_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    form->addRow(QStringLiteral("Estimation (hours)"), estimation_);
    layout->addLayout(form);
    create_ = addAction(QStringLiteral("Create Subtask"), theme::ButtonKind::filled);
    connect(create_, &QPushButton::clicked, this, &CreateSubtaskDialog::accept);
    // The button and Return in the title both lead to accept(), whose creating_ check drops a
    // second call while a request is running.
    connect(title_, &QLineEdit::returnPressed, this, &CreateSubtaskDialog::accept);
    connect(title_, &QLineEdit::textChanged, this, [this] { error_->hide(); });
    title_->setFocus();
    resize(440, sizeHint().height());
}

// Replaces the dialog's usual accept: it validates and starts the request but does not close.
// Closing happens at the end of create(), after success, so a rejected or failed attempt keeps
// what was typed.
void CreateSubtaskDialog::accept()
{
    if (creating_)
        return;
    // Tested after trimming, as create() also sends the trimmed title; a title of spaces alone
    // would otherwise be sent as an empty one.
    if (title_->text().trimmed().isEmpty()) {
        error_->setText(QStringLiteral("Title is required"));
        error_->show();
        return;
    }
    // Hours of work are never negative (nor nothing): the same rule as the
    // card's own estimation; a text that is no number still means "none".
    if (const auto hours = subtaskEstimation(estimation_->text()); hours && *hours <= 0) {
        error_->setText(QStringLiteral("Must be greater than 0"));
        error_->show();
        return;
    }
    // The coroutine starts running at once and goes on after its task is dropped. It sets
    // creating_ before its first suspension, so the guard above already holds when this call
    // returns.
    create();
}

QCoro::Task<void> CreateSubtaskDialog::create()
{
    // The section opens this dialog with WA_DeleteOnClose, so it can be destroyed while the
    // request runs. After the co_await no member may be touched until this pointer has been
    // checked.
    QPointer<CreateSubtaskDialog> self(this);
    if (!scope_.container || !scope_.containerAlive)
        co_return;
    creating_ = true;
    create_->setEnabled(false);
    create_->setText(QStringLiteral("…"));
    // Messages go to the page's window, not to the dialog, which closes on success. The window is
    // held weakly because it too may go during the request.
    const QPointer<QWidget> host = scope_.page ? scope_.page->window() : nullptr;
    std::exception_ptr failure;
    try {
        // The fields are read while the call is being made, before the coroutine suspends, so
        // later edits don't change the request. The section offers Add only when it has columns,
        // so the box then has a current item.
        co_await scope_.container->notifier(cardDetailProvider(scope_.cardId))
            .createSubtask(column_->currentData().toString(), subtaskEstimation(estimation_->text()), title_->text().trimmed());
    } catch (...) {
        // Stored instead of handled here, so that success and failure both pass the check on self
        // before the dialog is used.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Undone for both outcomes: after a failure the dialog stays open and the button must work for
    // another try.
    creating_ = false;
    create_->setEnabled(true);
    create_->setText(QStringLiteral("Create Subtask"));
    if (failure) {
        // The full text form, as the subtask creation shows it.
        QString text = shownFailure(failure);
        // Rethrowing is the way to learn the type behind an exception_ptr. An AppException
        // replaces the text with its own; for any other type the empty handler keeps the text from
        // shownFailure().
        try {
            std::rethrow_exception(failure);
        } catch (const AppException& e) {
            text = e.text();
        } catch (...) {
        }
        showErrorSnack(host, text);
        co_return;
    }
    SnackBar::show(host, QStringLiteral("Subtask created"));
    // Must be the base version: the override would validate again and start a second creation.
    QDialog::accept();
}

// ---- SubtaskRow ----

SubtaskRow::SubtaskRow(const ChildCard& subtask, Actions actions, QWidget* parent)
    : QWidget(parent), subtask_(subtask), actions_(std::move(actions))
{
    setCursor(Qt::PointingHandCursor);
    // Lets the row take focus by Tab and by click; without focus keyPressEvent() would not get the
    // keys for open and delete.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(theme::spacing::s);
    // Completion is read from the column: a subtask counts as done when it sits in a closure
    // column.
    const bool done = subtask.columnClosure;
    layout->addWidget(new ui::IconView(done ? ui::Icon::checkCircle : ui::Icon::circleOutline, 20,
                                       done ? t().colors.primary : t().colors.outline, this),
                      0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(ui::plainText(subtask.title, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, this, true));
    // The second line has its own parent widget so that detailTexts() can collect the texts by
    // walking its children. A widget added to this line therefore needs details_ as its parent.
    details_ = new QWidget(this);
    auto* line = new QHBoxLayout(details_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(theme::spacing::s);
    const QFont small = t().font(theme::TextRole::bodySmall);
    // Only the first assignee is shown, however many there are.
    if (!subtask.assignedUsers.isEmpty()) {
        const User& first = subtask.assignedUsers.first();
        line->addWidget(new UserAvatar(first.name, first.email, std::nullopt, 18, details_));
        line->addWidget(ui::plainText(first.name, small, t().colors.onSurfaceVariant, details_));
    }
    const QString column = subtask.columnName.value_or(QString());
    if (actions_.pickColumn) {
        columnButton_ = new QToolButton(details_);
        columnButton_->setText(column + QStringLiteral(" ▾"));
        columnButton_->setToolTip(QStringLiteral("Move subtask to column"));
        columnButton_->setAutoRaise(true);
        // HexArgb keeps the alpha part of the tint; the default name() form would drop it and
        // paint the chip in solid colour.
        columnButton_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 6px; padding: 1px 6px; }")
                                         .arg(theme::withAlpha(t().colors.primary, 0.12).name(QColor::HexArgb)));
        // The button passes itself along so that the section can place the menu right under it.
        connect(columnButton_, &QToolButton::clicked, this, [this] { actions_.pickColumn(columnButton_); });
        line->addWidget(columnButton_);
    } else {
        line->addWidget(ui::plainText(column, small, t().colors.onSurfaceVariant, details_));
    }
    if (subtask.estimation)
        line->addWidget(new EstimationBadge(*subtask.estimation, details_));
    // Worked hours appear only above zero, whereas the estimation badge above appears whenever a
    // value is set, even 0.
    if (subtask.workingHours && *subtask.workingHours > 0) {
        line->addWidget(new ui::IconView(ui::Icon::work, 14, t().colors.onSurfaceVariant, details_));
        line->addWidget(ui::plainText(workedHoursText(*subtask.workingHours), small, t().colors.onSurfaceVariant, details_));
    }
    // At most two chips: five labels show the first two, and none show nothing. The explicit
    // template argument is needed because 2 and size() differ in type.
    for (int i = 0; i < std::min<qsizetype>(2, subtask.labels.size()); ++i)
        line->addWidget(new LabelChip(subtask.labels.at(i), nullptr, false, LabelChipSize::small, details_));
    line->addStretch(1);
    text->addWidget(details_);
    layout->addLayout(text, 1);
    // Without a remove action no button is built and deleteButton() stays null, so callers have to
    // test it.
    if (actions_.remove) {
        deleteButton_ = new QToolButton(this);
        deleteButton_->setIcon(ui::makeIcon(ui::Icon::deleteOutline, t().colors.error));
        deleteButton_->setToolTip(QStringLiteral("Delete subtask"));
        deleteButton_->setAccessibleName(deleteButton_->toolTip());
        deleteButton_->setAutoRaise(true);
        connect(deleteButton_, &QToolButton::clicked, this, [this] { actions_.remove(); });
        layout->addWidget(deleteButton_, 0, Qt::AlignTop);
    }
}

QStringList SubtaskRow::detailTexts() const
{
    QStringList out;
    // children() lists objects in the order they were created, which the constructor keeps equal
    // to the order on screen. Objects that match none of the casts, such as the layout, are
    // skipped. The column button's text includes its " ▾".
    for (QObject* child : details_->children()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            out << label->text();
        else if (auto* button = qobject_cast<QToolButton*>(child))
            out << button->text();
        else if (auto* badge = qobject_cast<EstimationBadge*>(child))
            out << badge->text();
        else if (auto* chip = qobject_cast<LabelChip*>(child))
            out << chip->name();
    }
    return out;
}

void SubtaskRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release inside the row, so dragging off it before letting go cancels the click. The
    // tool buttons handle their own clicks, which therefore don't open the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && actions_.open)
        actions_.open();
}

void SubtaskRow::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && actions_.open) {
        actions_.open();
        return;
    }
    if (event->key() == Qt::Key_Delete && actions_.remove) {
        actions_.remove();
        return;
    }
    // Reached also by Delete on a row without a remove action; the base class lets unhandled keys
    // travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

// ---- SubtasksSection ----

SubtasksSection::SubtasksSection(CardEditorScope scope, const Card& card, QList<BoardColumn> columns, bool editor,
                                 std::function<void(const QString&)> push, QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)), card_(card), columns_(std::move(columns))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::xs);
    auto* header = new QHBoxLayout;
    QFont bold = t().font(theme::TextRole::titleSmall);
    bold.setBold(true);
    const auto& subtasks = card->childCards;
    // The count is left out at zero: three subtasks give "Subtasks (3)", none give plain
    // "Subtasks".
    title_ = ui::plainText(QStringLiteral("Subtasks") + (subtasks.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(subtasks.size())),
                           bold, t().colors.onSurface, this);
    header->addWidget(title_);
    double total = 0;
    // A missing estimation counts as 0, so 2, none and 1.5 add up to 3.5. The badge is left out
    // when the sum is not above zero.
    for (const auto& s : subtasks)
        total += s.estimation.value_or(0);
    if (total > 0)
        header->addWidget(new EstimationBadge(total, this));
    header->addStretch(1);
    // A new subtask has to go into a column, so Add is missing while the columns are unknown, even
    // for an editor.
    if (editor && !columns_.isEmpty()) {
        add_ = new ui::PushButton(QStringLiteral("Add"), theme::ButtonKind::text, this);
        add_->setIcon(ui::makeIcon(ui::Icon::add, t().colors.primary));
        connect(add_, &QPushButton::clicked, this, [this] {
            // Parented to the window instead of the section, so a rebuild of the section doesn't
            // take an open dialog with it. The dialog gets its own copies of the scope and the
            // columns.
            auto* dialog = new CreateSubtaskDialog(scope_, columns_, window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            openAndWait(dialog);
        });
        header->addWidget(add_);
    }
    layout->addLayout(header);
    if (subtasks.isEmpty())
        layout->addWidget(ui::plainText(QStringLiteral("No subtasks"), t().font(theme::TextRole::bodyMedium), t().colors.outline, this));
    // The first rows fill the page's first frame; the rest follow in turns.
    staged_ = new StagedRows(this, int(subtasks.size()), kRowsAtOnce, [this, layout, subtasks, editor, push](int index) {
        // Later rows are built after the constructor has returned, so this function works on its
        // own captured copy of the list and not on the constructor's reference.
        const ChildCard& subtask = subtasks[index];
        SubtaskRow::Actions actions;
        const QString id = subtask.id;
        // Holds only the callback and the id, so opening a card doesn't depend on the section.
        actions.open = [push, id] {
            if (push)
                push(apiPath("/cards/", id));
        };
        // A subtask without a column has no address to move or delete it by.
        const bool addressable = subtask.columnId && !subtask.columnId->isEmpty();
        // When this fails both functions stay empty, and the row then shows the column as plain
        // text and has no delete button.
        if (editor && addressable) {
            QPointer<SubtasksSection> self(this);
            // The subtask is captured by value, and its row is looked up at the moment of the
            // click.
            actions.remove = [self, subtask] {
                if (self)
                    self->remove(subtask, self->findRow(subtask.id));
            };
            if (!columns_.isEmpty())
                actions.pickColumn = [self, subtask](QWidget* anchor) {
                    // popup() returns at once, so nothing waits here for a choice; the menu acts
                    // through its connections. The point is the anchor's lower left corner.
                    if (self)
                        self->columnMenu(subtask, anchor)->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
                };
        }
        auto* row = new SubtaskRow(subtask, std::move(actions), this);
        rows_.append(row);
        layout->addWidget(row);
    });
}

QList<SubtaskRow*> SubtasksSection::rows() const
{
    // finish() may run the row builder, which appends to rows_ even though this method is const,
    // so the list has to be copied afterwards.
    staged_->finish();
    return rows_;
}

QString SubtasksSection::headerText() const
{
    return title_->text();
}

SubtaskRow* SubtasksSection::findRow(const QString& id) const
{
    // Without this a subtask whose row is still waiting would look absent. An unknown id gives
    // null.
    staged_->finish();
    for (SubtaskRow* row : rows_)
        if (row->subtask().id == id)
            return row;
    return nullptr;
}

QMenu* SubtasksSection::columnMenu(const ChildCard& subtask, QWidget* anchor)
{
    // Owned by the anchor, so it goes when the row goes, and otherwise deletes itself on closing.
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSection(QStringLiteral("Move subtask to column"));
    const QString from = subtask.columnId.value_or(QString());
    for (const auto& column : columns_) {
        QAction* action = column->closure ? menu->addAction(ui::makeIcon(ui::Icon::checkCircle, t().colors.primary), column->name)
                                          : menu->addAction(column->name);
        action->setData(column->id);
        // The current column is ticked and disabled, and continue skips the connection, so it
        // cannot trigger a move to where the subtask already is.
        if (column->id == from) {
            action->setCheckable(true);
            action->setChecked(true);
            action->setEnabled(false);
            continue;
        }
        const QString target = column->id;
        const QString subtaskId = subtask.id;
        const CardEditorScope scope = scope_;
        // The handler carries copies of all it needs; the section serves only as context, so the
        // connection ends with it.
        connect(action, &QAction::triggered, this,
                [scope, from, subtaskId, target] { moveSubtaskFromDetail(scope, from, subtaskId, target); });
    }
    return menu;
}

// Parameters are taken by value because the coroutine outlives its caller's arguments. Once it has
// suspended it works from parameters and locals and no longer touches a member.
QCoro::Task<void> SubtasksSection::remove(ChildCard subtask, QPointer<SubtaskRow> row)
{
    // Taken before the question: the page may rebuild (and drop this section) meanwhile.
    const CardEditorScope scope = scope_;
    const QPointer<QWidget> host = window();
    ConfirmOptions options;
    options.content = QStringLiteral("This will permanently delete the subtask.");
    const auto answer = co_await showConfirmDialog(host, QStringLiteral("Delete subtask?"), options);
    // Anything but an explicit yes ends here, including a dialog dismissed without an answer.
    if (answer != true)
        co_return;
    const QString columnId = subtask.columnId.value_or(QString());
    const QString id = subtask.id;
    const std::function<QCoro::Task<void>(CardDetailNotifier&)> request = [columnId, id](CardDetailNotifier& notifier) {
        return notifier.deleteSubtask(columnId, id);
    };
    // Read after the question, so it is null if the row was destroyed while the dialog was open.
    const QPointer<QWidget> shown = row.data();
    co_await deleteAtOnce(scope, shown, host, QStringLiteral("Subtask deleted"), request);
}

} // namespace qm::cards
