/*
 * Carries calls from the engine's messenger to a plugin's handler and the answers back. onMessage
 * decodes the bytes, wraps the response handle in a MethodResult and runs the handler, which may
 * answer at once or keep a copy and answer later. The copies share one State, so one response is
 * sent per message, whichever copy speaks first.
 */
#include "plugins/common/plugin_channel.h"

#include <QWidget>

#if !defined(_WIN32)
#include "runner/os/win32_layer.h"
#endif

namespace qm::plugins {

struct MethodResult::State {
    QmMessengerRef messenger = nullptr;
    const QmMessageResponseHandle* handle = nullptr;
    bool answered = false;

    void answer(const QByteArray& bytes)
    {
        if (answered)
            return;
        answered = true;
        QmMessengerSendResponse(messenger, handle, reinterpret_cast<const uint8_t*>(bytes.constData()),
                                static_cast<size_t>(bytes.size()));
    }
    // Runs when the last copy is gone; empty bytes are the same answer notImplemented() gives.
    // After an earlier answer this does nothing.
    ~State() { answer(QByteArray()); }
};

MethodResult::MethodResult(QmMessengerRef messenger, const QmMessageResponseHandle* handle)
    : state_(std::make_shared<State>())
{
    state_->messenger = messenger;
    state_->handle = handle;
}

void MethodResult::success(const QJsonValue& value) const { state_->answer(engine::codec::encodeSuccess(value)); }

void MethodResult::error(const QString& code, const QString& message, const QJsonValue& details) const
{
    state_->answer(engine::codec::encodeError(code, message, details));
}

void MethodResult::notImplemented() const { state_->answer(QByteArray()); }

PluginChannel::PluginChannel(QmPluginRegistrarRef registrar, std::string_view channel, MethodHandler handler)
    : registrar_(registrar)
    , messenger_(QmPluginRegistrarGetMessenger(registrar))
    , channel_(channel)
    , handler_(std::move(handler))
{
    // Comes last, once the handler is in place. The messenger is given the bare `this`, so the
    // object must stay at its address and the destructor has to take the callback away.
    QmMessengerSetCallback(messenger_, channel_.c_str(), &PluginChannel::onMessage, this);
}

PluginChannel::~PluginChannel() { QmMessengerSetCallback(messenger_, channel_.c_str(), nullptr, nullptr); }

void PluginChannel::onMessage(QmMessengerRef messenger, const QmMessage* message, void* self)
{
    auto* channel = static_cast<PluginChannel*>(self);
    // Made before decoding, so that a malformed message gets its error through it too.
    const MethodResult result(messenger, message->response_handle);
    const auto call = engine::codec::decodeCall(
        QByteArray(reinterpret_cast<const char*>(message->message), static_cast<qsizetype>(message->message_size)));
    if (!call) {
        result.error(QStringLiteral("malformed"), QStringLiteral("the message is not a method call"));
        return;
    }
    channel->handler_(*call, result);
}

void PluginChannel::sendEvent(std::string_view eventChannel, const QJsonValue& event) const
{
    const QByteArray bytes = engine::codec::encodeEvent(event);
    const std::string name(eventChannel);
    QmMessengerSend(messenger_, name.c_str(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                    static_cast<size_t>(bytes.size()), nullptr, nullptr);
}

QWidget* PluginChannel::window() const
{
    QmViewRef view = QmPluginRegistrarGetView(registrar_);
    if (!view)
        return nullptr;
#if defined(_WIN32)
    return nullptr;
#else
    QWidget* w = qm::os::widgetOf(static_cast<HWND>(QmViewGetNativeWindow(view)));
    // The view's widget may sit inside the window; dialogs need the top-level one.
    return w ? w->window() : nullptr;
#endif
}

} // namespace qm::plugins
