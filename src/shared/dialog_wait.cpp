#include "shared/dialog_wait.h"

#include "framework/async/later.h"

#include <QPointer>

#include <coroutine>
#include <memory>

namespace qm {

namespace {

// Shared with the signal connections, so it outlives both the dialog and
// the waiting coroutine.
struct DialogWait {
    std::optional<int> result;
    bool finished = false;
    std::coroutine_handle<> waiter;

    void finish(std::optional<int> code)
    {
        if (finished)
            return;
        finished = true;
        result = code;
        if (auto handle = waiter) {
            waiter = nullptr;
            async::later([handle] { handle.resume(); });
        }
    }
};

// Trivially destructible (GCC 12 destroys a co_await temporary twice when the
// coroutine throws later).
struct DialogAwaiter {
    DialogWait* wait;
    bool await_ready() const noexcept { return wait->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiter = handle; }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<std::optional<int>> openAndWait(QDialog* dialog)
{
    auto wait = std::make_shared<DialogWait>();
    QObject::connect(dialog, &QDialog::finished, dialog, [wait](int code) { wait->finish(code); });
    QObject::connect(dialog, &QObject::destroyed, [wait] { wait->finish(std::nullopt); });
    dialog->open();
    co_await DialogAwaiter{wait.get()};
    co_return wait->result;
}

} // namespace qm
