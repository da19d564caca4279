// Generated from the program's plugin list; each entry is the plugin's
// registration name and its registration entry, in registration order. The
// deep-links plugin (asked before the window, and listening for later starts)
// and the Firebase core plugin (linked into the program) register at once;
// every other plugin's library is loaded on the first call on its channel.
#include "runner/generated_plugin_registrant.h"

#include "engine/plugin_channel_names.h"
#include "plugins/deep_links/deep_links_plugin.h"
#include "plugins/firebase_core/firebase_core_plugin.h"
#include "runner/plugin_on_first_call.h"

namespace qm::runner {

void RegisterAllPlugins(QmEngineRef engine)
{
    namespace channel = engine::channel;
    DeepLinksPluginRegister(QmEngineGetPluginRegistrar(engine, "DeepLinksPlugin"));
    RegisterPluginOnFirstCall(engine, "ConnectivityPlugin", channel::kConnectivity, "connectivity",
                              "ConnectivityPluginRegister");
    RegisterPluginOnFirstCall(engine, "FileSelectionPlugin", channel::kFileSelection, "file_selection",
                              "FileSelectionPluginRegister");
    FirebaseCorePluginRegister(QmEngineGetPluginRegistrar(engine, "FirebaseCorePlugin"));
    RegisterPluginOnFirstCall(engine, "ClipboardImagePlugin", channel::kClipboardImage, "clipboard_image",
                              "ClipboardImagePluginRegister");
    RegisterPluginOnFirstCall(engine, "AudioRecorderPlugin", channel::kAudioRecorder, "audio_recorder",
                              "AudioRecorderPluginRegister");
    RegisterPluginOnFirstCall(engine, "SharePlugin", channel::kShare, "share", "SharePluginRegister");
    RegisterPluginOnFirstCall(engine, "UrlLauncherPlugin", channel::kUrlLauncher, "url_launcher",
                              "UrlLauncherPluginRegister");
}

} // namespace qm::runner
