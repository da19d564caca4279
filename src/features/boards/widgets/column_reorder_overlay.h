#pragma once

// What the board page shows over its body while a column is reordered: the
// body blurred under the board colour, a row of small column tiles with a
// slot before, between and after them (the target slot open), and the moved
// column's tile floating at the pointer. Painted in one widget; every mouse
// event passes through to the column header that holds the drag.

#include "core/models/board.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <vector>

class QVariantAnimation;

namespace qm::boards {

class ColumnReorderOverlay : public QWidget {
    Q_OBJECT

public:
    // Covers `parent` (the page body), whose look now is blurred behind it.
    ColumnReorderOverlay(QWidget* parent, QList<BoardColumn> columns, QString movedColumnId, QColor boardColor,
                         bool dark);

    const QList<BoardColumn>& columns() const { return columns_; }
    void setSlot(std::optional<int> slot);
    // The pointer in the overlay's coordinates.
    void setPointer(std::optional<QPoint> pointer);
    std::optional<int> slot() const { return slot_; }

    // The slot under `pos` (overlay coordinates) for `columnCount` columns.
    std::optional<int> slotAt(QPoint pos, int columnCount) const;
    // The row's rectangle and scale in the overlay (for tests).
    QRectF rowRect() const;
    double rowScale() const;
    // The floating tile's rectangle before its tilt, none when there is none.
    std::optional<QRectF> floatingTileRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowWidth() const;
    void paintTile(QPainter& p, const BoardColumn& column, const QRectF& box, double elevation) const;
    double tileHeight(const BoardColumn& column) const;

    QList<BoardColumn> columns_;
    QString moved_;
    QColor boardColor_;
    bool dark_;
    QImage backdrop_;
    std::optional<int> slot_;
    std::optional<QPoint> pointer_;
    double entry_ = 0;            // 0 to 1 over the entry animation
    std::vector<double> widths_;  // each slot's width now
    std::vector<double> from_;    // and where its animation started
    QVariantAnimation* entryAnimation_;
    QVariantAnimation* slotAnimation_;
};

} // namespace qm::boards
