/*
 * Reports failures of page actions as error snack bars, and ties a refresh action to the
 * platform's refresh keys.
 */
#include "shared/widgets/failure_snack.h"

#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"

#include <QShortcut>

namespace qm::ui {

QCoro::Task<void> snackOnFailure(QCoro::Task<void> operation, QPointer<QWidget> page, FailureText describe)
{
    try {
        co_await std::move(operation);
    } catch (...) {
        // The text is made inside the handler, where current_exception() still holds the failure,
        // even if the page is gone.
        const QString text = describe(std::current_exception());
        if (page)
            showErrorSnack(page, text);
    }
}

state::Container* containerOrReport(QWidget* where)
{
    if (!where)
        return nullptr;
    state::Container* c = state::ProviderScope::containerOf(where);
    if (!c)
        showErrorSnack(where, QString::fromUtf8(kActionUnavailableText));
    return c;
}

void addRefreshShortcut(QWidget* page, std::function<void()> refresh)
{
    auto* reload = new QShortcut(QKeySequence::Refresh, page);
    // The default context would take the keys from anywhere in the window.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(reload, &QShortcut::activated, page, [refresh] { refresh(); });
}

} // namespace qm::ui
