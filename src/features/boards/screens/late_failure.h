#pragma once

// Actions that report success before the server answers: when the request
// then fails, the failure is shown and the screen's data is fetched again,
// so what the screen shows is the truth.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qm::state {
class Container;
}

namespace qm::boards {

// Awaits `request`; on failure shows its text over `context` (while it is
// there) and runs `refetch` on the context's container.
QCoro::Task<void> reportLateFailure(QPointer<QWidget> context, QCoro::Task<void> request,
                                    std::function<void(state::Container&)> refetch);

} // namespace qm::boards
