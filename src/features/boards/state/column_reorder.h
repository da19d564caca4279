#pragma once

// The state of one column reorder on the board page: which column moves,
// the pointer and the target slot, and the index the column is sent to when
// the drag ends. Slot k lies before the k-th of the sorted columns, slot n
// after the last one.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::boards {

namespace reorder {
inline constexpr int kTileWidth = 160;
inline constexpr int kSlotWidth = 10;
inline constexpr int kRowHeight = 300;
// The overlay's row for `tiles` columns: each tile with a slot on both sides.
constexpr int rowWidth(int tiles)
{
    return tiles * kTileWidth + (tiles + 1) * kSlotWidth;
}
} // namespace reorder

// The slot under `x` (in the row's own, unscaled coordinates) of a row
// `rowWidth` wide that stands for `columnCount` columns: each column owns an
// equal share and the slot is the nearest share boundary, clamped to the
// row. None without columns or without a row.
std::optional<int> reorderSlotAt(double x, double rowWidth, int columnCount);

// The index to send for `columnId` released over `slot` among `sortedIds`;
// none when the column is not there or would stay where it is.
std::optional<int> reorderTargetIndex(const QStringList& sortedIds, const QString& columnId, int slot);

struct ColumnMove {
    QString columnId;
    int index = 0;
    bool operator==(const ColumnMove&) const = default;
};

class ColumnReorder {
public:
    bool active() const { return active_; }
    const std::optional<QString>& columnId() const { return columnId_; }
    const std::optional<QPoint>& pointer() const { return pointer_; }
    const std::optional<int>& slot() const { return slot_; }

    // The header's drag started: the slot is the column's own place (none
    // when it is not among the sorted columns).
    void start(const QString& columnId, QPoint pointer, const QStringList& sortedIds);
    // The pointer moved; `slot` is the hit test's answer, none keeping the
    // last slot. True when the slot changed to a new one.
    bool update(QPoint pointer, std::optional<int> slot);
    // The drag ended: the move to send for the columns as they are now, if
    // any. The reorder is over either way.
    std::optional<ColumnMove> end(const QStringList& sortedIds);
    // Ends without a move.
    void cancel();

private:
    bool active_ = false;
    std::optional<QString> columnId_;
    std::optional<QPoint> pointer_;
    std::optional<int> slot_;
};

} // namespace qm::boards
