#pragma once

// A card move started on the board page, settled through the refusal
// protocol: the notifier moves the card at once and tells the server; a
// refusal that names a required value asks the user for it and tries again.

#include "framework/state/container.h"
#include "shared/move_requirements.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm {

extern const QString kCardNotMovedText;
extern const QString kCardMoveFailedText;

// Moves the card through boardDetailProvider(boardId) and shows the outcome
// over `context`'s window: "La tarjeta no se movió." when the user gave up,
// a refusal's text in red, and for any other failure the board is fetched
// again and "No se pudo mover la tarjeta. Revisa la conexión." is shown in
// red. `targetColumnId` is none for a move within the source column.
// Completes when the move is settled; callers need not wait for it.
QCoro::Task<void> moveCardWithRules(QWidget* context, state::Container* container, QString boardId, QString cardId,
                                    QString fromColumnId, int position, std::optional<QString> targetColumnId);

// The same outcome handling around any move attempt; `refetch` runs after a
// failure that is not a refusal, which is told with `failedText`.
QCoro::Task<void> settleCardMove(QWidget* context, MoveAttempt attempt, std::function<void()> refetch,
                                 QString failedText = kCardMoveFailedText);

} // namespace qm
