#pragma once

// Provider kinds, notifier bases, families and overrides.
//
// Declare providers once, at namespace scope: `extern const` in the header and
// defined in its source file, so that the library makes each one once at load
// rather than once per source file that includes the header:
//
//   const Provider<ApiClient*> apiClientProvider{
//       "apiClientProvider", mustOverride<ApiClient*>("apiClientProvider")};
//   const FutureProvider<QList<Board>> boardsProvider{"boardsProvider", &fetchBoards};
//       // QCoro::Task<QList<Board>> fetchBoards(Ref ref);  (a free coroutine, Ref by value)
//   const NotifierProvider<ThemeModeNotifier> themeModeProvider{"themeModeProvider"};
//   const AsyncNotifierProviderFamily<BoardDetailNotifier, QString> boardDetailProvider{
//       "boardDetailProvider"};
//       // BoardDetailNotifier(const QString& boardId); boardDetailProvider(boardId) is the member.
//
// Another source file's static initialiser may take a provider's address but
// must not copy or read it: the order of initialisation across files is not
// fixed.
//
// See container.h for lifetimes and the coroutine guard pattern.

#include "framework/state/container.h"

#include <QHash>
#include <QVariant>

#include <concepts>
#include <type_traits>

namespace qm::state {

// A build for a provider that has no value of its own and must be given one
// by an override when the container is made; reading it unoverridden fails with
// "<name> must be overridden at start-up".
template <typename T>
std::function<T(Ref&)> mustOverride(const QString& name)
{
    return [name](Ref&) -> T {
        throw std::logic_error((name + QStringLiteral(" must be overridden at start-up")).toStdString());
    };
}

template <typename T>
class Notifier;
template <typename T>
class AsyncNotifier;

namespace detail {

// Wraps a failure of a sync build into a ProviderError naming the provider.
std::exception_ptr wrapBuildFailure(const QString& providerName, std::exception_ptr error);

// ---- sync provider ----
template <typename T>
class ProviderElement final : public StateElement<T> {
public:
    ProviderElement(Container& c, const ProviderBase& target, std::function<T(Ref&)> build)
        : StateElement<T>(c, target), build_(std::move(build))
    {
    }

protected:
    void performBuild() override
    {
        Ref ref = this->makeRef();
        try {
            this->setState(build_(ref));
        } catch (...) {
            this->setError(wrapBuildFailure(this->name(), std::current_exception()));
        }
    }
    bool skipsEqual(const T& a, const T& b) const override
    {
        if constexpr (std::equality_comparable<T>) {
            return a == b;
        } else {
            return false;
        }
    }

private:
    std::function<T(Ref&)> build_;
};

// ---- async machinery shared by FutureProvider and AsyncNotifierProvider ----
template <typename T>
class AsyncElement : public StateElement<AsyncValue<T>> {
public:
    using StateElement<AsyncValue<T>>::StateElement;

    // The end of the fetch numbered `generation`; ignored when a newer fetch
    // started or the build was dropped.
    void complete(std::uint64_t generation, AsyncValue<T> result)
    {
        if (generation != generation_) {
            return;
        }
        this->setState(std::move(result));
    }

protected:
    // Shows that a fetch runs: the previous value stays (reloading) if any.
    void beginLoading()
    {
        const auto& current = this->currentState();
        this->setState(current ? current->asReloading() : AsyncValue<T>::loading());
    }
    // Follows `task`; `keepAlive` (the notifier) lives until it ends.
    void follow(QCoro::Task<T> task, std::shared_ptr<void> keepAlive);
    void teardownBuild() override { ++generation_; }
    std::uint64_t generation() const { return generation_; }

private:
    std::uint64_t generation_ = 0;
};

template <typename T>
QCoro::Task<void> followFetch(std::shared_ptr<Link> link, std::uint64_t generation, QCoro::Task<T> task,
                              std::shared_ptr<void> keepAlive)
{
    std::optional<AsyncValue<T>> result;
    try {
        result.emplace(AsyncValue<T>::data(co_await task));
    } catch (...) {
        result.emplace(AsyncValue<T>::error(std::current_exception()));
    }
    if (link->element) {
        static_cast<AsyncElement<T>*>(link->element)->complete(generation, std::move(*result));
    }
    keepAlive.reset();
}

template <typename T>
void AsyncElement<T>::follow(QCoro::Task<T> task, std::shared_ptr<void> keepAlive)
{
    followFetch<T>(this->link(), ++generation_, std::move(task), std::move(keepAlive));
}

template <typename T>
class FutureElement final : public AsyncElement<T> {
public:
    FutureElement(Container& c, const ProviderBase& target, std::function<QCoro::Task<T>(Ref)> build)
        : AsyncElement<T>(c, target), build_(std::move(build))
    {
    }

protected:
    void performBuild() override
    {
        this->beginLoading();
        try {
            this->follow(build_(this->makeRef()), nullptr);
        } catch (...) {
            this->complete(this->generation(), AsyncValue<T>::error(std::current_exception()));
        }
    }

private:
    std::function<QCoro::Task<T>(Ref)> build_;
};

// ---- notifiers ----
class NotifierCore {
public:
    virtual ~NotifierCore() = default;

    Ref& ref() { return ref_; }
    Guard guard() const { return ref_.guard(); }
    bool mounted() const { return ref_.mounted(); }

private:
    template <typename N>
    friend class NotifierElement;
    template <typename N>
    friend class AsyncNotifierElement;
    Ref ref_;
};

template <typename N>
class NotifierElement final : public StateElement<typename N::StateType> {
public:
    using T = typename N::StateType;
    NotifierElement(Container& c, const ProviderBase& target, std::function<std::unique_ptr<N>()> factory)
        : StateElement<T>(c, target), factory_(std::move(factory))
    {
    }
    ~NotifierElement() override
    {
        if (notifier_) {
            notifier_->element_ = nullptr;
        }
    }
    N& notifier() { return *notifier_; }

protected:
    void performBuild() override
    {
        try {
            if (!notifier_) {
                notifier_ = factory_();
                static_cast<NotifierCore&>(*notifier_).ref_ = this->makeRef();
                static_cast<Notifier<T>&>(*notifier_).element_ = this;
            }
            this->setState(notifier_->build());
        } catch (...) {
            this->setError(wrapBuildFailure(this->name(), std::current_exception()));
        }
    }

private:
    std::function<std::unique_ptr<N>()> factory_;
    std::unique_ptr<N> notifier_;
};

template <typename N>
class AsyncNotifierElement final : public AsyncElement<typename N::ValueType> {
public:
    using T = typename N::ValueType;
    AsyncNotifierElement(Container& c, const ProviderBase& target, std::function<std::unique_ptr<N>()> factory)
        : AsyncElement<T>(c, target), factory_(std::move(factory))
    {
    }
    ~AsyncNotifierElement() override
    {
        if (notifier_) {
            static_cast<AsyncNotifier<T>&>(*notifier_).element_ = nullptr;
        }
    }
    N& notifier() { return *notifier_; }

protected:
    void performBuild() override
    {
        try {
            if (!notifier_) {
                notifier_ = std::shared_ptr<N>(factory_());
                static_cast<NotifierCore&>(*notifier_).ref_ = this->makeRef();
                static_cast<AsyncNotifier<T>&>(*notifier_).element_ = this;
            }
        } catch (...) {
            this->beginLoading();
            this->complete(this->generation(), AsyncValue<T>::error(std::current_exception()));
            return;
        }
        this->beginLoading();
        try {
            this->follow(notifier_->build(), notifier_);
        } catch (...) {
            this->complete(this->generation(), AsyncValue<T>::error(std::current_exception()));
        }
    }

private:
    std::function<std::unique_ptr<N>()> factory_;
    std::shared_ptr<N> notifier_;
};

template <typename Key>
struct KeyHash {
    std::size_t operator()(const Key& key) const { return static_cast<std::size_t>(qHash(key)); }
};

template <typename Key>
QString keyText(const Key& key)
{
    if constexpr (std::is_convertible_v<Key, QString>) {
        return QString(key);
    } else if constexpr (std::is_arithmetic_v<Key>) {
        return QString::number(key);
    } else {
        return QVariant::fromValue(key).toString();
    }
}

} // namespace detail

// Base of a notifier whose state is a T. Subclasses implement `T build()`
// and operations that call setState. The notifier gets its family key, if
// any, through its constructor.
template <typename T>
class Notifier : public detail::NotifierCore {
public:
    using StateType = T;

    virtual T build() = 0;

    // The current state; throws ProviderError before the first build ends or
    // after disposal.
    const T& state() const
    {
        if (!element_ || !element_->currentState()) {
            throw ProviderError(QStringLiteral("Notifier"), QStringLiteral("state read before build or after dispose"));
        }
        return *element_->currentState();
    }
    // Replaces the state and notifies; does nothing after disposal.
    void setState(T next)
    {
        if (element_) {
            element_->setState(std::move(next));
        }
    }

private:
    template <typename N>
    friend class detail::NotifierElement;
    detail::StateElement<T>* element_ = nullptr;
};

// Base of a notifier whose state is an AsyncValue<T>: `QCoro::Task<T> build()`
// fetches; operations call setState / setValue.
template <typename T>
class AsyncNotifier : public detail::NotifierCore {
public:
    using StateType = AsyncValue<T>;
    using ValueType = T;

    virtual QCoro::Task<T> build() = 0;

    // The current state (loading until the first build ends); after disposal
    // the last state seen.
    const AsyncValue<T>& state() const
    {
        if (element_ && element_->currentState()) {
            last_ = *element_->currentState();
        }
        return last_;
    }
    // Replaces the state and notifies; does nothing after disposal.
    void setState(AsyncValue<T> next)
    {
        if (element_) {
            element_->setState(std::move(next));
        }
    }
    void setValue(T value) { setState(AsyncValue<T>::data(std::move(value))); }

private:
    template <typename N>
    friend class detail::AsyncNotifierElement;
    detail::AsyncElement<T>* element_ = nullptr;
    mutable AsyncValue<T> last_ = AsyncValue<T>::loading();
};

// ---- provider kinds ----

// A value computed by a sync build `T(Ref&)`. Listeners are not told when a
// rebuild gives a value equal to the old one (where T has ==).
template <typename T>
class Provider final : public ProviderOf<T> {
public:
    using Build = std::function<T(Ref&)>;
    Provider(QString name, Build build, Dispose dispose = keepAlive)
        : ProviderOf<T>(std::move(name), dispose), build_(std::move(build))
    {
    }
    std::unique_ptr<detail::ElementBase> createElement(Container& c, const ProviderBase& target) const override
    {
        return std::make_unique<detail::ProviderElement<T>>(c, target, build_);
    }

private:
    Build build_;
};

// A value fetched by a coroutine `QCoro::Task<T>(Ref)`; state AsyncValue<T>.
template <typename T>
class FutureProvider final : public ProviderOf<AsyncValue<T>> {
public:
    using Build = std::function<QCoro::Task<T>(Ref)>;
    FutureProvider(QString name, Build build, Dispose dispose = keepAlive)
        : ProviderOf<AsyncValue<T>>(std::move(name), dispose), build_(std::move(build))
    {
    }
    std::unique_ptr<detail::ElementBase> createElement(Container& c, const ProviderBase& target) const override
    {
        return std::make_unique<detail::FutureElement<T>>(c, target, build_);
    }

private:
    Build build_;
};

// State held by a notifier N : Notifier<T>. N is made by `factory`
// (default: N's default constructor) on first read.
template <typename N>
class NotifierProvider final : public NotifierProviderBase<N> {
public:
    using Factory = std::function<std::unique_ptr<N>()>;
    explicit NotifierProvider(QString name, Dispose dispose = keepAlive)
        : NotifierProvider(std::move(name), [] { return std::make_unique<N>(); }, dispose)
    {
    }
    NotifierProvider(QString name, Factory factory, Dispose dispose = keepAlive)
        : NotifierProviderBase<N>(std::move(name), dispose), factory_(std::move(factory))
    {
    }
    std::unique_ptr<detail::ElementBase> createElement(Container& c, const ProviderBase& target) const override
    {
        return std::make_unique<detail::NotifierElement<N>>(c, target, factory_);
    }
    N& notifierOf(detail::ElementBase& element) const override
    {
        return static_cast<detail::NotifierElement<N>&>(element).notifier();
    }

private:
    Factory factory_;
};

// State AsyncValue<T> held by a notifier N : AsyncNotifier<T>.
template <typename N>
class AsyncNotifierProvider final : public NotifierProviderBase<N> {
public:
    using Factory = std::function<std::unique_ptr<N>()>;
    explicit AsyncNotifierProvider(QString name, Dispose dispose = keepAlive)
        : AsyncNotifierProvider(std::move(name), [] { return std::make_unique<N>(); }, dispose)
    {
    }
    AsyncNotifierProvider(QString name, Factory factory, Dispose dispose = keepAlive)
        : NotifierProviderBase<N>(std::move(name), dispose), factory_(std::move(factory))
    {
    }
    std::unique_ptr<detail::ElementBase> createElement(Container& c, const ProviderBase& target) const override
    {
        return std::make_unique<detail::AsyncNotifierElement<N>>(c, target, factory_);
    }
    N& notifierOf(detail::ElementBase& element) const override
    {
        return static_cast<detail::AsyncNotifierElement<N>&>(element).notifier();
    }

private:
    Factory factory_;
};

// ---- families ----

// A set of providers of one kind keyed by a value; family(key) is the member
// for that key, made on first use and kept for the life of the family (its
// state lives in containers like any provider's). Members are named
// "<family name>(<key>)". Key needs == and qHash.
class FamilyBase {
public:
    explicit FamilyBase(QString name) : name_(std::move(name)) {}
    virtual ~FamilyBase() = default;
    FamilyBase(const FamilyBase&) = delete;
    FamilyBase& operator=(const FamilyBase&) = delete;
    const QString& name() const { return name_; }

protected:
    void adopt(ProviderBase& member) const { member.family_ = this; }

private:
    QString name_;
};

template <typename Member, typename Key>
class Family : public FamilyBase {
public:
    Family(QString name, Dispose dispose) : FamilyBase(std::move(name)), dispose_(dispose) {}

    const Member& operator()(const Key& key) const
    {
        auto it = members_.find(key);
        if (it == members_.end()) {
            auto member = make(key, name() + QLatin1Char('(') + detail::keyText(key) + QLatin1Char(')'));
            adopt(*member);
            it = members_.emplace(key, std::move(member)).first;
        }
        return *it->second;
    }

protected:
    virtual std::unique_ptr<Member> make(const Key& key, QString memberName) const = 0;
    Dispose dispose() const { return dispose_; }

private:
    Dispose dispose_;
    mutable std::unordered_map<Key, std::unique_ptr<Member>, detail::KeyHash<Key>> members_;
};

// Members are Provider<T> with build `T(Ref&, const Key&)`.
template <typename T, typename Key>
class ProviderFamily final : public Family<Provider<T>, Key> {
public:
    using Build = std::function<T(Ref&, const Key&)>;
    ProviderFamily(QString name, Build build, Dispose dispose = keepAlive)
        : Family<Provider<T>, Key>(std::move(name), dispose), build_(std::move(build))
    {
    }

protected:
    std::unique_ptr<Provider<T>> make(const Key& key, QString memberName) const override
    {
        auto build = build_;
        return std::make_unique<Provider<T>>(
            std::move(memberName), [build, key](Ref& ref) { return build(ref, key); }, this->dispose());
    }

private:
    Build build_;
};

// Members are FutureProvider<T> with build `QCoro::Task<T>(Ref, Key)`.
template <typename T, typename Key>
class FutureProviderFamily final : public Family<FutureProvider<T>, Key> {
public:
    using Build = std::function<QCoro::Task<T>(Ref, Key)>;
    FutureProviderFamily(QString name, Build build, Dispose dispose = keepAlive)
        : Family<FutureProvider<T>, Key>(std::move(name), dispose), build_(std::move(build))
    {
    }

protected:
    std::unique_ptr<FutureProvider<T>> make(const Key& key, QString memberName) const override
    {
        auto build = build_;
        return std::make_unique<FutureProvider<T>>(
            std::move(memberName), [build, key](Ref ref) { return build(std::move(ref), key); }, this->dispose());
    }

private:
    Build build_;
};

// Members are NotifierProvider<N>; N is made as N(key).
template <typename N, typename Key>
class NotifierProviderFamily final : public Family<NotifierProvider<N>, Key> {
public:
    explicit NotifierProviderFamily(QString name, Dispose dispose = keepAlive)
        : Family<NotifierProvider<N>, Key>(std::move(name), dispose)
    {
    }

protected:
    std::unique_ptr<NotifierProvider<N>> make(const Key& key, QString memberName) const override
    {
        return std::make_unique<NotifierProvider<N>>(
            std::move(memberName), [key] { return std::make_unique<N>(key); }, this->dispose());
    }
};

// Members are AsyncNotifierProvider<N>; N is made as N(key).
template <typename N, typename Key>
class AsyncNotifierProviderFamily final : public Family<AsyncNotifierProvider<N>, Key> {
public:
    explicit AsyncNotifierProviderFamily(QString name, Dispose dispose = keepAlive)
        : Family<AsyncNotifierProvider<N>, Key>(std::move(name), dispose)
    {
    }

protected:
    std::unique_ptr<AsyncNotifierProvider<N>> make(const Key& key, QString memberName) const override
    {
        return std::make_unique<AsyncNotifierProvider<N>>(
            std::move(memberName), [key] { return std::make_unique<N>(key); }, this->dispose());
    }
};

// ---- overrides ----

// The provider holds `value` in this container.
template <typename T>
Override overrideWithValue(const Provider<T>& provider, T value)
{
    return Override{&provider, std::make_shared<Provider<T>>(
                                   provider.name(), [value](Ref&) { return value; }, keepAlive)};
}

// The future provider holds data(value) in this container.
template <typename T>
Override overrideWithValue(const FutureProvider<T>& provider, T value)
{
    return Override{&provider, std::make_shared<Provider<AsyncValue<T>>>(
                                   provider.name(), [value](Ref&) { return AsyncValue<T>::data(value); },
                                   keepAlive)};
}

// The provider is built by `build` in this container.
template <typename T>
Override overrideWith(const Provider<T>& provider, typename Provider<T>::Build build)
{
    return Override{&provider, std::make_shared<Provider<T>>(provider.name(), std::move(build),
                                                             provider.isAutoDispose() ? autoDispose : keepAlive)};
}

template <typename T>
Override overrideWith(const FutureProvider<T>& provider, typename FutureProvider<T>::Build build)
{
    return Override{&provider, std::make_shared<FutureProvider<T>>(
                                   provider.name(), std::move(build),
                                   provider.isAutoDispose() ? autoDispose : keepAlive)};
}

// The notifier is made by `factory` (e.g. a subclass of N) in this container.
template <typename N>
Override overrideWith(const NotifierProvider<N>& provider, typename NotifierProvider<N>::Factory factory)
{
    return Override{&provider, std::make_shared<NotifierProvider<N>>(
                                   provider.name(), std::move(factory),
                                   provider.isAutoDispose() ? autoDispose : keepAlive)};
}

template <typename N>
Override overrideWith(const AsyncNotifierProvider<N>& provider, typename AsyncNotifierProvider<N>::Factory factory)
{
    return Override{&provider, std::make_shared<AsyncNotifierProvider<N>>(
                                   provider.name(), std::move(factory),
                                   provider.isAutoDispose() ? autoDispose : keepAlive)};
}

} // namespace qm::state
