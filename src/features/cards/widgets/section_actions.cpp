/*
 * Gives a card's sections their editor scope and runs deletes that show before the server answers.
 * The scope carries the container with a guard for its lifetime, which the delete tests before it
 * starts and again after its wait.
 */
#include "features/cards/widgets/section_actions.h"

#include "features/cards/state/card_detail_notifier.h"
#include "framework/state/container.h"
#include "shared/widgets/snack_bar.h"

namespace qm::cards {

CardEditorScope sectionScope(const CardSectionContext& context)
{
    return CardEditorScope{context.page, context.container, context.container ? context.container->context() : nullptr,
                           context.card->id, {}};
}

QCoro::Task<void> deleteAtOnce(CardEditorScope scope, QPointer<QWidget> row, QPointer<QWidget> host, QString doneText,
                               std::function<QCoro::Task<void>(CardDetailNotifier&)> request)
{
    if (!row || !scope.container || !scope.containerAlive)
        co_return;
    // Hidden, not destroyed, so that a refusal can bring the same row back. On success it stays
    // hidden.
    row->hide();
    if (host)
        SnackBar::show(host, doneText);
    std::exception_ptr failure;
    try {
        co_await request(scope.container->notifier(cardDetailProvider(scope.cardId)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Refused: it is still there; say why and put it back.
    if (row)
        row->show();
    // The row and the host are tested separately, since either may have been destroyed during the
    // request.
    if (host)
        showErrorSnack(host, shownFailure(failure));
    if (scope.container && scope.containerAlive)
        scope.container->invalidate(cardDetailProvider(scope.cardId));
}

} // namespace qm::cards
