// The board page's half of a column reorder: the overlay over the page body
// while a column header is dragged, the target slot under the pointer, and
// the move sent when the drag ends. The board notifier moves the column in
// its state at once; a refusal restores the order and is shown here.
#include "features/boards/screens/board_detail_screen.h"

#include "features/boards/screens/late_failure.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/board_page_rules.h"
#include "features/boards/widgets/column_reorder_overlay.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"

#include <QToolTip>

namespace qm {

boards::ColumnReorderOverlay* BoardDetailView::reorderOverlay() const
{
    return reorderOverlay_;
}

QStringList BoardDetailView::sortedColumnIds() const
{
    QStringList ids;
    for (const BoardColumn& column : sortedColumns(board_))
        ids << column->id;
    return ids;
}

void BoardDetailView::onColumnReorderStart(const QString& columnId, QPoint globalPointer)
{
    if (!canEdit_ || reorder_.active())
        return;
    // The overlay would show the matching columns only while the slots
    // count all of them: no reorder while a filter hides columns.
    if (filter_.hasActiveFilters()) {
        QToolTip::showText(globalPointer, QStringLiteral("Clear the filter to reorder columns"), this);
        return;
    }
    // A medium haptic tick here; desktops have none.
    const QPoint at = body_->mapFromGlobal(globalPointer);
    reorder_.start(columnId, at, sortedColumnIds());
    reorderOverlay_ = new boards::ColumnReorderOverlay(body_, shown_, columnId, boardColor_, theme::currentTheme().dark());
    reorderOverlay_->setSlot(reorder_.slot());
    reorderOverlay_->setPointer(at);
}

void BoardDetailView::onColumnReorderUpdate(QPoint globalPointer)
{
    if (!reorder_.active())
        return;
    const QPoint at = body_->mapFromGlobal(globalPointer);
    std::optional<int> slot;
    if (reorderOverlay_)
        slot = reorderOverlay_->slotAt(at, int(board_->columns.size()));
    // A selection tick when the slot changes; desktops have none.
    reorder_.update(at, slot);
    if (reorderOverlay_) {
        reorderOverlay_->setSlot(reorder_.slot());
        reorderOverlay_->setPointer(at);
    }
}

void BoardDetailView::onColumnReorderEnd(bool cancelled)
{
    if (!reorder_.active())
        return;
    std::optional<boards::ColumnMove> move;
    if (cancelled)
        reorder_.cancel();
    else
        move = reorder_.end(sortedColumnIds());  // none when the column is gone or stays
    if (reorderOverlay_) {
        reorderOverlay_->hide();
        reorderOverlay_->deleteLater();
        reorderOverlay_ = nullptr;
    }
    state::Container* c = state::ProviderScope::containerOf(this);
    if (!move || !c)
        return;
    // Not waited for: the new order shows at once.
    const QString board = boardId();
    boards::reportLateFailure(this, c->notifier(boardDetailProvider(board)).moveColumn(move->columnId, move->index),
                              [board](state::Container& container) { container.invalidate(boardDetailProvider(board)); });
    // A medium haptic tick here; desktops have none.
}

} // namespace qm
