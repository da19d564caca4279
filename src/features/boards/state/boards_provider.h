#pragma once

// The list of the user's boards and the operations that create, change and
// delete a board. Each change fetches the list again.

#include "core/models/board.h"
#include "framework/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm::boards {

// What updateBoard sends; every field goes to the server as given, the colour
// only when there is one.
struct BoardUpdate {
    QString boardId;
    QString boardType;
    bool captureGroupChats = false;
    std::optional<QString> color;
    std::optional<QString> description;
    bool enableVexaProjects = false;
    QString name;
};

class BoardsNotifier : public state::AsyncNotifier<QList<Board>> {
public:
    // GET /boards.json; only a 401 is refused as such ("Unauthorized"), any
    // other answer must be a list of boards.
    QCoro::Task<QList<Board>> build() override;

    QCoro::Task<void> createBoard(QString name, std::optional<QString> description, std::optional<QString> color,
                                  bool enableVexaProjects);
    QCoro::Task<void> updateBoard(BoardUpdate update);
    QCoro::Task<void> deleteBoard(QString boardId);
};

extern const state::AsyncNotifierProvider<BoardsNotifier> boardsProvider;

} // namespace qm::boards
