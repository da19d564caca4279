/*
 * Watches a socket's state changes, its destruction and a timer, and keeps the first outcome that
 * one of them gives. Outcomes from the socket go through decide(), which queues the resumption; a
 * timeout resumes the waiter directly. An outcome already known at construction needs neither, and
 * the co_await then does not suspend.
 */
#include "framework/async/socket_connect.h"

#include <algorithm>
#include <utility>

namespace qm::async {

SocketConnect::SocketConnect(QAbstractSocket& socket, std::chrono::milliseconds limit)
{
    const QAbstractSocket::SocketState state = socket.state();
    if (state == QAbstractSocket::ConnectedState) {
        outcome_ = Connection::Connected;
        return;
    }
    if (state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState) {
        outcome_ = Connection::Failed;
        return;
    }
    QObject::connect(&socket, &QAbstractSocket::stateChanged, &limit_, [this](QAbstractSocket::SocketState now) {
        if (now == QAbstractSocket::ConnectedState)
            decide(Connection::Connected);
        else if (now == QAbstractSocket::UnconnectedState)
            decide(Connection::Failed);
    });
    QObject::connect(&socket, &QObject::destroyed, &limit_, [this] { decide(Connection::Failed); });
    limit_.setSingleShot(true);
    QObject::connect(&limit_, &QTimer::timeout, &limit_, [this] {
        if (outcome_)
            return;
        outcome_ = Connection::TimedOut;
        resume();
    });
    limit_.start(std::max(limit, std::chrono::milliseconds(0)));
}

void SocketConnect::decide(Connection outcome)
{
    if (outcome_)
        return;
    outcome_ = outcome;
    limit_.stop();
    // Inside the socket's signal: the coroutine goes on once the socket is
    // done with it. A wait destroyed before then drops the call with its timer.
    resumeLater_ = true;
    // If the co_await comes before this queued call runs, resumeLater_ makes it suspend and the
    // call resumes it; if it comes after, the call finds no waiter and the co_await goes straight
    // on.
    QMetaObject::invokeMethod(
        &limit_,
        [this] {
            resumeLater_ = false;
            resume();
        },
        Qt::QueuedConnection);
}

void SocketConnect::resume()
{
    // Cleared before resuming: the coroutine may end and destroy this object inside resume(), so
    // no member is touched afterwards.
    if (auto waiter = std::exchange(waiter_, nullptr))
        waiter.resume();
}

} // namespace qm::async
