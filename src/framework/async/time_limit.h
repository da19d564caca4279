#pragma once

// Waiting for a task with a time limit, and running blocking work on a
// worker thread, both awaited from the user-interface thread.

#include <QCoreApplication>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace qm::async {

namespace detail {

// The shared end of a race between a task (or worker) and a timer. Whoever
// comes first settles it and resumes the waiting coroutine at once (not on a
// later turn of the event loop, which may never come when the program ends:
// the waiting frame would be left behind); the later one finds it settled
// and does nothing.
template <typename T>
struct Race {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;

    void settle()
    {
        settled = true;
        if (auto handle = std::exchange(waiter, nullptr))
            handle.resume();
    }
};

// Trivially destructible on purpose (GCC 12 may destroy a co_await temporary
// twice when the coroutine throws later).
template <typename T>
struct RaceAwaiter {
    Race<T>* race;
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { race->waiter = handle; }
    void await_resume() const noexcept {}
};

template <typename T>
QCoro::Task<void> runInto(std::shared_ptr<Race<T>> race, QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    if (race->settled)
        co_return;  // the limit passed first: the late result is dropped
    race->value = std::move(value);
    race->error = error;
    race->settle();
}

template <typename T>
void startTimer(const std::shared_ptr<Race<T>>& race, std::chrono::milliseconds limit)
{
    std::weak_ptr<Race<T>> weak = race;
    QTimer::singleShot(limit, QCoreApplication::instance(), [weak] {
        auto r = weak.lock();
        if (!r || r->settled)
            return;
        r->timedOut = true;
        r->settle();
    });
}

template <typename T>
QCoro::Task<std::optional<T>> awaitRace(std::shared_ptr<Race<T>> race)
{
    co_await RaceAwaiter<T>{race.get()};
    if (race->timedOut)
        co_return std::nullopt;
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(race->value);
}

} // namespace detail

// The task's value, or none when `limit` passes first. The task is not
// cancelled: it runs on, and its late result or failure is dropped. A failure
// before the limit is thrown.
template <typename T>
QCoro::Task<std::optional<T>> withinTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<detail::Race<T>>();
    detail::startTimer(race, limit);
    detail::runInto<T>(race, std::move(task));
    return detail::awaitRace<T>(std::move(race));
}

// Runs blocking `work` on the global thread pool; its value, or none when
// `limit` passes first (the work then finishes on its own and is dropped).
// `work` must not touch objects of the user-interface thread.
template <typename T>
QCoro::Task<std::optional<T>> onWorkerWithin(std::function<T()> work, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<detail::Race<T>>();
    detail::startTimer(race, limit);
    QThreadPool::globalInstance()->start([race, work = std::move(work)] {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        // Back on the user-interface thread, where the race lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [race, value = std::move(value), error]() mutable {
                if (race->settled)
                    return;
                race->value = std::move(value);
                race->error = error;
                race->settle();
            },
            Qt::QueuedConnection);
    });
    return detail::awaitRace<T>(std::move(race));
}

} // namespace qm::async
