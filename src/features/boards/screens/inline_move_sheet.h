#pragma once

// The sheet that moves a card to another column: "Top" or "Bottom" and one
// row per column, the card's own column shown selected and disabled.

#include "core/models/board.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QListWidget;
class QPushButton;

namespace qm::boards {

class InlineMoveSheet : public QWidget {
    Q_OBJECT

public:
    using Pick = std::function<void(const QString& columnId, int position)>;
    InlineMoveSheet(const QString& cardTitle, const QList<BoardColumn>& columns, const QString& currentColumnId,
                    QWidget* parent = nullptr);

    bool top() const { return top_; }
    void setTop(bool top);
    QListWidget* list() const { return list_; }
    QPushButton* topButton() const { return topButton_; }
    QPushButton* bottomButton() const { return bottomButton_; }
    // Chooses the column at `row`; nothing for the current column.
    void choose(int row);

signals:
    void picked(const QString& columnId, int position);

private:
    QList<BoardColumn> columns_;
    QString current_;
    bool top_ = true;
    QListWidget* list_;
    QPushButton* topButton_;
    QPushButton* bottomButton_;
};

// Opens the sheet over anchor's window (at most 60 % of its height); after a
// choice the sheet closes, then `pick` runs.
InlineMoveSheet* showInlineMoveSheet(QWidget* anchor, const QString& cardTitle, const QList<BoardColumn>& columns,
                                     const QString& currentColumnId, InlineMoveSheet::Pick pick);

} // namespace qm::boards
