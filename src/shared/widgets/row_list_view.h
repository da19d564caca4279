#pragma once

// A list view of painted rows for the settings and notification lists: no
// frame, rows of their own heights, a one-pixel divider between rows drawn by
// the row delegates (paintRowDivider), and a row opened by a click or by Enter.

#include <QListView>

class QPainter;

namespace qm::ui {

class RowListView : public QListView {
    Q_OBJECT

public:
    explicit RowListView(QWidget* parent = nullptr);

signals:
    // A left click on a row (at `pos` in the viewport), or Enter on the current row.
    void rowActivated(const QModelIndex& index, const QPoint& pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// The divider under a row (none under the last one), and the keyboard focus
// outline of the current row while the list has focus.
void paintRowDivider(QPainter& painter, const QRect& row, bool lastRow);
void paintRowFocus(QPainter& painter, const QRect& row, bool focused);

} // namespace qm::ui
