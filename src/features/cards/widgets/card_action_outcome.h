#pragma once

// How the card sections tell the outcome of one server action: the success
// text in a plain snack bar, a failure in a red one (its text without the
// first "Exception: "), both only while `where` is still shown.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace qm::cards {

// Waits for `operation`; true when it succeeded.
QCoro::Task<bool> reportOutcome(QCoro::Task<void> operation, QPointer<QWidget> where, QString successText);

// Shows a failure of `operation` in red over `where`.
void reportFailure(QPointer<QWidget> where, std::exception_ptr failure);

// Waits for a load; its value, or none after showing its failure.
template <typename T>
QCoro::Task<std::optional<T>> loadOrReport(QCoro::Task<T> operation, QPointer<QWidget> where)
{
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value = co_await std::move(operation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        reportFailure(where, failure);
    co_return value;
}

} // namespace qm::cards
