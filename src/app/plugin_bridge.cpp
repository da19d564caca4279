#include "app/plugin_bridge.h"

#include "engine/message_codec.h"
#include "engine/plugin_channel_names.h"
#include "framework/channels/event_channel.h"
#include "framework/channels/platform_exception.h"

#include <QJsonValue>

#include <coroutine>
#include <memory>
#include <string>

namespace qm {
namespace {

// One call on its way: the messenger's answer, and the coroutine waiting for it.
struct PendingReply {
    bool done = false;
    QByteArray bytes;
    std::coroutine_handle<> waiter;
};

// The messenger answers every sent call exactly once; user holds a reference
// to the call's state until then.
void onReply(const uint8_t* reply, size_t size, void* user)
{
    const std::unique_ptr<std::shared_ptr<PendingReply>> ref(static_cast<std::shared_ptr<PendingReply>*>(user));
    const std::shared_ptr<PendingReply> state = *ref;
    state->done = true;
    state->bytes = QByteArray(reinterpret_cast<const char*>(reply), reply ? static_cast<qsizetype>(size) : 0);
    if (auto waiter = std::exchange(state->waiter, {}))
        waiter.resume();
}

// Awaited as a named local; a coroutine ended while it waits is never resumed.
struct ReplyAwaiter {
    std::shared_ptr<PendingReply> state;
    ~ReplyAwaiter() { state->waiter = {}; }
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    QByteArray await_resume() const { return state->bytes; }
};

channels::MethodResult noAnswer(const std::string& channel, const QString& method)
{
    return channels::MissingPluginException(QString::fromStdString(channel), method);
}

// The plugin's answer; its error, and no answer (the engine is gone, or the
// plugin has no such method), come back as the result's failure.
QCoro::Task<channels::MethodResult> forward(QmAppHost host, std::string channel, QString method, QVariant args)
{
    const QByteArray call = engine::codec::encodeCall(method, QJsonValue::fromVariant(args));
    auto state = std::make_shared<PendingReply>();
    auto* ref = new std::shared_ptr<PendingReply>(state);
    if (!host.send(host.messenger, channel.c_str(), reinterpret_cast<const uint8_t*>(call.constData()),
                   static_cast<size_t>(call.size()), &onReply, ref)) {
        // The engine is gone: nobody will answer.
        delete ref;
        co_return noAnswer(channel, method);
    }
    ReplyAwaiter awaiter{state};
    const QByteArray bytes = co_await awaiter;
    const engine::codec::Reply reply = engine::codec::decodeReply(bytes);
    switch (reply.kind) {
    case engine::codec::Reply::Kind::Success:
        co_return channels::MethodResult(reply.result.toVariant());
    case engine::codec::Reply::Kind::Error:
        co_return channels::MethodResult(
            channels::PlatformException(reply.code, reply.message, reply.details.toVariant()));
    case engine::codec::Reply::Kind::NotImplemented:
        co_return noAnswer(channel, method);
    case engine::codec::Reply::Kind::Malformed:
        break;
    }
    co_return channels::MethodResult(channels::PlatformException(
        QStringLiteral("malformed"), QStringLiteral("the plugin's answer cannot be read")));
}

// The host the plugins' events arrive through: they are answered (with
// nothing) so that the messenger can forget them.
QmAppHost& eventHost()
{
    static QmAppHost host{};
    return host;
}

void onPluginEvent(QmMessengerRef messenger, const QmMessage* message, void*)
{
    const QByteArray bytes(reinterpret_cast<const char*>(message->message),
                           static_cast<qsizetype>(message->message_size));
    const QString channel = QString::fromUtf8(message->channel);
    if (eventHost().respond)
        eventHost().respond(messenger, message->response_handle, nullptr, 0);
    const auto object = engine::codec::decodeObject(bytes);
    if (!object || !object->contains(QStringLiteral("event")))
        return;  // not an event: dropped
    channels::EventRegistry::instance().deliver(channel, object->value(QStringLiteral("event")).toVariant());
}

} // namespace

void connectPluginEvents(const QmAppHost* host)
{
    if (!host || !host->set_handler || !host->messenger)
        return;
    eventHost() = *host;
    for (const std::string_view name : engine::channel::kPluginEvents)
        host->set_handler(host->messenger, std::string(name).c_str(), &onPluginEvent, nullptr);
}

void connectPluginChannels(const QmAppHost* host, channels::ChannelRegistry& registry)
{
    if (!host || !host->send || !host->messenger)
        return;
    // A copy: the host's functions live in the engine library, which stays
    // loaded; its messenger handle outlives the engine and then refuses sends.
    const QmAppHost copy = *host;
    for (const std::string_view name : engine::channel::kPlugins) {
        const QString channel = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        if (registry.hasHandler(channel))
            continue;
        registry.setResultHandler(channel, [copy, channel = std::string(name)](QString method, QVariant args) {
            return forward(copy, channel, std::move(method), std::move(args));
        });
    }
}

} // namespace qm
