#include "features/boards/state/column_reorder.h"

#include <algorithm>
#include <cmath>

namespace qm::boards {

std::optional<int> reorderSlotAt(double x, double rowWidth, int columnCount)
{
    if (columnCount <= 0 || rowWidth <= 0)
        return std::nullopt;
    const double share = rowWidth / columnCount;
    const long slot = std::lround(x / share);
    return int(std::clamp<long>(slot, 0, columnCount));
}

std::optional<int> reorderTargetIndex(const QStringList& sortedIds, const QString& columnId, int slot)
{
    const int from = int(sortedIds.indexOf(columnId));
    if (from < 0)
        return std::nullopt;
    int to = slot;
    // The column leaves its old place before the slot.
    if (from < to)
        --to;
    if (to == from)
        return std::nullopt;
    return to;
}

void ColumnReorder::start(const QString& columnId, QPoint pointer, const QStringList& sortedIds)
{
    active_ = true;
    columnId_ = columnId;
    pointer_ = pointer;
    const qsizetype index = sortedIds.indexOf(columnId);
    slot_ = index < 0 ? std::nullopt : std::optional<int>(int(index));
}

bool ColumnReorder::update(QPoint pointer, std::optional<int> slot)
{
    if (!active_)
        return false;
    pointer_ = pointer;
    if (!slot)
        return false;
    const bool changed = slot != slot_;
    slot_ = slot;
    return changed;
}

std::optional<ColumnMove> ColumnReorder::end(const QStringList& sortedIds)
{
    if (!active_)
        return std::nullopt;
    std::optional<ColumnMove> move;
    if (columnId_ && slot_)
        if (const auto to = reorderTargetIndex(sortedIds, *columnId_, *slot_))
            move = ColumnMove{*columnId_, *to};
    cancel();
    return move;
}

void ColumnReorder::cancel()
{
    active_ = false;
    columnId_.reset();
    pointer_.reset();
    slot_.reset();
}

} // namespace qm::boards
