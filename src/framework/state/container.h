#pragma once

// The state container: provider identities, the container that holds their
// instances, the Ref given to builds, and subscriptions.
//
// Everything here runs on the user-interface thread; nothing is thread-safe.
//
// Lifetimes
//  - An instance ("element") is built on its first read and cached. It lives
//    until the container is destroyed or, for an autoDispose provider, until
//    no listener and no watching provider is left (checked on the next turn of
//    the event loop, so a widget that re-subscribes during a rebuild keeps it).
//  - invalidate() runs the element's onDispose hooks, drops what its build set
//    up (watches, Ref::listen subscriptions) and builds it again: at once when
//    someone listens to it or watches it, otherwise on its next read. A
//    notifier object survives an invalidate (build() runs again on the same
//    object); it is destroyed with its element.
//  - ~Container disposes every element, newest first, running onDispose hooks.
//    Destroy containers before main() returns (or leak them at exit): provider
//    objects are namespace-scope statics.
//
// Notifications
//  - Listeners get (previous, next); a change made during a build is told once,
//    when the build ends. A plain Provider<T> whose rebuild gives a value equal
//    to the old one (where T has ==) tells no one; notifiers tell every setState.
//  - A failed sync build is not a state: listeners are not called, dependents
//    are rebuilt (and fail in turn), read() throws ProviderError.
//  - An async element's build result replaces whatever an operation set while
//    it was loading; a build overtaken by invalidate() is ignored.
//
// Waiting with future()
//  A future() waits for the provider to leave loading. It follows the
//  element across invalidate() (the element is rebuilt at once, as the wait
//  listens to it) and ends with the new build's outcome. When the element is
//  disposed first (its container destroyed), the wait ends with a
//  ProviderError ("... was disposed"). Either way the waiting coroutine is
//  resumed on a later turn of the event loop (async::later), never inside the
//  notice or the disposal that ends the wait, and at exit at the latest, so
//  no waiting frame is left behind.
//
// Coroutines and the guard pattern
//  Nothing cancels a suspended coroutine when its element goes away. A
//  coroutine that co_awaits must take a Guard (or a Ref, which is safe to copy)
//  before its first co_await and check it after every co_await:
//
//      QCoro::Task<void> BoardDetailNotifier::rename(QString title)
//      {
//          auto guard = this->guard();            // copy before suspending
//          auto api = ref().read(apiClientProvider);
//          auto answer = co_await api->patch(...);
//          if (!guard) co_return;                 // disposed meanwhile: do nothing
//          setValue(...);
//      }
//
//  After disposal `this` may be gone, so never touch members before the check.
//  An async notifier's build() is the exception: the container keeps the
//  notifier object alive until build() finishes, so build may check
//  ref().mounted() instead; its result is ignored after disposal or after a
//  newer build started. setState on a disposed notifier does nothing.
//  Never write a lambda coroutine that captures (QCoro 0.8): use free or member
//  coroutine functions that take their inputs by value.

#include "framework/state/async_value.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qm::state {

class Container;
class FamilyBase;
class Ref;
class Subscription;

namespace detail {
class ElementBase;
template <typename S>
class StateElement;
template <typename T>
class AsyncElement;

// Shared by an element and every Ref, Guard and Subscription of it; the
// element pointer turns null when the element is disposed.
struct Link {
    ElementBase* element = nullptr;
};
} // namespace detail

// Whether an element is released when no one listens to it or watches it.
enum class Dispose { KeepAlive, AutoDispose };
inline constexpr Dispose keepAlive = Dispose::KeepAlive;
inline constexpr Dispose autoDispose = Dispose::AutoDispose;

// Thrown by read/watch when a sync provider's build failed (the cause is kept),
// on a circular dependency, and on use of a disposed element or container.
class ProviderError : public std::runtime_error {
public:
    ProviderError(const QString& providerName, const QString& message, std::exception_ptr cause = nullptr);
    const QString& providerName() const { return providerName_; }
    const QString& message() const { return message_; }
    std::exception_ptr cause() const { return cause_; }

private:
    QString providerName_;
    QString message_;
    std::exception_ptr cause_;
};

// A provider's identity: declared once at namespace scope (inline const) and
// referred to by address. Not copyable.
class ProviderBase {
public:
    ProviderBase(QString name, Dispose dispose);
    virtual ~ProviderBase();
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const QString& name() const { return name_; }
    bool isAutoDispose() const { return dispose_ == Dispose::AutoDispose; }
    // The family this provider is a member of, or nullptr.
    const FamilyBase* family() const { return family_; }

    // Makes the element that holds this provider's state; it is stored under
    // `target` (this provider itself, or the provider this one overrides).
    virtual std::unique_ptr<detail::ElementBase> createElement(Container& container,
                                                               const ProviderBase& target) const = 0;

private:
    friend class FamilyBase;
    QString name_;
    Dispose dispose_;
    const FamilyBase* family_ = nullptr;
};

// A provider whose state has type S (T for sync kinds, AsyncValue<T> for async).
template <typename S>
class ProviderOf : public ProviderBase {
public:
    using State = S;
    using ProviderBase::ProviderBase;
};

// A provider whose state is held by a notifier object of type N.
template <typename N>
class NotifierProviderBase : public ProviderOf<typename N::StateType> {
public:
    using NotifierType = N;
    using ProviderOf<typename N::StateType>::ProviderOf;
    // The notifier of an element made by this kind of provider.
    virtual N& notifierOf(detail::ElementBase& element) const = 0;
};

// Replaces a provider in one container: `target` is built by `replacement`.
// Made by overrideWithValue / overrideWith (providers.h).
struct Override {
    const ProviderBase* target = nullptr;
    std::shared_ptr<const ProviderBase> replacement;
};

// Called with the previous state (none when there was none, e.g. with
// fireImmediately) and the new one.
template <typename S>
using Listener = std::function<void(const std::optional<S>& previous, const S& next)>;

// Ends a listen() when destroyed or closed. Safe to outlive the container.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::shared_ptr<detail::Link> link, std::uint64_t id);
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void close();
    bool active() const;

private:
    std::shared_ptr<detail::Link> link_;
    std::uint64_t id_ = 0;
};

// Tells whether an element is still alive. Cheap to copy into coroutines.
class Guard {
public:
    Guard() = default;
    explicit Guard(std::shared_ptr<const detail::Link> link) : link_(std::move(link)) {}
    bool alive() const { return link_ && link_->element != nullptr; }
    explicit operator bool() const { return alive(); }

private:
    std::shared_ptr<const detail::Link> link_;
};

// Given to builds and notifiers: the element's view of the container. Safe to
// copy by value into a coroutine; after the element is disposed mounted() is
// false, watch/read/notifier/future throw ProviderError and the others do nothing.
class Ref {
public:
    Ref() = default;
    explicit Ref(std::shared_ptr<detail::Link> link) : link_(std::move(link)) {}

    // Reads `provider` and rebuilds this element whenever it changes.
    template <typename S>
    S watch(const ProviderOf<S>& provider) const;
    // Reads `provider` without depending on it.
    template <typename S>
    S read(const ProviderOf<S>& provider) const;
    template <typename N>
    N& notifier(const NotifierProviderBase<N>& provider) const;
    // Waits until `provider` is not loading; its value, or its failure thrown
    // (ProviderError when `provider` is disposed first).
    template <typename T>
    QCoro::Task<T> future(const ProviderOf<AsyncValue<T>>& provider) const;
    // Calls `listener` on every change of `provider` until this element is
    // rebuilt or disposed.
    template <typename S>
    void listen(const ProviderOf<S>& provider, std::type_identity_t<Listener<S>> listener, bool fireImmediately = false) const;

    // Runs when this element is rebuilt or disposed.
    void onDispose(std::function<void()> hook) const;
    void invalidate(const ProviderBase& provider) const;
    void invalidate(const FamilyBase& family) const;
    void invalidateSelf() const;

    bool mounted() const { return link_ && link_->element != nullptr; }
    Guard guard() const { return Guard(link_); }
    // The container, or nullptr once disposed.
    Container* container() const;

private:
    detail::ElementBase& self() const;
    std::shared_ptr<detail::Link> link_;
};

// Holds provider instances. Not copyable; destroy it to dispose everything.
class Container {
public:
    explicit Container(std::vector<Override> overrides = {});
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // The provider's state, built on first read. A sync provider whose build
    // threw rethrows a ProviderError naming the provider.
    template <typename S>
    S read(const ProviderOf<S>& provider);
    template <typename N>
    N& notifier(const NotifierProviderBase<N>& provider);
    // Waits until the async provider is not loading; its value or its failure
    // (ProviderError when the provider is disposed first, e.g. with this
    // container).
    template <typename T>
    QCoro::Task<T> future(const ProviderOf<AsyncValue<T>>& provider);
    // Calls `listener` on every change until the subscription ends. The
    // provider is built at once; with fireImmediately the listener also gets
    // the current state (previous: none).
    template <typename S>
    [[nodiscard]] Subscription listen(const ProviderOf<S>& provider, std::type_identity_t<Listener<S>> listener,
                                      bool fireImmediately = false);

    void invalidate(const ProviderBase& provider);
    // Every built member of the family.
    void invalidate(const FamilyBase& family);
    // Whether the provider has a live element here.
    bool contains(const ProviderBase& provider) const;

    // A QObject that dies with the container: context for queued calls.
    QObject* context() const { return context_.get(); }

private:
    friend class Ref;
    friend class detail::ElementBase;
    template <typename S>
    friend class detail::StateElement;

    detail::ElementBase& obtain(const ProviderBase& provider);
    void release(detail::ElementBase& element);
    // listen(), with `ended` called when the element is disposed while the
    // subscription still runs.
    template <typename S>
    Subscription subscribe(const ProviderOf<S>& provider, Listener<S> listener, std::function<void()> ended,
                           bool fireImmediately);

    std::unordered_map<const ProviderBase*, std::shared_ptr<const ProviderBase>> overrides_;
    std::unordered_map<const ProviderBase*, std::unique_ptr<detail::ElementBase>> elements_;
    std::uint64_t nextOrder_ = 0;
    bool disposing_ = false;
    std::unique_ptr<QObject> context_;
};

namespace detail {

// One provider's instance in one container. Kind-specific parts live in the
// subclasses (providers.h); this part keeps the graph and the life cycle.
class ElementBase {
public:
    ElementBase(Container& container, const ProviderBase& target);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    Container& container() const { return *container_; }
    const ProviderBase& provider() const { return *provider_; }
    const QString& name() const { return provider_->name(); }
    const std::shared_ptr<Link>& link() const { return link_; }
    std::uint64_t order() const { return order_; }

    // Builds when never built or invalidated since.
    void ensureBuilt();
    void invalidate();
    void addDependent(ElementBase& dependent);
    void addHook(std::function<void()> hook);
    void keep(Subscription subscription);
    // Someone listens or a provider watches this element.
    bool observed() const;
    // For autoDispose: releases this element on the next turn of the event
    // loop unless someone listens or watches by then.
    void scheduleReleaseCheck();
    // Final: hooks run, graph edges dropped, Ref/Guard/Subscription go dead.
    void dispose();

    virtual void removeListener(std::uint64_t id) = 0;

protected:
    // Runs the kind's build; must not throw (failures become the state).
    virtual void performBuild() = 0;
    // Called when the current build is dropped (invalidate or dispose).
    virtual void teardownBuild() {}
    // Called once a build has ended: sends the notice a build held back.
    virtual void afterBuild() {}
    virtual bool hasListeners() const = 0;
    // Called once on disposal: drops the listeners, telling those that asked.
    virtual void endListeners() {}
    // Dependents rebuild: called after every change of the state.
    void notifyDependents();
    Ref makeRef() const { return Ref(link_); }
    bool isBuilding() const { return building_; }

private:
    void dropBuild();

    Container* container_;
    const ProviderBase* provider_;
    std::shared_ptr<Link> link_;
    std::uint64_t order_;
    std::unordered_set<ElementBase*> dependencies_;
    std::unordered_set<ElementBase*> dependents_;
    std::vector<std::function<void()>> hooks_;
    std::vector<Subscription> subscriptions_;
    bool built_ = false;
    bool building_ = false;
    bool invalidatedWhileBuilding_ = false;
    bool releaseQueued_ = false;
    bool disposed_ = false;
};

// An element whose state has type S, with its listeners.
template <typename S>
class StateElement : public ElementBase {
public:
    using ElementBase::ElementBase;

    // Builds if needed; a sync build failure is rethrown as ProviderError.
    const S& state()
    {
        ensureBuilt();
        if (error_) {
            std::rethrow_exception(error_);
        }
        if (!state_) {
            throw ProviderError(name(), QStringLiteral("%1 has no state yet").arg(name()));
        }
        return *state_;
    }
    const std::optional<S>& currentState() const { return state_; }

    // `ended` (if any) is called when this element is disposed while the
    // listener is still there.
    std::uint64_t addListener(Listener<S> listener, std::function<void()> ended = {})
    {
        auto entry = std::make_shared<Entry>();
        entry->id = ++nextListenerId_;
        entry->listener = std::move(listener);
        entry->ended = std::move(ended);
        listeners_.push_back(entry);
        return entry->id;
    }
    void removeListener(std::uint64_t id) override
    {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->active = false;
                listeners_.erase(it);
                break;
            }
        }
        scheduleReleaseCheck();
    }

    // Replaces the state, tells the listeners (previous, next) and rebuilds
    // the dependents. Nothing happens when skipsEqual() says the value is the same.
    // During a build the notice waits for the build's end, so that listeners
    // and dependents see one change (from the state before the build).
    void setState(S next)
    {
        if (state_ && skipsEqual(*state_, next)) {
            return;
        }
        std::optional<S> previous = std::move(state_);
        state_.emplace(std::move(next));
        error_ = nullptr;
        if (isBuilding()) {
            if (!deferred_) {
                deferred_ = true;
                deferredPrevious_ = std::move(previous);
            }
            return;
        }
        notify(previous);
    }

protected:
    // Records a build failure in place of the state and tells the dependents.
    void setError(std::exception_ptr error)
    {
        std::optional<S> previous = std::move(state_);
        state_.reset();
        error_ = std::move(error);
        if (isBuilding()) {
            if (!deferred_) {
                deferred_ = true;
                deferredPrevious_ = std::move(previous);
            }
            return;
        }
        notifyDependents();
    }
    void afterBuild() override
    {
        if (!deferred_) {
            return;
        }
        deferred_ = false;
        std::optional<S> previous = std::move(deferredPrevious_);
        deferredPrevious_.reset();
        if (state_) {
            notify(previous);
        } else {
            notifyDependents();
        }
    }
    virtual bool skipsEqual(const S&, const S&) const { return false; }
    bool hasListeners() const override { return !listeners_.empty(); }
    void endListeners() override
    {
        const auto ending = std::move(listeners_);
        listeners_.clear();
        for (const auto& entry : ending) {
            entry->active = false;
            if (entry->ended) {
                entry->ended();
            }
        }
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        Listener<S> listener;
        std::function<void()> ended;
        bool active = true;
    };

    void notify(const std::optional<S>& previous)
    {
        const auto link = this->link();
        const auto snapshot = listeners_;
        for (const auto& entry : snapshot) {
            if (!link->element || !state_) {
                return;
            }
            if (entry->active) {
                const S next = *state_;
                entry->listener(previous, next);
            }
        }
        if (link->element) {
            notifyDependents();
        }
    }

    std::optional<S> state_;
    std::exception_ptr error_;
    std::optional<S> deferredPrevious_;
    bool deferred_ = false;
    std::vector<std::shared_ptr<Entry>> listeners_;
    std::uint64_t nextListenerId_ = 0;
};

} // namespace detail

// ---- template definitions ----

template <typename S>
S Container::read(const ProviderOf<S>& provider)
{
    auto& element = static_cast<detail::StateElement<S>&>(obtain(provider));
    S value = element.state();
    element.scheduleReleaseCheck();
    return value;
}

template <typename N>
N& Container::notifier(const NotifierProviderBase<N>& provider)
{
    auto& element = obtain(provider);
    element.ensureBuilt();
    element.scheduleReleaseCheck();
    return provider.notifierOf(element);
}

template <typename S>
Subscription Container::listen(const ProviderOf<S>& provider, std::type_identity_t<Listener<S>> listener, bool fireImmediately)
{
    return subscribe<S>(provider, std::move(listener), {}, fireImmediately);
}

template <typename S>
Subscription Container::subscribe(const ProviderOf<S>& provider, Listener<S> listener, std::function<void()> ended,
                                  bool fireImmediately)
{
    auto& element = static_cast<detail::StateElement<S>&>(obtain(provider));
    element.ensureBuilt();
    const auto link = element.link();
    const std::uint64_t id = element.addListener(listener, std::move(ended));
    Subscription subscription(link, id);
    if (fireImmediately && element.currentState()) {
        const S current = *element.currentState();
        listener(std::nullopt, current);
    }
    return subscription;
}

namespace detail {

// The coroutine a future() suspended, until its wait ends.
struct WaitBase {
    std::coroutine_handle<> handle;
};

// A future() waiting for an async provider to leave loading. Owned by the
// waiting coroutine's frame; everything else holds it weakly.
template <typename T>
struct FutureWait : WaitBase {
    std::optional<AsyncValue<T>> result;
    Subscription subscription;
};

// Holds a plain pointer: GCC 12 may destroy a co_await temporary twice when
// the coroutine later throws, so the temporary must be trivially destructible.
template <typename T>
struct FutureAwaiter {
    FutureWait<T>* wait;
    bool await_ready() const noexcept { return wait->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wait->handle = handle; }
    AsyncValue<T> await_resume() const { return *wait->result; }
};

template <typename T>
QCoro::Task<T> awaitFuture(std::shared_ptr<FutureWait<T>> wait)
{
    const AsyncValue<T> result = co_await FutureAwaiter<T>{wait.get()};
    result.rethrowError();
    co_return result.value();
}

// Resumes the wait's coroutine on a later turn of the event loop
// (async::later: at exit at the latest), if it still waits then.
void resumeLater(std::weak_ptr<WaitBase> wait);

// The failure a future() ends with when its provider is disposed first.
std::exception_ptr disposedWhileWaited(const QString& providerName);

} // namespace detail

template <typename T>
QCoro::Task<T> Container::future(const ProviderOf<AsyncValue<T>>& provider)
{
    auto wait = std::make_shared<detail::FutureWait<T>>();
    const AsyncValue<T> now = read(provider);
    if (!now.isLoading()) {
        wait->result = now;
    } else {
        std::weak_ptr<detail::FutureWait<T>> weak = wait;
        const QString name = provider.name();
        wait->subscription = subscribe<AsyncValue<T>>(
            provider,
            [weak](const std::optional<AsyncValue<T>>&, const AsyncValue<T>& next) {
                auto w = weak.lock();
                if (!w || w->result || next.isLoading()) {
                    return;
                }
                w->result = next;
                w->subscription.close();
                detail::resumeLater(weak);
            },
            [weak, name] {
                auto w = weak.lock();
                if (!w || w->result) {
                    return;
                }
                w->result = AsyncValue<T>::error(detail::disposedWhileWaited(name));
                detail::resumeLater(weak);
            },
            false);
    }
    return detail::awaitFuture<T>(std::move(wait));
}

template <typename S>
S Ref::watch(const ProviderOf<S>& provider) const
{
    auto& me = self();
    auto& element = static_cast<detail::StateElement<S>&>(me.container().obtain(provider));
    // Built before the edge is added, so its first state is not taken for a change.
    element.ensureBuilt();
    element.addDependent(me);
    return element.state();
}

template <typename S>
S Ref::read(const ProviderOf<S>& provider) const
{
    return self().container().read(provider);
}

template <typename N>
N& Ref::notifier(const NotifierProviderBase<N>& provider) const
{
    return self().container().notifier(provider);
}

template <typename T>
QCoro::Task<T> Ref::future(const ProviderOf<AsyncValue<T>>& provider) const
{
    return self().container().future(provider);
}

template <typename S>
void Ref::listen(const ProviderOf<S>& provider, std::type_identity_t<Listener<S>> listener, bool fireImmediately) const
{
    auto& me = self();
    me.keep(me.container().listen(provider, std::move(listener), fireImmediately));
}

} // namespace qm::state
