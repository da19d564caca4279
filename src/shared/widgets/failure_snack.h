#pragma once

// Operations a page starts without waiting for them: a failure shows as an
// error snack bar over the page (when it is still open).

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

class QWidget;

namespace qm::state {
class Container;
}

namespace qm::ui {

using FailureText = std::function<QString(std::exception_ptr)>;

// Runs `operation`; a failure is shown with the text `describe` gives it.
QCoro::Task<void> snackOnFailure(QCoro::Task<void> operation, QPointer<QWidget> page, FailureText describe);

// The state an action of `where` works on; when the widget has none (it is
// no longer in a page, the session is being replaced), says so in an error
// snack bar and answers null, so that no control does nothing in silence.
state::Container* containerOrReport(QWidget* where);
inline constexpr const char* kActionUnavailableText =
    "No se pudo completar la acción. Vuelve a abrir la página e inténtalo de nuevo.";

// F5 on the page (or anything inside it) runs `refresh`.
void addRefreshShortcut(QWidget* page, std::function<void()> refresh);

} // namespace qm::ui
