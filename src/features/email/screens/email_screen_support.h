#pragma once

// What the e-mail screens share around their actions: the text of a failure
// and the actions object of the screen's container.

#include "core/models/email_values.h"
#include "features/email/api/email_actions.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace qm {

// An EmailError's message; for any other failure (an answer of 500 and
// above, a time-out, a lost connection) the screen's own `fallback`.
inline QString emailFailureText(std::exception_ptr e, const QString& fallback)
{
    try {
        std::rethrow_exception(e);
    } catch (const EmailError& err) {
        return err.message();
    } catch (...) {
    }
    return fallback;
}

// The EmailActions of the container the screen is in; null once it is gone.
inline std::shared_ptr<const EmailActions> emailActionsOf(const state::ConsumerWidget* screen)
{
    state::Container* c = screen ? screen->container() : nullptr;
    return c ? c->read(emailActionsProvider) : nullptr;
}

} // namespace qm
