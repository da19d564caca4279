// Pauses and socket connections awaited by coroutines, on real timers and
// loopback sockets.
#include "framework/async/sleep.h"
#include "framework/async/socket_connect.h"

#include "support/loopback_ports.h"
#include "support/settle.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>

using namespace std::chrono_literals;
using namespace qm::async;
using namespace qm::test;

namespace {

// A coroutine whose frame the test destroys while it is suspended (a task of
// QCoro's keeps a suspended frame alive).
struct Frame {
    struct promise_type {
        Frame get_return_object() { return Frame{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

QCoro::Task<void> pause(std::chrono::milliseconds delay)
{
    Sleep sleep(delay);
    co_await sleep;
}

Frame pauseThenMark(std::chrono::milliseconds delay, bool* resumed)
{
    Sleep sleep(delay);
    co_await sleep;
    *resumed = true;
}

Frame connectThenMark(QAbstractSocket* socket, bool* resumed)
{
    SocketConnect connecting(*socket, 60s);
    co_await connecting;
    *resumed = true;
}

// Dials a loopback port and deletes the socket as soon as the wait ends.
QCoro::Task<Connection> dial(quint16 port, std::chrono::milliseconds limit, bool connect = true)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (connect)
        socket->connectToHost(QHostAddress::LocalHost, port);
    SocketConnect connecting(*socket, limit);
    const Connection outcome = co_await connecting;
    socket.reset();
    co_return outcome;
}

const char* nameOf(Connection c)
{
    switch (c) {
    case Connection::Connected:
        return "connected";
    case Connection::Failed:
        return "failed";
    case Connection::TimedOut:
        return "timed out";
    }
    return "?";
}

TEST(Sleep, ResumesFromTheEventLoopOnceItsTimePassed)
{
    for (const auto delay : {5ms, 0ms, -5ms}) {
        SCOPED_TRACE(delay.count());
        QCoro::Task<void> task = pause(delay);
        EXPECT_FALSE(task.isReady()) << "resumed before the event loop ran";
        EXPECT_EQ(waitSettled(std::move(task)).index(), 1u);
    }
}

TEST(Sleep, AFrameDestroyedWhileItWaitsIsNeverResumed)
{
    bool resumed = false;
    Frame frame = pauseThenMark(1ms, &resumed);
    ASSERT_FALSE(frame.handle.done());
    frame.handle.destroy();
    // A later, longer pause ends after the destroyed one's time.
    EXPECT_EQ(waitSettled(pause(30ms)).index(), 1u);
    EXPECT_FALSE(resumed);
}

TEST(SocketConnect, TellsAConnectionFromARefusalAndFromNoAnswer)
{
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    const SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    // A refusal or a connection ends the wait at once: under a limit of ten
    // minutes, longer than the test may run, a wait that only ended at the
    // limit would fail the test.
    const struct {
        const char* what;
        quint16 port;
        std::chrono::milliseconds limit;
        bool connect;
        Connection expected;
    } cases[] = {
        {"listening", listening.serverPort(), 10min, true, Connection::Connected},
        {"refused", refusedPort(), 10min, true, Connection::Failed},
        {"never answers", silent.port(), 50ms, true, Connection::TimedOut},
        {"not connecting", listening.serverPort(), 10min, false, Connection::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto settled = waitSettled(dial(c.port, c.limit, c.connect));
        ASSERT_EQ(settled.index(), 1u);
        EXPECT_STREQ(nameOf(std::get<1>(settled)), nameOf(c.expected));
    }
}

TEST(SocketConnect, AFrameDestroyedWhileItWaitsIsNeverResumed)
{
    bool resumed = false;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, refusedPort());
    ASSERT_EQ(socket.state(), QAbstractSocket::ConnectingState);
    Frame frame = connectThenMark(&socket, &resumed);
    ASSERT_FALSE(frame.handle.done());
    frame.handle.destroy();
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    // Whatever the refusal queued has run by the end of a later pause.
    EXPECT_EQ(waitSettled(pause(0ms)).index(), 1u);
    EXPECT_FALSE(resumed);
}

} // namespace
