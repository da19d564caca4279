#pragma once

// One board with its columns and cards as the client knows it, kept fresh by
// the board's change stream, and every change the board's screens make.

#include "core/models/board.h"
#include "framework/state/providers.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace qm {

class ActionCableClient;
struct ActionCableMessage;

// The quiet time after the last notice on a board's stream before the board
// is fetched again. A provider so that tests can shorten it.
extern const state::Provider<std::chrono::milliseconds> boardRefreshDelayProvider;

// The optional parts of a column update. `requiredPropertyKey` and
// `backgroundColor` tell "not passed" (the outer optional empty: the key is
// left out) from "passed as none" (sent as null, and as "" respectively).
struct ColumnUpdate {
    std::optional<QString> name;
    std::optional<bool> closure;
    std::optional<std::optional<QString>> requiredPropertyKey;
    std::optional<std::optional<QString>> backgroundColor;

    // {"column": {…}} with only the keys given, in the order above.
    boost::json::object toJson() const;
};

// The notifier of one board, keyed by the board id. `build` fetches the board
// and subscribes to its change stream; a notice on the stream refetches it
// after the quiet time. Moves and the hold toggle change the held board at
// once and then tell the server; the other operations tell the server, then
// have the board fetched again. Failures: AppException with the server's
// refusal, ApiFailure for transport failures, MoveRefused for a refused move.
class BoardDetailNotifier : public state::AsyncNotifier<Board> {
public:
    explicit BoardDetailNotifier(QString boardId);
    ~BoardDetailNotifier() override;

    const QString& boardId() const { return boardId_; }

    QCoro::Task<Board> build() override;

    QCoro::Task<void> createCard(QString columnId, QString title, std::optional<QString> description = {});
    QCoro::Task<void> createColumn(QString name);
    QCoro::Task<void> updateColumn(QString columnId, ColumnUpdate update);
    QCoro::Task<void> deleteColumn(QString columnId);
    QCoro::Task<void> archiveColumn(QString columnId);
    QCoro::Task<void> toggleHold(QString columnId, QString cardId);
    // `requirement`: the {"value", "detail"} answer of a retried move.
    QCoro::Task<void> moveCard(QString sourceColumnId, QString cardId, qint64 position,
                               std::optional<boost::json::object> requirement = {},
                               std::optional<QString> targetColumnId = {});
    // Shows the new order at once; a refusal brings the old order back and
    // fails with "Failed to move column".
    QCoro::Task<void> moveColumn(QString columnId, qint64 position);

    // Whether a refetch is waiting for the quiet time to end.
    bool refreshPending() const;

private:
    void listenTo(const Board& board);
    void onMessage(const ActionCableMessage& message);
    void afterRefusedMove(const std::optional<Board>& held, const std::optional<Board>& optimistic,
                          quint64 fetchesBefore, const QString& sourceColumnId, const QString& cardId,
                          const std::optional<QString>& targetColumnId);

    QString boardId_;
    // The listener stays in place across refetches, so that a notice sent
    // while a fetch is under way is not lost; it ends with the notifier.
    QPointer<ActionCableClient> cable_;
    QMetaObject::Connection messages_;
    QMetaObject::Connection reconnects_;
    QString streamName_;
    QString streamIdentifier_;
    std::unique_ptr<QTimer> refreshTimer_;
    // Boards fetched so far: tells a refused move whether the server's board
    // replaced the optimistic one meanwhile.
    quint64 fetches_ = 0;
};

extern const state::AsyncNotifierProviderFamily<BoardDetailNotifier, QString> boardDetailProvider;

} // namespace qm
