#pragma once

#include <QAbstractSocket>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <optional>

namespace qm::async {

enum class Connection { Connected, Failed, TimedOut };

// Waits for a socket that is connecting to connect, to fail (a refusal ends
// the wait at once, not when the limit passes) or for `limit` to pass,
// counted from when the wait is made. A socket that is already connected
// gives Connected, one that is neither connected nor connecting Failed.
//
//     socket.connectToHost(address, port);
//     SocketConnect connecting(socket, limit);
//     const Connection outcome = co_await connecting;
//
// Keep it as a named local of the awaiting coroutine: a frame destroyed while
// it waits takes the wait with it and is never resumed. The coroutine is
// resumed on a later turn of the event loop when the socket decides, never
// inside the socket's own signal, so it may delete the socket at once.
class SocketConnect {
public:
    SocketConnect(QAbstractSocket& socket, std::chrono::milliseconds limit);
    SocketConnect(const SocketConnect&) = delete;
    SocketConnect& operator=(const SocketConnect&) = delete;

    // Trivially destructible: it points at the wait in the frame.
    struct Awaiter {
        SocketConnect* wait;
        bool await_ready() const noexcept { return wait->outcome_.has_value() && !wait->resumeLater_; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { wait->waiter_ = waiter; }
        Connection await_resume() const noexcept { return wait->outcome_.value_or(Connection::Failed); }
    };
    Awaiter operator co_await() noexcept { return Awaiter{this}; }

private:
    void decide(Connection outcome);
    void resume();

    // The context of every connection and of the resumption still queued:
    // both end with the wait.
    QTimer limit_;
    std::optional<Connection> outcome_;
    // Decided by the socket and not yet resumed (the resumption is queued).
    bool resumeLater_ = false;
    std::coroutine_handle<> waiter_;
};

} // namespace qm::async
