#include "features/boards/state/move_card_with_rules.h"

#include "core/api_error.h"
#include "features/boards/state/board_detail_notifier.h"
#include "shared/move_requirement_dialog.h"
#include "shared/widgets/snack_bar.h"

namespace qm {

const QString kCardNotMovedText = QStringLiteral("La tarjeta no se movió.");
const QString kCardMoveFailedText = QStringLiteral("No se pudo mover la tarjeta. Revisa la conexión.");

namespace {

enum class Outcome { Moved, GaveUp, Refused, Failed };

struct Settled {
    Outcome outcome = Outcome::Moved;
    QString refusal;
};

QCoro::Task<Settled> runMove(QWidget* context, MoveAttempt attempt)
{
    Settled settled;
    try {
        const bool moved = co_await moveWithRequirement(context, std::move(attempt));
        settled.outcome = moved ? Outcome::Moved : Outcome::GaveUp;
    } catch (const MoveRefused& refused) {
        settled.outcome = Outcome::Refused;
        settled.refusal = refused.errorText();
    } catch (...) {
        settled.outcome = Outcome::Failed;
    }
    co_return settled;
}

// One try of the move on the board's notifier; the container may have been
// replaced (sign-out, workspace switch) while the user answered a question.
QCoro::Task<void> attemptMove(QPointer<QObject> alive, state::Container* container, QString boardId, QString cardId,
                              QString fromColumnId, int position, std::optional<QString> targetColumnId,
                              std::optional<boost::json::object> requirement)
{
    if (!alive)
        throw ApiFailure(ApiFailure::Kind::Cancelled, QStringLiteral("the board was closed"));
    auto& notifier = container->notifier(boardDetailProvider(boardId));
    co_await notifier.moveCard(fromColumnId, cardId, position, std::move(requirement), targetColumnId);
}

} // namespace

QCoro::Task<void> moveCardWithRules(QWidget* context, state::Container* container, QString boardId, QString cardId,
                                    QString fromColumnId, int position, std::optional<QString> targetColumnId)
{
    const QPointer<QObject> alive = container ? container->context() : nullptr;
    MoveAttempt attempt = [alive, container, boardId, cardId, fromColumnId, position,
                           targetColumnId](std::optional<boost::json::object> requirement) {
        return attemptMove(alive, container, boardId, cardId, fromColumnId, position, targetColumnId,
                           std::move(requirement));
    };
    auto refetch = [alive, container, boardId] {
        if (alive)
            container->invalidate(boardDetailProvider(boardId));
    };
    co_await settleCardMove(context, std::move(attempt), std::move(refetch));
}

QCoro::Task<void> settleCardMove(QWidget* context, MoveAttempt attempt, std::function<void()> refetch,
                                 QString failedText)
{
    // The window that shows the messages, taken before anything can close the page.
    const QPointer<QWidget> host = context ? context->window() : nullptr;
    const Settled settled = co_await runMove(context, std::move(attempt));
    switch (settled.outcome) {
    case Outcome::Moved:
        break;
    case Outcome::GaveUp:
        SnackBar::show(host, kCardNotMovedText);
        break;
    case Outcome::Refused:
        SnackBar::show(host, settled.refusal, SnackKind::error);
        break;
    case Outcome::Failed:
        if (refetch)
            refetch();
        SnackBar::show(host, failedText, SnackKind::error);
        break;
    }
}

} // namespace qm
