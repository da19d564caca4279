/*
 * Builds the row that sends a card to another board and runs the whole flow behind it. A tap reads
 * the loaded boards and opens a board sheet; its choice opens a second sheet that loads that
 * board's columns; that choice starts the static teleport(), which moves the card, invalidates the
 * boards concerned and navigates. The row can be destroyed at any point on the way, so each step
 * hands on copies and guarded pointers instead of relying on it. The container is a raw pointer,
 * and the guard on its context must be checked after every wait before the container is used.
 */
#include "features/cards/widgets/teleport_action.h"

#include "core/api_path.h"
#include "core/router/router_provider.h"
#include "features/boards/api/failure_text.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/boards_provider.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/sheet_parts.h"
#include "framework/routing/router.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// A null result stands for no row at all, which is what users who are not editors get, as do pages
// without facts or a container.
QWidget* buildTeleport(const CardSectionContext& context)
{
    if (!context.facts || !context.facts->editor || !context.container)
        return nullptr;
    return new TeleportAction(context.container, context.card);
}

const CardSectionRegistration registration{CardBlock::teleport, &buildTeleport};

} // namespace

std::optional<QString> teleportCurrentBoardId(const Card& card, const QList<Board>& boards)
{
    // An empty board id counts as missing. The search by column then decides: with boards A (c1)
    // and B (c2, c3), a card in c2 belongs to B.
    if (card->boardId && !card->boardId->isEmpty())
        return card->boardId;
    const QString column = card->columnId.value_or(QString());
    for (const Board& b : boards)
        if (std::any_of(b->columns.begin(), b->columns.end(), [&](const BoardColumn& c) { return c->id == column; }))
            return b->id;
    return std::nullopt;
}

QList<Board> teleportBoards(const QList<Board>& boards, const std::optional<QString>& currentBoardId)
{
    QList<Board> out;
    // With no current board known nothing is filtered out and all boards are offered.
    for (const Board& b : boards)
        if (!currentBoardId || b->id != *currentBoardId)
            out << b;
    return out;
}

QList<Board> matchingBoards(const QList<Board>& boards, const QString& search)
{
    // Both sides are lowercased, so " ops " finds "DevOps". A blank search keeps the complete list
    // in its order.
    const QString needle = search.trimmed().toLower();
    QList<Board> out;
    for (const Board& b : boards)
        if (needle.isEmpty() || b->name.toLower().contains(needle))
            out << b;
    return out;
}

// ---- BoardPickerSheet ----

BoardPickerSheet::BoardPickerSheet(QList<Board> boards, QWidget* parent) : QWidget(parent), boards_(std::move(boards))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(sheetTitle(QStringLiteral("Mover a otro tablero"), this));
    search_ = sheetSearchField(QStringLiteral("Buscar tablero"), this);
    layout->addWidget(search_);
    empty_ = outlineSmall(QString(), this);
    layout->addWidget(empty_);
    list_ = sheetList(this, [this](int row) {
        // The row number indexes shown_, the filtered list, and not boards_. The range check
        // covers -1, which Qt views use for no row.
        if (row >= 0 && row < shown_.size())
            emit chosen(shown_[row]);
    }, search_);
    layout->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { fill(); });
    // The first fill needs list_ and empty_ to exist, so it comes after both are created.
    fill();
    search_->setFocus();
}

void BoardPickerSheet::fill()
{
    // shown_ and the list items are rebuilt together and in the same order, because a chosen row
    // is turned back into a board by its index.
    shown_ = matchingBoards(boards_, search_->text());
    list_->clear();
    for (const Board& b : shown_)
        new QListWidgetItem(ui::makeIcon(ui::Icon::dashboard, t().colors.onSurfaceVariant), b->name, list_);
    // Tested before shown_, which is empty in this case too; the other order would report a search
    // without results when there was nothing to search.
    if (boards_.isEmpty())
        empty_->setText(QStringLiteral("No hay otros tableros disponibles"));
    else if (shown_.isEmpty())
        empty_->setText(QStringLiteral("Sin resultados"));
    else
        empty_->clear();
    // The text alone controls the label's visibility, so the label and the list are not shown
    // together.
    empty_->setVisible(!empty_->text().isEmpty());
    list_->setVisible(!shown_.isEmpty());
}

QString BoardPickerSheet::emptyText() const
{
    return empty_->text();
}

// ---- TeleportColumnPickerSheet ----

TeleportColumnPickerSheet::TeleportColumnPickerSheet(state::Container* container, QString boardId, QString boardName,
                                                     QWidget* parent)
    : QWidget(parent), container_(container), alive_(container ? container->context() : nullptr), boardId_(std::move(boardId))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(sheetTitle(boardName, this));
    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    spinner_ = new QWidget(body);
    auto* spin = new QHBoxLayout(spinner_);
    spin->addWidget(new ui::ProgressCircle(24, 3, {}, spinner_), 0, Qt::AlignCenter);
    // Page order matters: the spinner is page 0 and the list box, added next, page 1, which load()
    // selects by number. Error views are appended behind them and shift neither.
    stack_->addWidget(spinner_);
    auto* listBox = new QWidget(body);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    empty_ = outlineSmall(QString(), listBox);
    listLayout->addWidget(empty_);
    list_ = sheetList(listBox, [this](int row) {
        if (row >= 0 && row < columns_.size())
            emit chosen(columns_[row]);
    });
    listLayout->addWidget(list_, 1);
    stack_->addWidget(listBox);
    layout->addWidget(body, 1);
    // Has to stay last: load() runs straight away up to its first suspension and uses the stack
    // and the spinner.
    load();
}

QWidget* TeleportColumnPickerSheet::errorView() const
{
    return error_;
}

QString TeleportColumnPickerSheet::emptyText() const
{
    return empty_->text();
}

QCoro::Task<void> TeleportColumnPickerSheet::load()
{
    // A missing container also leaves alive_ null, so the sheet then keeps showing the spinner
    // page and loads nothing.
    if (!container_ || !alive_)
        co_return;
    // Closing the sheet during the load destroys it while the coroutine lives on, so this pointer
    // is checked before any member is used again.
    QPointer<TeleportColumnPickerSheet> self(this);
    loading_ = true;
    stack_->setCurrentWidget(spinner_);
    std::optional<Board> board;
    std::exception_ptr failure;
    try {
        board = co_await container_->future(boardDetailProvider(boardId_));
    } catch (...) {
        failure = std::current_exception();
    }
    // Gone with its page, or its state gone (the board disposed with its
    // container): nothing to show.
    if (!self || !self->alive_)
        co_return;
    loading_ = false;
    if (failure) {
        // A repeated failure replaces the earlier view. Deletion is deferred because load() can be
        // called from that view's own retry callback.
        if (error_)
            error_->deleteLater();
        error_ = new ErrorRetry(boards::failureText(failure), [self] {
            if (!self || !self->alive_)
                return;
            // Drops the failed result before load() asks the same provider again.
            self->container_->invalidate(boardDetailProvider(self->boardId_));
            self->load();
        });
        stack_->addWidget(error_);
        stack_->setCurrentWidget(error_);
        co_return;
    }
    columns_ = (*board)->columns;
    // Sorts the sheet's own copy, not the loaded board. Positions 2, 0, 1 are shown as 0, 1, 2,
    // and columns with equal positions keep the board's order. It must precede filling the list,
    // since rows map to columns_ by index.
    std::stable_sort(columns_.begin(), columns_.end(),
                     [](const BoardColumn& a, const BoardColumn& b) { return a->position < b->position; });
    list_->clear();
    for (const BoardColumn& c : columns_) {
        const QIcon icon = c->closure ? ui::makeIcon(ui::Icon::checkCircle, t().colors.primary)
                                      : ui::makeIcon(ui::Icon::viewColumn, t().colors.outline);
        new QListWidgetItem(icon, c->name, list_);
    }
    empty_->setText(columns_.isEmpty() ? QStringLiteral("Este tablero no tiene columnas") : QString());
    empty_->setVisible(columns_.isEmpty());
    list_->setVisible(!columns_.isEmpty());
    // Page 1 is the box with both the list and the empty text, so a board without columns ends up
    // here as well.
    stack_->setCurrentIndex(1);
    list_->setFocus();
    // Starts keyboard use on the first column; an empty list has no row to make current.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

// ---- TeleportAction ----

TeleportAction::TeleportAction(state::Container* container, Card card, QWidget* parent)
    : QWidget(parent), container_(container), alive_(container ? container->context() : nullptr), card_(std::move(card))
{
    setObjectName(QStringLiteral("teleportAction"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 4, 0, 4);
    icon_ = new ui::IconView(ui::Icon::moveToColumn, 20, t().colors.primary, this);
    line->addWidget(icon_);
    // Shares the leading place with the icon: setBusy() hides one and shows the other.
    spinner_ = new ui::ProgressCircle(16, 2, {}, this);
    spinner_->hide();
    line->addWidget(spinner_);
    line->addWidget(ui::plainText(QStringLiteral("Mover a otro tablero"), t().font(theme::TextRole::bodyMedium),
                                  t().colors.onSurface, this),
                    1);
    line->addWidget(new ui::IconView(ui::Icon::chevronRight, 16, t().colors.onSurfaceVariant, this));
}

void TeleportAction::setBusy(bool busy)
{
    // More than a display state: open() and teleport() both refuse to start while it is set.
    busy_ = busy;
    icon_->setVisible(!busy);
    spinner_->setVisible(busy);
}

void TeleportAction::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts only when the button is released inside the row, so dragging away cancels. The task
    // is dropped, but the coroutine keeps running.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QWidget::mouseReleaseEvent(event);
}

void TeleportAction::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space act like a tap and stop here; other keys go on to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<void> TeleportAction::open()
{
    // Blocks a new flow while a move is running. Open sheets don't set busy_, which changes only
    // once a column has been chosen.
    if (busy_ || !container_ || !alive_)
        co_return;
    // Has to be a named local: boards below is a pointer obtained from it and is used after this
    // statement.
    const auto value = container_->read(boards::boardsProvider);
    const QList<Board>* boards = value.valueOrNull();
    // The boards are not there yet, so this tap ends with a notice. Nothing here opens the sheet
    // once they arrive; the user taps again.
    if (!boards) {
        (void)container_->notifier(boards::boardsProvider);
        SnackBar::show(this, QStringLiteral("Cargando tableros…"));
        co_return;
    }
    const std::optional<QString> current = teleportCurrentBoardId(card_, *boards);
    auto* content = new BoardPickerSheet(teleportBoards(*boards, current));
    auto* sheet = new ui::BottomSheet(this, content, 1.0);
    // The page may build this row again while the sheets are open: the flow
    // goes on over the page's window.
    QPointer<TeleportAction> self(this);
    const QPointer<QWidget> window(this->window());
    state::Container* c = container_;
    const QPointer<QObject> alive = alive_;
    const Card card = card_;
    // Runs later, possibly after the row is gone, so it captures copies and guarded pointers and
    // not this. The sheet is the context, which ends the connection with it.
    connect(content, &BoardPickerSheet::chosen, sheet, [self, window, c, alive, card, sheet](const Board& board) {
        sheet->finish(false);
        if (!window || !alive)
            return;
        // The second sheet begins to load its columns inside this constructor. It is placed on the
        // window, so it doesn't depend on the row.
        auto* columns = new TeleportColumnPickerSheet(c, board->id, board->name);
        auto* next = new ui::BottomSheet(window, columns, 1.0);
        // The board is captured by value, because the signal's reference is not meant to outlast
        // the handler.
        connect(columns, &TeleportColumnPickerSheet::chosen, next, [self, window, c, alive, card, next, board](const BoardColumn& column) {
            next->finish(false);
            teleport(self, window, c, alive, card, board, column);
        });
    });
    content->searchField()->setFocus();
}

// Static and with all arguments by value, so the coroutine's frame owns what it needs and a null
// row is a normal case.
QCoro::Task<void> TeleportAction::teleport(QPointer<TeleportAction> row, QPointer<QWidget> window, state::Container* c,
                                           QPointer<QObject> alive, Card card, Board board, BoardColumn column)
{
    if (!alive || (row && row->busy_))
        co_return;
    // The old board is worked out before the request. If the boards are not loaded the list is
    // empty, and only the card's own board id can answer.
    const auto value = c->read(boards::boardsProvider);
    const std::optional<QString> oldBoard
        = teleportCurrentBoardId(card, value.valueOrNull() ? *value.valueOrNull() : QList<Board>());
    if (row)
        row->setBusy(true);
    // Kept until after the check below, so that neither outcome touches the container or the row
    // before it is known what still exists.
    std::exception_ptr failure;
    try {
        co_await c->notifier(cardDetailProvider(card->id)).teleportCard(column->id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (failure) {
        // Ends the busy state so that the move can be tried again, if the row still exists.
        if (row)
            row->setBusy(false);
        if (window)
            SnackBar::show(window, shownFailure(failure), SnackKind::error);
        co_return;
    }
    // The card has left one board and joined another, so both are invalidated; an unknown old
    // board is skipped. This comes before the window check, so the state is refreshed even when
    // there is nowhere left to show a message.
    if (oldBoard)
        c->invalidate(boardDetailProvider(*oldBoard));
    c->invalidate(boardDetailProvider(board->id));
    if (!window)
        co_return;
    SnackBar::show(window, QStringLiteral("Tarjeta movida a ") + board->name);
    // Without a router the move still counts as done and the message stays, but the page doesn't
    // change.
    if (routing::Router* router = c->read(routerProvider))
        router->go(apiPath("/boards/", board->id));
}

} // namespace qm::cards
