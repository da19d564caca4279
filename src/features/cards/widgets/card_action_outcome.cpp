/*
 * Turns the end of a server action into a snack bar and, for an awaited task, a bool, so callers
 * need no try block.
 */
#include "features/cards/widgets/card_action_outcome.h"

#include "features/cards/screens/card_header_editors.h"
#include "shared/widgets/snack_bar.h"

namespace qm::cards {

void reportFailure(QPointer<QWidget> where, std::exception_ptr failure)
{
    if (where)
        SnackBar::show(where, shownFailure(failure), SnackKind::error);
}

QCoro::Task<bool> reportOutcome(QCoro::Task<void> operation, QPointer<QWidget> where, QString successText)
{
    std::exception_ptr failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        // Shown after the wait, when `where` may have become null.
        failure = std::current_exception();
    }
    if (failure)
        reportFailure(where, failure);
    else if (where)
        SnackBar::show(where, successText);
    co_return !failure;
}

} // namespace qm::cards
