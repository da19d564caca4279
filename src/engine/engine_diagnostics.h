#pragma once

// What the engine can tell about itself, for diagnostics and tests.

#include "engine/engine_api.h"

#include <string>
#include <vector>

namespace qm::engine {

// Makes every monitor report this DPI (0 gives back the real one).
QM_EXPORT void setMonitorDpiOverride(unsigned dpi);
// The registration names asked of the engine's registrar, in order.
QM_EXPORT std::vector<std::string> pluginNames(QmEngineRef engine);
// The channels with a handler, in the order their handlers were first set.
QM_EXPORT std::vector<std::string> channelNames(QmMessengerRef messenger);
// The resolved application library path of an engine.
QM_EXPORT std::wstring appLibraryPath(QmEngineRef engine);

} // namespace qm::engine
