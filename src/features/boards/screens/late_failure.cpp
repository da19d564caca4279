/*
 * Waits for a request already under way and, if it throws, shows the error and refetches; success
 * passes silently.
 */
#include "features/boards/screens/late_failure.h"

#include "features/boards/api/failure_text.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"

namespace qm::boards {

QCoro::Task<void> reportLateFailure(QPointer<QWidget> context, QCoro::Task<void> request,
                                    std::function<void(state::Container&)> refetch)
{
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // The widget may have been destroyed during the wait; the QPointer is then null and the
    // failure is dropped.
    if (!failure || !context)
        co_return;
    state::Container* c = state::ProviderScope::containerOf(context);
    if (!c)
        co_return;
    showErrorSnack(context, failureText(failure));
    if (refetch)
        refetch(*c);
}

} // namespace qm::boards
