/*
 * Routes calls by channel name to handlers, all stored in one form, the ResultHandler that returns
 * its failure as a value. setSyncHandler() wraps its handler into a MethodHandler and setHandler()
 * wraps that into a ResultHandler, so lookup and removal are the same for the three kinds. A call
 * goes from MethodChannel to the registry's call(), where a channel without a handler gives
 * MissingPluginException as the result; invoke() takes the same path and throws the failure at the
 * end.
 */
#include "framework/channels/method_channel.h"

namespace qm::channels {

MissingPluginException::MissingPluginException(const QString& channel, const QString& method)
    : std::runtime_error(QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)")
                             .arg(method, channel)
                             .toStdString()),
      channel_(channel), method_(method)
{
}

ChannelRegistry& ChannelRegistry::instance()
{
    static ChannelRegistry registry;
    return registry;
}

namespace {

// A throwing handler's answer as a result: its refusal and a method it does
// not implement become the result's failure.
QCoro::Task<MethodResult> answerOf(MethodHandler handler, QString channel, QString method, QVariant args)
{
    // The co_await stands inside the try, so a failure is caught both when the handler throws at
    // once and when its task fails later. Exceptions of other types leave through the task.
    try {
        co_return MethodResult(co_await handler(method, args));
    } catch (const PlatformException& refusal) {
        co_return MethodResult(refusal);
    } catch (const MethodNotImplemented&) {
    }
    co_return MethodResult(MissingPluginException(channel, method));
}

QCoro::Task<QVariant> answerAtOnce(SyncMethodHandler handler, QString method, QVariant args)
{
    co_return handler(method, args);
}
} // namespace

void ChannelRegistry::setHandler(const QString& channel, MethodHandler handler)
{
    // An empty handler must not be wrapped: the lambda below would count as a handler and fail
    // only when called.
    if (!handler) {
        removeHandler(channel);
        return;
    }
    setResultHandler(channel, [channel, handler = std::move(handler)](QString method, QVariant args) {
        return answerOf(handler, channel, std::move(method), std::move(args));
    });
}

void ChannelRegistry::setResultHandler(const QString& channel, ResultHandler handler)
{
    if (handler) {
        handlers_[channel] = std::move(handler);
    } else {
        handlers_.erase(channel);
    }
}

void ChannelRegistry::setSyncHandler(const QString& channel, SyncMethodHandler handler)
{
    if (!handler) {
        removeHandler(channel);
        return;
    }
    setHandler(channel, [handler](QString method, QVariant args) {
        return answerAtOnce(handler, std::move(method), std::move(args));
    });
}

void ChannelRegistry::removeHandler(const QString& channel)
{
    handlers_.erase(channel);
}

bool ChannelRegistry::hasHandler(const QString& channel) const
{
    return handlers_.find(channel) != handlers_.end();
}

QCoro::Task<QVariant> ChannelRegistry::invoke(QString channel, QString method, QVariant args)
{
    MethodResult answer = co_await call(std::move(channel), std::move(method), std::move(args));
    // take() throws the stored failure with its own type, so callers can still tell a
    // PlatformException from a MissingPluginException.
    co_return std::move(answer).take();
}

QCoro::Task<MethodResult> ChannelRegistry::call(QString channel, QString method, QVariant args)
{
    auto it = handlers_.find(channel);
    if (it == handlers_.end())
        co_return MethodResult(MissingPluginException(channel, method));
    // A copy: the handler may be replaced or removed while its task runs.
    const ResultHandler handler = it->second;
    co_return co_await handler(method, args);
}

MethodChannel::MethodChannel(QString name, ChannelRegistry& registry) : name_(std::move(name)), registry_(&registry)
{
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString& method, const QVariant& args) const
{
    // Not a coroutine: the name and arguments are copied into the parameters of invoke() right
    // here, so the running task does not refer back to this channel object.
    return registry_->invoke(name_, method, args);
}

QCoro::Task<MethodResult> MethodChannel::call(const QString& method, const QVariant& args) const
{
    return registry_->call(name_, method, args);
}

void MethodChannel::setMethodCallHandler(MethodHandler handler) const
{
    registry_->setHandler(name_, std::move(handler));
}

SimplePluginRegistrar::SimplePluginRegistrar(QString pluginName, ChannelRegistry& registry)
    : name_(std::move(pluginName)), registry_(&registry)
{
}

} // namespace qm::channels
