#include "shared/widgets/sheet_wait.h"

#include "shared/widgets/bottom_sheet.h"

#include "framework/async/later.h"

#include <QCoreApplication>

#include <coroutine>
#include <memory>

namespace qm::ui {

namespace {

struct SheetClosed {
    bool ending = false; // finished or destroyed: done on the next turn
    bool done = false;
    bool dismissed = true;
    std::coroutine_handle<> waiter;
};

struct SheetClosedAwaiter {
    SheetClosed* state;
    bool await_ready() const noexcept { return state->done && !state->waiter; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    bool await_resume() const noexcept { return state->dismissed; }
};

} // namespace

QCoro::Task<bool> runBottomSheet(QWidget* context, QWidget* content, qreal maxHeightShare, BottomSheet** opened)
{
    auto closed = std::make_shared<SheetClosed>();
    auto* sheet = new BottomSheet(context, content, maxHeightShare);
    if (opened)
        *opened = sheet;
    auto end = [closed](bool dismissed) {
        if (closed->ending)
            return;
        closed->ending = true;
        closed->dismissed = dismissed;
        // Marked done only on the later turn, so that an await that starts
        // meanwhile still suspends and is resumed from the event loop.
        async::later([closed] {
            closed->done = true;
            if (auto w = std::exchange(closed->waiter, {}))
                w.resume();
        });
    };
    QObject::connect(sheet, &BottomSheet::finished, qApp, end);
    // A sheet that goes with its window (closed, or the program ending)
    // never finishes: it counts as dismissed, and the waiting coroutine ends.
    QObject::connect(sheet, &QObject::destroyed, qApp, [end] { end(true); });
    co_return co_await SheetClosedAwaiter{closed.get()};
}

} // namespace qm::ui
