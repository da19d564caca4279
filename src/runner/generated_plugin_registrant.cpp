// Generated from the program's plugin list; each entry is the plugin's
// registration name and its registration entry, in registration order.
#include "runner/generated_plugin_registrant.h"

#include "plugins/audio_recorder/audio_recorder_plugin.h"
#include "plugins/clipboard_image/clipboard_image_plugin.h"
#include "plugins/connectivity/connectivity_plugin.h"
#include "plugins/deep_links/deep_links_plugin.h"
#include "plugins/file_selection/file_selection_plugin.h"
#include "plugins/firebase_core/firebase_core_plugin.h"
#include "plugins/share/share_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"

namespace qm::runner {

void RegisterAllPlugins(QmEngineRef engine)
{
    DeepLinksPluginRegister(QmEngineGetPluginRegistrar(engine, "DeepLinksPlugin"));
    ConnectivityPluginRegister(QmEngineGetPluginRegistrar(engine, "ConnectivityPlugin"));
    FileSelectionPluginRegister(QmEngineGetPluginRegistrar(engine, "FileSelectionPlugin"));
    FirebaseCorePluginRegister(QmEngineGetPluginRegistrar(engine, "FirebaseCorePlugin"));
    ClipboardImagePluginRegister(QmEngineGetPluginRegistrar(engine, "ClipboardImagePlugin"));
    AudioRecorderPluginRegister(QmEngineGetPluginRegistrar(engine, "AudioRecorderPlugin"));
    SharePluginRegister(QmEngineGetPluginRegistrar(engine, "SharePlugin"));
    UrlLauncherPluginRegister(QmEngineGetPluginRegistrar(engine, "UrlLauncherPlugin"));
}

} // namespace qm::runner
