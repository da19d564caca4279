#pragma once

// The column menu of the board page: mark as Done or undo it, rename, the
// background tint, archive, the value a card must bring to enter (admins of
// sales boards) and delete. Every action goes through the board notifier,
// which fetches the board again after a success.
//
// Actions that report success before the server answers (Done, background,
// delete) keep their message; when the request then fails, the failure is
// shown and the board is fetched again so the page shows the truth.

#include "core/models/board.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QMenu;

namespace qm::state {
class Container;
}

namespace qm::boards {

struct ColumnMenuEntry {
    QString value;  // "closure", "rename", "color", "archive", "requirement", "delete"
    QString text;
    bool destructive = false;
};

// The menu's entries for a column of `board`, in their order.
QList<ColumnMenuEntry> columnMenuEntries(const BoardColumn& column, const Board& board);

struct ColumnSwatch {
    QString name;   // the swatch's tooltip
    QString color;  // the text sent to the server
};
// The ten background tints, in their order.
const QList<ColumnSwatch>& columnPalette();

// The actions on one column, shown over `context` (the column's widget).
// Each step after a wait checks that the context is still there.
class ColumnActions {
public:
    ColumnActions(QWidget* context, QString boardId, BoardColumn column);

    // Opens the menu at a point of the screen; a chosen entry runs its action.
    QMenu* showMenu(QPoint globalPos);
    // Runs the action of an entry's value.
    void run(const QString& value);

    void toggleClosure();
    // Opens the "Rename Column" dialog.
    QWidget* rename();
    // Opens the "Column background" sheet.
    QWidget* pickBackgroundColor();
    QCoro::Task<void> archive();
    QCoro::Task<void> remove();
    // Opens the required-value sheet (nothing while the board is not loaded).
    QWidget* pickRequirement();

private:
    state::Container* container() const;
    // The board as the notifier holds it, once loaded.
    std::optional<Board> heldBoard() const;

    QPointer<QWidget> context_;
    QString boardId_;
    BoardColumn column_;
};

} // namespace qm::boards
