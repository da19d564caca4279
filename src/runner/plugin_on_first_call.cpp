#include "runner/plugin_on_first_call.h"

#include "runner/os/win_api.h"
#include "runner/utils.h"

#include <cstdio>
#include <string>

namespace qm::runner {

namespace {

using RegistrationEntry = void (*)(QmPluginRegistrarRef);

struct WaitingPlugin {
    QmPluginRegistrarRef registrar = nullptr;
    std::string name;
    std::string libraryBaseName;
    std::string entry;
    bool loaded = false;
};

// The plugins' libraries lie beside the program.
std::string libraryPath(const std::string& baseName)
{
    wchar_t program[4096] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, program, 4096);
    std::string folder = WideToUtf8(program);
    if (length == 0 || length >= 4096)
        folder.clear();
    const auto slash = folder.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
#if defined(_WIN32)
    return folder + "quelmar_" + baseName + ".dll";
#else
    return folder + "libquelmar_" + baseName + ".so";
#endif
}

// The plugin's registration entry, from its library loaded for good (the
// plugin lives until the engine ends); null with the reason in `error`.
RegistrationEntry loadEntry(const WaitingPlugin& plugin, std::string* error)
{
    const std::string path = libraryPath(plugin.libraryBaseName);
    HMODULE library = ::LoadLibraryA(path.c_str());
    if (!library) {
        *error = path + " cannot be loaded";
        return nullptr;
    }
    auto entry = reinterpret_cast<RegistrationEntry>(
        reinterpret_cast<void*>(::GetProcAddress(library, plugin.entry.c_str())));
    if (!entry)
        *error = path + " has no entry " + plugin.entry;
    return entry;
}

void onCall(QmMessengerRef messenger, const QmMessage* message, void* user)
{
    auto* plugin = static_cast<WaitingPlugin*>(user);
    if (plugin->loaded) {
        // The plugin did not take its channel over: nothing answers it.
        QmMessengerSendResponse(messenger, message->response_handle, nullptr, 0);
        return;
    }
    plugin->loaded = true;
    std::string error;
    if (const RegistrationEntry entry = loadEntry(*plugin, &error))
        entry(plugin->registrar); // sets the plugin's own handler on the channel
    else
        std::fprintf(stderr, "[plugins] %s could not be loaded, so its calls go unanswered: %s\n",
                     plugin->name.c_str(), error.c_str());
    QmMessengerForward(messenger, message);
}

} // namespace

void RegisterPluginOnFirstCall(QmEngineRef engine, const char* pluginName, std::string_view channel,
                               const char* libraryBaseName, const char* entry)
{
    QmPluginRegistrarRef registrar = QmEngineGetPluginRegistrar(engine, pluginName);
    if (!registrar)
        return;
    auto* plugin = new WaitingPlugin{registrar, pluginName, libraryBaseName, entry};
    QmPluginRegistrarAddDestructionHandler(
        registrar, [](void* user) { delete static_cast<WaitingPlugin*>(user); }, plugin);
    QmMessengerSetCallback(QmPluginRegistrarGetMessenger(registrar), std::string(channel).c_str(), &onCall, plugin);
}

} // namespace qm::runner
