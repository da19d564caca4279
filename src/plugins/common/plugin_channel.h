#pragma once

// What every plugin of this program shares: a method channel bound on the
// engine's messenger, answering calls in the JSON envelope of message_codec.

#include "engine/engine_api.h"
#include "engine/message_codec.h"
#include "engine/plugin_channel_names.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace qm::plugins {

// The answer to one call; the first answer counts, later ones are ignored.
// A call left unanswered is answered "not implemented" when the last copy of
// its result goes away.
class MethodResult {
public:
    MethodResult(QmMessengerRef messenger, const QmMessageResponseHandle* handle);
    void success(const QJsonValue& value = QJsonValue()) const;
    void error(const QString& code, const QString& message, const QJsonValue& details = QJsonValue()) const;
    void notImplemented() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

using MethodHandler = std::function<void(const engine::codec::MethodCall& call, const MethodResult& result)>;

class PluginChannel {
public:
    PluginChannel(QmPluginRegistrarRef registrar, std::string_view channel, MethodHandler handler);
    ~PluginChannel();
    PluginChannel(const PluginChannel&) = delete;
    PluginChannel& operator=(const PluginChannel&) = delete;

    const std::string& name() const { return channel_; }
    // Sends an event to whoever listens on eventChannel.
    void sendEvent(std::string_view eventChannel, const QJsonValue& event) const;
    // The program window's widget, for dialogs; null before the view exists.
    QWidget* window() const;

private:
    static void onMessage(QmMessengerRef messenger, const QmMessage* message, void* self);

    QmPluginRegistrarRef registrar_;
    QmMessengerRef messenger_;
    std::string channel_;
    MethodHandler handler_;
};

// Gives a plugin object to the engine: it is deleted when the engine ends.
template <class Plugin>
void keepUntilEngineEnds(QmPluginRegistrarRef registrar, std::unique_ptr<Plugin> plugin)
{
    QmPluginRegistrarAddDestructionHandler(
        registrar, [](void* p) { delete static_cast<Plugin*>(p); }, plugin.release());
}

} // namespace qm::plugins
