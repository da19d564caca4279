#include "framework/async/sleep.h"

#include <algorithm>
#include <utility>

namespace qm::async {

Sleep::Sleep(std::chrono::milliseconds delay)
{
    timer_.setSingleShot(true);
    // Resumed inside the timer's signal, as a timer's own awaiter would; a
    // coroutine that ends there may destroy the timer, which Qt allows.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        passed_ = true;
        if (auto waiter = std::exchange(waiter_, nullptr))
            waiter.resume();
    });
    timer_.start(std::max(delay, std::chrono::milliseconds(0)));
}

} // namespace qm::async
