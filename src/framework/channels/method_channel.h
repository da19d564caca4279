#pragma once

// Named asynchronous message channels between the application code and the
// platform plugins. A plugin registers a handler for its channel name in the
// process-wide ChannelRegistry; the application calls it through a
// MethodChannel. A call that nobody answers (no handler, or the handler throws
// MethodNotImplemented) fails with MissingPluginException, which callers turn
// into their fallback. Each call comes in two forms: invokeMethod throws the
// failure, call hands it back as a Result (a plugin that is missing or refuses
// is an everyday answer on this desktop, and throwing it would page in the
// unwinding tables of every frame it passes).

#include "framework/channels/platform_exception.h"

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <variant>

namespace qm::channels {

// "MissingPluginException(No implementation found for method M on channel C)"
class MissingPluginException : public std::runtime_error {
public:
    MissingPluginException(const QString& channel, const QString& method);
    const QString& channel() const { return channel_; }
    const QString& method() const { return method_; }
    QString text() const { return QString::fromStdString(what()); }

private:
    QString channel_;
    QString method_;
};

// Thrown by a handler for a method it does not implement.
class MethodNotImplemented : public std::exception {
public:
    const char* what() const noexcept override { return "method not implemented"; }
};

// A call's outcome without an exception: its value, or the failure its
// throwing form throws (a plugin's refusal, or nobody to answer).
template <class T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(PlatformException refusal) : state_(std::in_place_index<1>, std::move(refusal)) {}
    Result(MissingPluginException missing) : state_(std::in_place_index<2>, std::move(missing)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    // The failure; null when ok().
    const std::exception* failure() const
    {
        if (const auto* refusal = std::get_if<1>(&state_))
            return refusal;
        return std::get_if<2>(&state_);
    }
    const PlatformException* refusal() const { return std::get_if<1>(&state_); }
    bool missing() const { return state_.index() == 2; }
    // Only when not ok(): the same failure, for an outcome of another type.
    template <class U>
    Result<U> failed() const
    {
        if (const auto* refusal = std::get_if<1>(&state_))
            return Result<U>(*refusal);
        return Result<U>(std::get<2>(state_));
    }
    // The value; the failure is thrown.
    T take() &&
    {
        if (const auto* refusal = std::get_if<1>(&state_))
            throw *refusal;
        if (const auto* missing = std::get_if<2>(&state_))
            throw *missing;
        return std::get<0>(std::move(state_));
    }

private:
    std::variant<T, PlatformException, MissingPluginException> state_;
};

// A plugin's answer.
using MethodResult = Result<QVariant>;
// A step that answers nothing but may fail.
using Status = Result<std::monostate>;

// An asynchronous handler: (method, args) -> answer. The registry keeps a copy
// of the handler alive while its task runs.
using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant args)>;
// The same, answering its failures as a value instead of throwing them.
using ResultHandler = std::function<QCoro::Task<MethodResult>(QString method, QVariant args)>;
// A handler that answers at once.
using SyncMethodHandler = std::function<QVariant(const QString& method, const QVariant& args)>;

// Process-wide: which handler answers which channel. User-interface thread only.
class ChannelRegistry {
public:
    static ChannelRegistry& instance();

    // Replaces the channel's handler; an empty handler removes it.
    void setHandler(const QString& channel, MethodHandler handler);
    void setResultHandler(const QString& channel, ResultHandler handler);
    void setSyncHandler(const QString& channel, SyncMethodHandler handler);
    void removeHandler(const QString& channel);
    bool hasHandler(const QString& channel) const;

    // The handler's answer; MissingPluginException when nobody answers. Any
    // other failure of the handler is passed on.
    QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant args);
    // The same without throwing the plugin's refusal (PlatformException) or
    // MissingPluginException: they come back as the result. Any other failure
    // of the handler is passed on.
    QCoro::Task<MethodResult> call(QString channel, QString method, QVariant args);

private:
    std::unordered_map<QString, ResultHandler> handlers_;
};

class MethodChannel {
public:
    explicit MethodChannel(QString name, ChannelRegistry& registry = ChannelRegistry::instance());

    const QString& name() const { return name_; }
    // Safe on a temporary channel: the call keeps its own copies.
    QCoro::Task<QVariant> invokeMethod(const QString& method, const QVariant& args = {}) const;
    // The same, its failure handed back (ChannelRegistry::call).
    QCoro::Task<MethodResult> call(const QString& method, const QVariant& args = {}) const;
    // Plugin side: answers this channel's calls.
    void setMethodCallHandler(MethodHandler handler) const;

private:
    QString name_;
    ChannelRegistry* registry_;
};

// What a plugin library is given to register itself.
class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;
    virtual QString pluginName() const = 0;
    virtual ChannelRegistry& registry() const = 0;
};

// A registrar for one plugin over a registry (the process-wide one by default).
class SimplePluginRegistrar : public PluginRegistrar {
public:
    explicit SimplePluginRegistrar(QString pluginName, ChannelRegistry& registry = ChannelRegistry::instance());
    QString pluginName() const override { return name_; }
    ChannelRegistry& registry() const override { return *registry_; }

private:
    QString name_;
    ChannelRegistry* registry_;
};

} // namespace qm::channels
