#pragma once

#include <QCoreApplication>
#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <variant>
#include <vector>

namespace qm::test {

// The outcome of a task: its value or its failure. QCoro 0.8's waitFor never
// returns when the awaited task throws, so tests wait on settle(task) instead.
template <typename T>
using Settled = std::variant<std::monostate, T, std::exception_ptr>;

template <typename T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    Settled<T> result;
    try {
        result.template emplace<1>(co_await task);
    } catch (...) {
        result.template emplace<2>(std::current_exception());
    }
    co_return result;
}

// Blocks (running the event loop) until the task ends; its value or failure.
template <typename T>
Settled<T> waitSettled(QCoro::Task<T> task)
{
    return QCoro::waitFor(settle<T>(std::move(task)));
}

// The failure's text of a settled task ("Exception: ..." for an
// AppException); empty when the task succeeded.
template <typename T>
QString failureText(const Settled<T>& settled)
{
    if (settled.index() != 2)
        return {};
    try {
        std::rethrow_exception(std::get<2>(settled));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("(not a std::exception)");
    }
}

// The same for a task without a value: index 1 when it completed.
using SettledVoid = Settled<std::monostate>;

inline QCoro::Task<SettledVoid> settle(QCoro::Task<void> task)
{
    SettledVoid result;
    try {
        co_await task;
        result.template emplace<1>();
    } catch (...) {
        result.template emplace<2>(std::current_exception());
    }
    co_return result;
}

inline SettledVoid waitSettled(QCoro::Task<void> task)
{
    return QCoro::waitFor(settle(std::move(task)));
}

// An awaitable that suspends every coroutine awaiting it until open() is
// called: lets a test decide when a fetch "answers", with no timers.
class Gate {
public:
    struct Awaiter {
        Gate* gate;
        bool await_ready() const noexcept { return gate->open_; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiters_.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{this}; }

    // Resumes every waiting coroutine; later awaits pass straight through
    // until close().
    void open()
    {
        open_ = true;
        auto waiters = std::move(waiters_);
        waiters_.clear();
        for (auto handle : waiters) {
            handle.resume();
        }
    }
    void close() { open_ = false; }
    std::size_t waiting() const { return waiters_.size(); }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

} // namespace qm::test
