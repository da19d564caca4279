/*
 * Runs async notifiers and future providers against a fake server and checks their states while a
 * fetch waits, answers, fails or is overtaken. A test sets the global script, reads or listens
 * through a Container, and opens a gate to let the waiting coroutine go on. Later cases destroy
 * the container during a wait, to check that a resumed coroutine leaves dead objects alone and
 * that one waiting on future() still ends and frees its frame.
 */
#include "framework/async/later.h"
#include "framework/state/providers.h"

#include "support/settle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <array>
#include <utility>

namespace qm::state {
namespace {

// What the fake server answers, and when: each fetch waits on the gate chosen
// at its start and then answers `value` or fails.
struct Script {
    std::array<test::Gate, 2> gates;
    // Read when a fetch begins to wait, so a change affects only later fetches. With two gates a
    // test can let the second fetch end before the first.
    std::size_t gate = 0;
    // Copied before the wait: a fetch answers with the value that was set when it started.
    int value = 1;
    // Read after the wait, unlike value, so it also applies to a fetch that is already waiting.
    bool fail = false;
    int fetches = 0;
    int resumedUnmounted = 0;
    int operationsApplied = 0;

    void reset() { *this = Script(); }
};
Script script;

class ScoreNotifier : public AsyncNotifier<int> {
public:
    explicit ScoreNotifier(const QString& boardId) : boardId_(boardId) {}

    QCoro::Task<int> build() override
    {
        ++script.fetches;
        const int answer = script.value;
        co_await script.gates[script.gate];
        if (!ref().mounted()) {
            // The container keeps `this` alive until build ends; nothing else to do.
            ++script.resumedUnmounted;
            co_return 0;
        }
        if (script.fail) {
            // Not caught here: the exception becomes the error state, and its text the
            // errorMessage() a test compares.
            throw std::runtime_error("server said no");
        }
        co_return answer;
    }

    // An operation: waits for the server, then changes the state.
    QCoro::Task<void> bump()
    {
        // Taken before the wait and kept in the coroutine's frame. An operation does not keep this
        // alive as build() does, so after the wait the guard has to be asked before a member is
        // touched.
        auto guard = this->guard();
        co_await script.gates[script.gate];
        if (!guard) {
            co_return; // disposed meanwhile: `this` may be gone
        }
        ++script.operationsApplied;
        setValue(state().value() + 1);
    }

    const QString& boardId() const { return boardId_; }

private:
    QString boardId_;
};
inline const AsyncNotifierProviderFamily<ScoreNotifier, QString> scoreProvider{"scoreProvider"};

// Takes the same steps as ScoreNotifier::build(), with ref as a parameter: being a copy in the
// coroutine's frame, it can still be asked after the container has gone.
QCoro::Task<int> fetchTotal(Ref ref)
{
    ++script.fetches;
    const int answer = script.value;
    co_await script.gates[script.gate];
    if (!ref.mounted()) {
        ++script.resumedUnmounted;
        co_return 0;
    }
    if (script.fail) {
        throw std::runtime_error("server said no");
    }
    co_return answer;
}
inline const FutureProvider<int> totalProvider{"totalProvider", &fetchTotal};

const ProviderOf<AsyncValue<int>>& providerOfKind(bool notifierKind)
{
    if (notifierKind) {
        return scoreProvider(QStringLiteral("b1"));
    }
    return totalProvider;
}

class AsyncStateTest : public ::testing::Test {
protected:
    void SetUp() override { script.reset(); }
};

TEST_F(AsyncStateTest, RefetchKeepsTheValueWhileReloadingThenReplacesItOrFails)
{
    struct Case {
        const char* name;
        bool notifierKind;
        bool listened;
        bool refetchFails;
    };
    const std::vector<Case> cases = {
        {"async notifier, watched, refetch succeeds", true, true, false},
        {"async notifier, watched, refetch fails", true, true, true},
        {"future provider, watched, refetch succeeds", false, true, false},
        {"future provider, watched, refetch fails", false, true, true},
        {"async notifier, unwatched: refetch on next read", true, false, false},
        {"future provider, unwatched, refetch fails", false, false, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        script.reset();
        Container c;
        const auto& provider = providerOfKind(tc.notifierKind);
        std::vector<AsyncValue<int>> seen;
        // Declared after the container and the list its callback fills, so it ends before both.
        // Unwatched cases leave it empty.
        Subscription sub;
        if (tc.listened) {
            sub = c.listen<AsyncValue<int>>(provider, [&seen](const auto&, const AsyncValue<int>& next) {
                seen.push_back(next);
            });
        }

        // The gate is closed, so the first fetch cannot have answered: it is loading, but with no
        // earlier value to make it a reload.
        const auto first = c.read(provider);
        EXPECT_TRUE(first.isLoading());
        EXPECT_FALSE(first.isReloading());
        EXPECT_FALSE(first.hasValue());

        // Opening the gate is enough to finish the fetch; the next line sees the answer with no
        // event loop running.
        script.gates[0].open();
        ASSERT_TRUE(c.read(provider).hasValue());
        EXPECT_EQ(c.read(provider).value(), 1);

        // Closed again so that the second fetch has to wait; through an open gate it would finish
        // before the reloading state could be read.
        script.gates[0].close();
        script.value = 2;
        script.fail = tc.refetchFails;
        c.invalidate(provider);

        // Unwatched, the refetch starts with this read; either way two fetches have begun after
        // it.
        const auto reloading = c.read(provider);
        EXPECT_TRUE(reloading.isReloading());
        EXPECT_TRUE(reloading.isLoading());
        ASSERT_TRUE(reloading.hasValue());
        EXPECT_EQ(reloading.value(), 1) << "the previous value stays while fetching again";
        EXPECT_EQ(script.fetches, 2);

        script.gates[0].open();
        const auto settled = c.read(provider);
        EXPECT_FALSE(settled.isLoading());
        EXPECT_FALSE(settled.isReloading());
        if (tc.refetchFails) {
            // A failed refetch drops the old value 1 instead of showing it beside the error.
            EXPECT_TRUE(settled.hasError());
            EXPECT_FALSE(settled.hasValue());
            EXPECT_EQ(settled.errorMessage(), QStringLiteral("server said no"));
        } else {
            EXPECT_FALSE(settled.hasError());
            ASSERT_TRUE(settled.hasValue());
            EXPECT_EQ(settled.value(), 2);
        }
        if (tc.listened) {
            // data(1), reloading(1), then the outcome: each state once.
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen[0].value(), 1);
            EXPECT_TRUE(seen[1].isReloading());
            EXPECT_EQ(seen[2].hasError(), tc.refetchFails);
        }
    }
}

TEST_F(AsyncStateTest, FutureWaitsForTheFetch)
{
    struct Case {
        const char* name;
        bool fail;
    };
    for (const Case& tc : {Case{"value", false}, Case{"failure rethrown", true}}) {
        SCOPED_TRACE(tc.name);
        script.reset();
        script.value = 7;
        script.fail = tc.fail;
        Container c;
        // The gate opens from the event loop, so the fetch is still waiting when future() is asked
        // for.
        QTimer::singleShot(0, [] { script.gates[0].open(); });
        const auto result = test::waitSettled(c.future(scoreProvider(QStringLiteral("b9"))));
        if (tc.fail) {
            // The result is a variant: index 1 holds the value, index 2 the exception.
            ASSERT_EQ(result.index(), 2u);
            EXPECT_THROW(std::rethrow_exception(std::get<2>(result)), std::runtime_error);
        } else {
            ASSERT_EQ(result.index(), 1u);
            EXPECT_EQ(std::get<1>(result), 7);
        }
        EXPECT_EQ(c.notifier(scoreProvider(QStringLiteral("b9"))).boardId(), QStringLiteral("b9"));
    }
}

TEST_F(AsyncStateTest, CoroutineResumingAfterItsNotifierIsGoneDoesNothing)
{
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<Container>&)> act;
        int resumedUnmounted;
        int operationsApplied;
        std::optional<int> finalValue; // when the container survives
    };
    const auto& board = scoreProvider(QStringLiteral("b1"));
    const std::vector<Case> cases = {
        {"container destroyed during the build",
         [&board](std::unique_ptr<Container>& c) {
             c->read(board);
             c.reset();
             script.gates[0].open();
         },
         1, 0, std::nullopt},
        {"future provider's container destroyed during the fetch",
         [](std::unique_ptr<Container>& c) {
             c->read(totalProvider);
             c.reset();
             script.gates[0].open();
         },
         1, 0, std::nullopt},
        {"container destroyed during an operation",
         [&board](std::unique_ptr<Container>& c) {
             // With the gate open the build and the first bump run to their end, so
             // operationsApplied is 1. The second bump waits, loses its container and must leave
             // the count at 1.
             script.gates[0].open();
             auto task = c->notifier(board).bump();
             (void)task;
             script.gates[0].close();
             auto pending = c->notifier(board).bump();
             c.reset();
             script.gates[0].open();
         },
         0, 1, std::nullopt},
        {"a build overtaken by a newer one is ignored",
         [&board](std::unique_ptr<Container>& c) {
             // Held to the end of the case so that the provider stays watched and is built again
             // after invalidate.
             auto sub = c->listen<AsyncValue<int>>(board, [](auto&, auto&) {});
             script.gate = 1; // the first build answers 1 through gate 0
             script.value = 20;
             c->invalidate(board); // second build waits on gate 1
             // The newer build ends first with 20; then the older one wakes with 1. Its ref is
             // still mounted, so resumedUnmounted stays 0, and it is up to the container to drop
             // the answer.
             script.gates[1].open();
             script.gates[0].open(); // first build ends last, answering 1
         },
         0, 0, 20},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        script.reset();
        auto c = std::make_unique<Container>();
        tc.act(c);
        QCoreApplication::processEvents();
        EXPECT_EQ(script.resumedUnmounted, tc.resumedUnmounted);
        EXPECT_EQ(script.operationsApplied, tc.operationsApplied);
        // Set only where the container survives; in the other cases c is null here.
        if (tc.finalValue) {
            ASSERT_TRUE(c);
            const auto state = c->read(board);
            ASSERT_TRUE(state.hasValue());
            EXPECT_EQ(state.value(), *tc.finalValue);
        }
    }
}

// What a coroutine waiting on future() got, and whether its frame went.
struct Waiter {
    bool resumed = false;
    std::optional<int> value;
    QString failure;
    int framesFreed = 0;
    std::function<void()> onFreed;
};

// Passed by value into the waiting coroutine: the frame's copy counts when
// the frame is destroyed.
struct FrameMark {
    explicit FrameMark(Waiter* w) : waiter(w) {}
    // The source lets go of the waiter, so however often the mark is moved on its way into the
    // frame, just one destructor counts.
    FrameMark(FrameMark&& other) noexcept : waiter(std::exchange(other.waiter, nullptr)) {}
    FrameMark(const FrameMark&) = delete;
    FrameMark& operator=(const FrameMark&) = delete;
    FrameMark& operator=(FrameMark&&) = delete;
    ~FrameMark()
    {
        if (!waiter)
            return;
        ++waiter->framesFreed;
        if (waiter->onFreed)
            waiter->onFreed();
    }
    Waiter* waiter;
};

// The unnamed mark still lives in the frame until the frame's end. After the wait the body writes
// only to waiter, since the container may be gone.
QCoro::Task<void> awaitState(Container* c, const ProviderOf<AsyncValue<int>>* provider, Waiter* waiter, FrameMark)
{
    try {
        waiter->value = co_await c->future(*provider);
    } catch (const ProviderError& e) {
        waiter->failure = e.message();
    } catch (...) {
        waiter->failure = QStringLiteral("not a ProviderError");
    }
    waiter->resumed = true;
}

TEST_F(AsyncStateTest, AWaitingFutureEndsAndItsFrameGoesHoweverItsProviderEnds)
{
    using Act = std::function<void(std::unique_ptr<Container>&, const ProviderOf<AsyncValue<int>>&)>;
    struct Case {
        const char* name;
        Act act;
        bool eventLoopRuns; // else nothing turns the loop, as at exit
        std::optional<int> value;
        bool disposed;
    };
    const Act destroyContainer = [](std::unique_ptr<Container>& c, const ProviderOf<AsyncValue<int>>&) {
        c.reset();
        script.gates[0].open(); // the aborted fetch ends; its answer is ignored
    };
    const std::vector<Case> cases = {
        {"container destroyed, then the program ends", destroyContainer, false, std::nullopt, true},
        {"container destroyed while the event loop runs", destroyContainer, true, std::nullopt, true},
        {"answered, then the program ends",
         [](std::unique_ptr<Container>&, const ProviderOf<AsyncValue<int>>&) { script.gates[0].open(); }, false, 1,
         false},
        {"invalidated while loading: the wait takes the new build's answer",
         [](std::unique_ptr<Container>& c, const ProviderOf<AsyncValue<int>>& provider) {
             // The waiter began on the first build, which is due to answer 1 through gate 0. It
             // must get 20 from the second, and the late 1 must not reach it.
             script.gate = 1;
             script.value = 20;
             c->invalidate(provider);
             script.gates[1].open();
             script.gates[0].open();
         },
         false, 20, false},
    };
    for (const bool notifierKind : {false, true}) {
        for (const auto& tc : cases) {
            SCOPED_TRACE(std::string(tc.name) + (notifierKind ? " (async notifier)" : " (future provider)"));
            script.reset();
            const auto& provider = providerOfKind(notifierKind);
            auto c = std::make_unique<Container>();
            // Must outlive the coroutine's frame, whose mark writes to it when destroyed.
            Waiter waiter;
            (void)awaitState(c.get(), &provider, &waiter, FrameMark(&waiter));
            ASSERT_FALSE(waiter.resumed);
            if (tc.eventLoopRuns) {
                QEventLoop loop;
                waiter.onFreed = [&loop] { loop.quit(); };
                // Runs the act from inside the loop, so the container goes while events are being
                // handled.
                QTimer::singleShot(0, [&tc, &c, &provider] { tc.act(c, provider); });
                QTimer::singleShot(5000, &loop, &QEventLoop::quit); // only if the wait never ends
                loop.exec();
            } else {
                tc.act(c, provider);
                EXPECT_FALSE(waiter.resumed) << "resumed inside the notice or the disposal";
                // Takes the loop's place: after the act the wake-up of the waiter is still
                // pending, and this call carries it out.
                async::finishPending();
            }
            EXPECT_TRUE(waiter.resumed);
            EXPECT_EQ(waiter.framesFreed, 1);
            EXPECT_EQ(waiter.value, tc.value);
            EXPECT_EQ(waiter.failure.contains(QStringLiteral("was disposed")), tc.disposed) << waiter.failure.toStdString();
            // The callback refers to a loop that has already gone out of scope, while waiter lives
            // to the end of this pass.
            waiter.onFreed = nullptr;
        }
    }
}

} // namespace
} // namespace qm::state
