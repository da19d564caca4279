#pragma once

// Named asynchronous message channels between the application code and the
// platform plugins. A plugin registers a handler for its channel name in the
// process-wide ChannelRegistry; the application calls it through a
// MethodChannel. A call that nobody answers (no handler, or the handler throws
// MethodNotImplemented) fails with MissingPluginException, which callers turn
// into their fallback.

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>
#include <unordered_map>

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

// An asynchronous handler: (method, args) -> answer. The registry keeps a copy
// of the handler alive while its task runs.
using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant args)>;
// A handler that answers at once.
using SyncMethodHandler = std::function<QVariant(const QString& method, const QVariant& args)>;

// Process-wide: which handler answers which channel. User-interface thread only.
class ChannelRegistry {
public:
    static ChannelRegistry& instance();

    // Replaces the channel's handler; an empty handler removes it.
    void setHandler(const QString& channel, MethodHandler handler);
    void setSyncHandler(const QString& channel, SyncMethodHandler handler);
    void removeHandler(const QString& channel);
    bool hasHandler(const QString& channel) const;

    // The handler's answer; MissingPluginException when nobody answers. Any
    // other failure of the handler is passed on.
    QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant args);

private:
    std::unordered_map<QString, MethodHandler> handlers_;
};

class MethodChannel {
public:
    explicit MethodChannel(QString name, ChannelRegistry& registry = ChannelRegistry::instance());

    const QString& name() const { return name_; }
    // Safe on a temporary channel: the call keeps its own copies.
    QCoro::Task<QVariant> invokeMethod(const QString& method, const QVariant& args = {}) const;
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
