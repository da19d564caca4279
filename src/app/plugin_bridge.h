#pragma once

// Connects the application's method channels to the platform plugins of the
// program that loaded it: each plugin channel's calls go over the engine's
// messenger, encoded as engine/message_codec.h gives them.

#include "engine/app_host.h"
#include "framework/channels/method_channel.h"

namespace qm {

// Installs a handler in the registry for each of the program's plugin
// channels that forwards the call through the host. The answer becomes the
// call's value; a plugin's error a channels::PlatformException; no answer
// (no plugin, or a method it does not have) the registry's
// MissingPluginException. Neither is thrown on the way: ChannelRegistry::call
// hands them back as they came. A channel that already has a handler of the
// application's own keeps it. Without a host nothing is installed.
void connectPluginChannels(const QmAppHost* host,
                           channels::ChannelRegistry& registry = channels::ChannelRegistry::instance());

// Receives the plugins' events (engine/plugin_channel_names.h) through the
// host and hands each to channels::EventRegistry; a message that is not an
// event is dropped. Without a host nothing is received.
void connectPluginEvents(const QmAppHost* host);

} // namespace qm
