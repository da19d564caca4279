#pragma once

// The boards list: its model, the painted board card and the view that opens
// a board by click or by Enter.

#include "core/models/board.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace qm::boards {

// The boards whose name, in lower case, contains the query in lower case; all
// of them for an empty query. The query is taken as typed (a single blank is a
// query). The order stays the server's.
QList<Board> filterBoards(const QList<Board>& boards, const QString& query);

// "1 columna", "3 columnas"; empty for none or 0.
QString columnCountText(const std::optional<qint64>& count);

class BoardListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { BoardIdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    void setBoards(QList<Board> boards);
    const QList<Board>& boards() const { return boards_; }
    const Board* boardAt(const QModelIndex& index) const;
    int rowOf(const QString& boardId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Board> boards_;
};

// One board as a raised card: a bar in the board's colour on the left, the
// name (with a chat mark when the board has a WhatsApp line), the description
// and the column count. The last card keeps free space below it so the
// floating button does not cover it.
class BoardCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kBottomSpace = 80;
    static constexpr int kBarWidth = 4;

    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The card's rectangle inside the row's rectangle.
    static QRect cardRect(const QRect& row, const QModelIndex& index);
    // The colour of the card's bar: the board's colour, the theme's primary
    // colour without one, grey when its text is no colour.
    static QColor barColor(const Board& board);
};

// The list view: arrows move the current board, Enter (or Return) and a click
// on a card open it.
class BoardListView : public QListView {
    Q_OBJECT
public:
    explicit BoardListView(QWidget* parent = nullptr);

signals:
    void openRequested(const QString& boardId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void requestOpen(const QModelIndex& index);
};

} // namespace qm::boards
