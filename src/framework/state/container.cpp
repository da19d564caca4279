/*
 * Runs the life cycle of provider instances: elements are created on demand, built, invalidated,
 * released once unused and finally disposed. A read passes through obtain(), which finds or
 * creates the element, and then ensureBuilt(), during which Ref::watch() records edges in both
 * directions. A change travels back along those edges through notifyDependents() and invalidate(),
 * and dropBuild() removes them before the next build. Handles and queued calls reach an element
 * through its shared Link, whose pointer is nulled on disposal, so late callers find null rather
 * than a destroyed object. Because builds and hooks can call back into the container, the loops
 * that run them walk copied or moved-out lists.
 */
#include "framework/state/container.h"

#include "framework/state/providers.h"

#include "framework/async/later.h"

#include <QMetaObject>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace qm::state {

QString describeException(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined, so null is answered before the try.
    if (!error) {
        return QStringLiteral("unknown error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

ProviderError::ProviderError(const QString& providerName, const QString& message, std::exception_ptr cause)
    : std::runtime_error(message.toStdString()), providerName_(providerName), message_(message),
      cause_(std::move(cause))
{
}

ProviderBase::ProviderBase(QString name, Dispose dispose) : name_(std::move(name)), dispose_(dispose) {}

ProviderBase::~ProviderBase() = default;

// ---- Subscription ----

Subscription::Subscription(std::shared_ptr<detail::Link> link, std::uint64_t id) : link_(std::move(link)), id_(id) {}

Subscription::~Subscription()
{
    close();
}

Subscription::Subscription(Subscription&& other) noexcept : link_(std::move(other.link_)), id_(other.id_)
{
    // The id stays behind in the source, but with an empty link its destructor closes nothing, so
    // the listener is removed once, by the new owner.
    other.link_.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // The listener held so far ends before the new one is taken over; otherwise its id would
        // be lost and it could not be removed.
        close();
        link_ = std::move(other.link_);
        id_ = other.id_;
        other.link_.reset();
    }
    return *this;
}

void Subscription::close()
{
    // The link leaves the member before removeListener() runs, so a second or nested close() finds
    // it empty and does nothing.
    auto link = std::move(link_);
    link_.reset();
    if (link && link->element) {
        link->element->removeListener(id_);
    }
}

bool Subscription::active() const
{
    return link_ && link_->element != nullptr;
}

// ---- Ref ----

detail::ElementBase& Ref::self() const
{
    if (!mounted()) {
        throw ProviderError(QStringLiteral("Ref"), QStringLiteral("Ref used after its provider was disposed"));
    }
    return *link_->element;
}

Container* Ref::container() const
{
    return mounted() ? &link_->element->container() : nullptr;
}

void Ref::onDispose(std::function<void()> hook) const
{
    if (mounted()) {
        link_->element->addHook(std::move(hook));
    }
}

void Ref::invalidate(const ProviderBase& provider) const
{
    if (mounted()) {
        link_->element->container().invalidate(provider);
    }
}

void Ref::invalidate(const FamilyBase& family) const
{
    if (mounted()) {
        link_->element->container().invalidate(family);
    }
}

void Ref::invalidateSelf() const
{
    if (mounted()) {
        link_->element->invalidate();
    }
}

// ---- Container ----

Container::Container(std::vector<Override> overrides) : context_(std::make_unique<QObject>())
{
    for (auto& o : overrides) {
        // An entry lacking either side is skipped; when two entries name the same target, the
        // later one wins.
        if (o.target && o.replacement) {
            overrides_[o.target] = std::move(o.replacement);
        }
    }
}

Container::~Container()
{
    // Set before anything is torn down: from here obtain() throws and invalidate() returns, so a
    // hook cannot create or rebuild elements while the list below is walked.
    disposing_ = true;
    // Queued release checks and resumptions tied to this container end here.
    context_.reset();
    std::vector<detail::ElementBase*> order;
    order.reserve(elements_.size());
    for (auto& [provider, element] : elements_) {
        order.push_back(element.get());
    }
    std::sort(order.begin(), order.end(),
              [](const detail::ElementBase* a, const detail::ElementBase* b) { return a->order() > b->order(); });
    // All elements are disposed before any is destroyed, because dispose() still follows raw
    // pointers to its neighbours in the graph.
    for (auto* element : order) {
        element->dispose();
    }
    elements_.clear();
}

detail::ElementBase& Container::obtain(const ProviderBase& provider)
{
    if (disposing_) {
        throw ProviderError(provider.name(),
                            QStringLiteral("%1 read from a container being disposed").arg(provider.name()));
    }
    auto it = elements_.find(&provider);
    if (it != elements_.end()) {
        return *it->second;
    }
    const ProviderBase* maker = &provider;
    if (auto o = overrides_.find(&provider); o != overrides_.end()) {
        maker = o->second.get();
    }
    // The replacement makes the element, but it is tied to and stored under the requested
    // provider. Name, family and autoDispose are therefore those of the overridden provider, and
    // later reads find it by the original address.
    auto element = maker->createElement(*this, provider);
    auto& result = *element;
    elements_.emplace(&provider, std::move(element));
    return result;
}

void Container::release(detail::ElementBase& element)
{
    auto it = elements_.find(&element.provider());
    if (it == elements_.end() || it->second.get() != &element) {
        return;
    }
    // Taken out of the map before disposal, so an onDispose hook that reads this provider through
    // the container gets a fresh element instead of the dying one.
    std::unique_ptr<detail::ElementBase> owned = std::move(it->second);
    elements_.erase(it);
    owned->dispose();
}

void Container::invalidate(const ProviderBase& provider)
{
    if (disposing_) {
        return;
    }
    if (auto it = elements_.find(&provider); it != elements_.end()) {
        it->second->invalidate();
    }
}

void Container::invalidate(const FamilyBase& family)
{
    if (disposing_) {
        return;
    }
    // Rebuilding one member may add elements to the map or remove them, which would break a direct
    // walk. Weak links are collected first, and a member gone by its turn is skipped.
    std::vector<std::weak_ptr<detail::Link>> members;
    for (auto& [provider, element] : elements_) {
        if (provider->family() == &family) {
            members.push_back(element->link());
        }
    }
    for (auto& weak : members) {
        if (auto link = weak.lock(); link && link->element) {
            link->element->invalidate();
        }
    }
}

bool Container::contains(const ProviderBase& provider) const
{
    return elements_.find(&provider) != elements_.end();
}

namespace detail {

void resumeLater(std::weak_ptr<WaitBase> wait)
{
    async::later([wait = std::move(wait)] {
        const auto w = wait.lock();
        if (!w || !w->handle) {
            return;
        }
        // The handle is cleared before resuming, so a second queued call finds none and the
        // coroutine is resumed at most once. The local w keeps the wait alive while the frame runs
        // on.
        const std::coroutine_handle<> handle = std::exchange(w->handle, {});
        handle.resume();
    });
}

std::exception_ptr disposedWhileWaited(const QString& providerName)
{
    return std::make_exception_ptr(
        ProviderError(providerName, QStringLiteral("%1 was disposed").arg(providerName)));
}

// Needs a non-null error. A ProviderError passes through unchanged, so a failure deep in a chain
// of watches keeps naming the provider where it began. Anything else is wrapped with the original
// as cause: for provider "board", "timeout" becomes "board failed: timeout", while "board missing"
// already holds the name and stays as it is.
std::exception_ptr wrapBuildFailure(const QString& providerName, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ProviderError&) {
        return error;
    } catch (...) {
    }
    const QString text = describeException(error);
    const QString message = text.contains(providerName) ? text : QStringLiteral("%1 failed: %2").arg(providerName, text);
    return std::make_exception_ptr(ProviderError(providerName, message, error));
}

// ---- ElementBase ----

ElementBase::ElementBase(Container& container, const ProviderBase& target)
    : container_(&container), provider_(&target), link_(std::make_shared<Link>(Link{this})),
      order_(container.nextOrder_++)
{
}

ElementBase::~ElementBase()
{
    link_->element = nullptr;
}

void ElementBase::ensureBuilt()
{
    if (disposed_) {
        throw ProviderError(name(), QStringLiteral("%1 was disposed").arg(name()));
    }
    if (built_) {
        return;
    }
    // Reached again while still building: if A watches B and B watches A, A's build starts B's,
    // which asks for A here and gets the error instead of endless recursion.
    if (building_) {
        throw ProviderError(name(), QStringLiteral("circular dependency: %1 depends on itself").arg(name()));
    }
    building_ = true;
    invalidatedWhileBuilding_ = false;
    // If this threw, building_ would stay true and every later read would report a circular
    // dependency.
    performBuild();
    building_ = false;
    built_ = true;
    if (invalidatedWhileBuilding_) {
        // Asked to rebuild during its own build: done on the next read, so a
        // build that always invalidates itself cannot loop.
        invalidatedWhileBuilding_ = false;
        dropBuild();
        built_ = false;
    }
    // Runs with building_ already false, so a state set by a listener during this notice is told
    // directly and not held back again.
    afterBuild();
}

void ElementBase::invalidate()
{
    if (disposed_ || container_->disposing_) {
        return;
    }
    if (building_) {
        invalidatedWhileBuilding_ = true;
        return;
    }
    // Nothing has been set up since the last drop, and the next read builds anyway.
    if (!built_) {
        return;
    }
    dropBuild();
    built_ = false;
    if (observed()) {
        ensureBuilt();
    }
}

void ElementBase::addDependent(ElementBase& dependent)
{
    if (&dependent == this) {
        return;
    }
    // Both sides are recorded so that either element can unlink itself. They are sets, so watching
    // the same provider twice in one build leaves one edge.
    dependents_.insert(&dependent);
    dependent.dependencies_.insert(this);
}

void ElementBase::addHook(std::function<void()> hook)
{
    if (hook) {
        hooks_.push_back(std::move(hook));
    }
}

void ElementBase::keep(Subscription subscription)
{
    subscriptions_.push_back(std::move(subscription));
}

bool ElementBase::observed() const
{
    return hasListeners() || !dependents_.empty();
}

void ElementBase::scheduleReleaseCheck()
{
    if (!provider_->isAutoDispose() || disposed_ || container_->disposing_ || releaseQueued_ || observed()) {
        return;
    }
    // One queued check is enough however many reads or removals happen in this turn; it looks at
    // observed() afresh when it runs.
    releaseQueued_ = true;
    std::weak_ptr<Link> weak = link_;
    Container* container = container_;
    QMetaObject::invokeMethod(
        container_->context(),
        [weak, container] {
            auto link = weak.lock();
            if (!link || !link->element) {
                return;
            }
            ElementBase* element = link->element;
            element->releaseQueued_ = false;
            if (!element->observed()) {
                // This destroys the element, so nothing may touch it afterwards. The raw container
                // pointer holds because the call's context object dies with the container.
                container->release(*element);
            }
        },
        Qt::QueuedConnection);
}

void ElementBase::dispose()
{
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // Cleared before the hooks run, so inside them mounted() is false and a Ref can no longer
    // register hooks or watches on this element.
    link_->element = nullptr;
    dropBuild();
    // Dependents are only unlinked here, not rebuilt; without this they would keep a pointer to a
    // destroyed element.
    for (auto* dependent : dependents_) {
        dependent->dependencies_.erase(this);
    }
    dependents_.clear();
    // Waits on this element end now; they resume on a later turn.
    endListeners();
}

void ElementBase::notifyDependents()
{
    if (dependents_.empty()) {
        return;
    }
    // Invalidating a dependent drops its edges and so erases it from dependents_, and a rebuild
    // may insert it again. The copy keeps the walk valid, and its weak links skip elements
    // disposed meanwhile.
    std::vector<std::weak_ptr<Link>> dependents;
    dependents.reserve(dependents_.size());
    for (auto* dependent : dependents_) {
        dependents.push_back(dependent->link_);
    }
    for (auto& weak : dependents) {
        if (auto link = weak.lock(); link && link->element) {
            link->element->invalidate();
        }
    }
}

void ElementBase::dropBuild()
{
    teardownBuild();
    // Moved out first, so a hook that registers another does not grow the list being walked. Hooks
    // run in the order they were added, and one that throws is logged without stopping the rest.
    auto hooks = std::move(hooks_);
    hooks_.clear();
    for (auto& hook : hooks) {
        try {
            hook();
        } catch (const std::exception& e) {
            qWarning("onDispose hook of %s threw: %s", qPrintable(name()), e.what());
        } catch (...) {
            qWarning("onDispose hook of %s threw", qPrintable(name()));
        }
    }
    auto subscriptions = std::move(subscriptions_);
    subscriptions_.clear();
    subscriptions.clear();
    auto dependencies = std::move(dependencies_);
    dependencies_.clear();
    for (auto* dependency : dependencies) {
        dependency->dependents_.erase(this);
        // The check is queued, not done here, so an autoDispose dependency that the coming rebuild
        // watches again survives with its state.
        dependency->scheduleReleaseCheck();
    }
}

} // namespace detail

} // namespace qm::state
