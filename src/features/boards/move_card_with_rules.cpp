/*
 * Awaits a card move and reports how it ended: runMove() folds the bool result or the exception
 * into one Settled value, and settleCardMove() picks the message from it. A completed move shows
 * no message, and refetch runs only after an unexpected failure.
 */
#include "features/boards/move_card_with_rules.h"

#include "shared/move_requirement_dialog.h"
#include "shared/snack_bar.h"

namespace qm {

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
        // A refusal is caught apart from other exceptions because its own text is what the user
        // gets to read.
        settled.outcome = Outcome::Refused;
        settled.refusal = refused.errorText();
    } catch (...) {
        settled.outcome = Outcome::Failed;
    }
    co_return settled;
}

} // namespace

QCoro::Task<void> settleCardMove(QWidget* context, MoveAttempt attempt, std::function<void()> refetch)
{
    // The window that shows the messages, taken before anything can close the page.
    const QPointer<QWidget> host = context ? context->window() : nullptr;
    const Settled settled = co_await runMove(context, std::move(attempt));
    switch (settled.outcome) {
    case Outcome::Moved:
        break;
    case Outcome::GaveUp:
        showSnackBar(host, kCardNotMovedText);
        break;
    case Outcome::Refused:
        showSnackBar(host, settled.refusal, SnackBarStyle::Error);
        break;
    case Outcome::Failed:
        // refetch may be empty; the failure message shows either way.
        if (refetch)
            refetch();
        showSnackBar(host, kCardMoveFailedText, SnackBarStyle::Error);
        break;
    }
}

} // namespace qm
