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

namespace qm::ui {

using FailureText = std::function<QString(std::exception_ptr)>;

// Runs `operation`; a failure is shown with the text `describe` gives it.
QCoro::Task<void> snackOnFailure(QCoro::Task<void> operation, QPointer<QWidget> page, FailureText describe);

// F5 on the page (or anything inside it) runs `refresh`.
void addRefreshShortcut(QWidget* page, std::function<void()> refresh);

} // namespace qm::ui
