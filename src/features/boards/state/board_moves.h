#pragma once

// The local, optimistic changes of a board: pure functions from one board to
// the next. They never change their input: a board captured before a change
// stays intact for a rollback, and every column and card that a change does
// not touch is shared with the input.

#include "core/models/board.h"

#include <QString>

#include <optional>

namespace qm {

// Moves the card `cardId` out of the column `sourceColumnId` into
// `targetColumnId` (the source column when none) at `position`, clamped to
// 0 … the length of the target's list without the card, counted in the
// order the board shows (by position, whatever order the server listed the
// cards in). Every column's cards then stand in that order and take their
// index as position, and the moved card the target as its column id. None when the source column, the card in it, or the
// target column is not on the board.
std::optional<Board> withCardMoved(const Board& board, const QString& sourceColumnId, const QString& cardId,
                                   qint64 position, const std::optional<QString>& targetColumnId);

// The index of the card in the column, if both are on the board.
std::optional<qsizetype> cardIndex(const Board& board, const QString& columnId, const QString& cardId);

// Puts the column `columnId` at `position` (clamped) among the others in
// position order and numbers all columns 0, 1, 2 … in that order. None when
// the column is not on the board.
std::optional<Board> withColumnMoved(const Board& board, const QString& columnId, qint64 position);

// The card `cardId` of the column `columnId` with its hold flag negated. None
// when the card is not in that column.
std::optional<Board> withHoldToggled(const Board& board, const QString& columnId, const QString& cardId);

} // namespace qm
