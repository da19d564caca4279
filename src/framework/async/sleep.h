#pragma once

#include <QTimer>

#include <chrono>
#include <coroutine>

namespace qm::async {

// A pause that a coroutine awaits: it resumes the coroutine from the event
// loop once `delay` has passed since the pause was made (a negative delay
// counts as none).
//
//     Sleep pause(std::chrono::milliseconds(300));
//     co_await pause;
//
// Keep it as a named local of the awaiting coroutine: its timer lives in the
// coroutine's frame, so a frame destroyed while it waits takes the timer with
// it and is never resumed.
class Sleep {
public:
    explicit Sleep(std::chrono::milliseconds delay);
    Sleep(const Sleep&) = delete;
    Sleep& operator=(const Sleep&) = delete;

    // Trivially destructible: it points at the pause in the frame.
    struct Awaiter {
        Sleep* sleep;
        bool await_ready() const noexcept { return sleep->passed_; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { sleep->waiter_ = waiter; }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() noexcept { return Awaiter{this}; }

private:
    QTimer timer_;
    bool passed_ = false;
    std::coroutine_handle<> waiter_;
};

} // namespace qm::async
