#pragma once

// A plugin whose library is loaded when the first call on its channel
// arrives, not with the program: most runs never pick a file, record a voice
// note or share, and a library mapped at start stays resident all along.

#include "engine/engine_api.h"

#include <string_view>

namespace qm::runner {

// Registers the plugin `pluginName` in its place in the registration order
// and answers its channel until the first call comes; that call loads the
// library `libraryBaseName` (libquelmar_<base>.so, or quelmar_<base>.dll)
// beside the engine's, calls its registration entry `entry`, and goes on to
// the handler the plugin set. A library that cannot be loaded is named on
// standard error once, and its channel's calls are answered with nothing (the
// application's missing-plugin failure).
void RegisterPluginOnFirstCall(QmEngineRef engine, const char* pluginName, std::string_view channel,
                               const char* libraryBaseName, const char* entry);

} // namespace qm::runner
