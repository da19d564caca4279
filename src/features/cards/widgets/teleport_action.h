#pragma once

// "Mover a otro tablero": an editor moves the card into a column of another
// board, chosen in two sheets (the board, then its column), and is taken to
// that board.

#include "core/models/board.h"
#include "core/models/card.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedLayout;

namespace qm::state {
class Container;
}

namespace qm::ui {
class ProgressCircle;
}

namespace qm::cards {

// The card's board: its own board id, else the first board of `boards`
// holding the card's column, else none.
std::optional<QString> teleportCurrentBoardId(const Card& card, const QList<Board>& boards);
// The boards offered: all but the current one, in list order.
QList<Board> teleportBoards(const QList<Board>& boards, const std::optional<QString>& currentBoardId);
// The offered boards whose name holds the trimmed search text, any case.
QList<Board> matchingBoards(const QList<Board>& boards, const QString& search);

class BoardPickerSheet : public QWidget {
    Q_OBJECT
public:
    explicit BoardPickerSheet(QList<Board> boards, QWidget* parent = nullptr);
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    // "No hay otros tableros disponibles" or "Sin resultados"; empty while rows show.
    QString emptyText() const;

signals:
    void chosen(const Board& board);

private:
    void fill();

    QList<Board> boards_;
    QList<Board> shown_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_;
    QLabel* empty_;
};

class TeleportColumnPickerSheet : public QWidget {
    Q_OBJECT
public:
    TeleportColumnPickerSheet(state::Container* container, QString boardId, QString boardName, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    // The error view while the board has failed to load; null otherwise.
    QWidget* errorView() const;
    QString emptyText() const;
    bool loading() const { return loading_; }

signals:
    void chosen(const BoardColumn& column);

private:
    QCoro::Task<void> load();

    state::Container* container_;
    QPointer<QObject> alive_;
    QString boardId_;
    QList<BoardColumn> columns_;
    QStackedLayout* stack_;
    QListWidget* list_;
    QLabel* empty_;
    QPointer<QWidget> error_;
    QWidget* spinner_;
    bool loading_ = false;
};

class TeleportAction : public QWidget {
    Q_OBJECT
public:
    TeleportAction(state::Container* container, Card card, QWidget* parent = nullptr);
    bool busy() const { return busy_; }
    // The row's tap.
    QCoro::Task<void> open();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setBusy(bool busy);
    // Runs on when the page has built the row again meanwhile (`row` null).
    static QCoro::Task<void> teleport(QPointer<TeleportAction> row, QPointer<QWidget> window, state::Container* c,
                                      QPointer<QObject> alive, Card card, Board board, BoardColumn column);

    state::Container* container_;
    QPointer<QObject> alive_;
    Card card_;
    bool busy_ = false;
    QWidget* icon_;
    ui::ProgressCircle* spinner_;
};

} // namespace qm::cards
