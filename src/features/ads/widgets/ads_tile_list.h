#pragma once

// The ads pages' lists of objects (accounts, campaigns, ad sets, ads ...):
// painted rows, not a widget per row, so a page of hundreds of campaigns opens
// at once. The list is as tall as its rows (the page scrolls it) and paints
// only the rows in view. A click, or Enter on the current row, opens a row;
// Up and Down move between rows.

#include "shared/widgets/icons.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm::ads {

struct AdsTileRow {
    std::optional<ui::Icon> leading;
    QString title;
    QString subtitle;
    // Right-aligned lines: the first in the medium body style, the others small.
    QStringList trailing;
    // A status chip at the right (label and colour), instead of lines.
    std::optional<std::pair<QString, QColor>> chip;
};

class AdsTileList : public QWidget {
    Q_OBJECT
public:
    AdsTileList(QList<AdsTileRow> rows, std::function<void(int row)> onOpen, QWidget* parent = nullptr);

    const QList<AdsTileRow>& rows() const { return rows_; }
    int rowHeight() const { return rowHeight_; }
    int currentRow() const { return current_; }
    // The row under a point, or -1.
    int rowAt(const QPoint& pos) const;
    void open(int row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<AdsTileRow> rows_;
    std::function<void(int)> onOpen_;
    int rowHeight_;
    int current_ = -1;
};

} // namespace qm::ads
