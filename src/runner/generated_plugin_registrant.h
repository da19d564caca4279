#pragma once

#include "engine/engine_api.h"

namespace qm::runner {

// Registers the program's eight plugins with the engine, in a fixed order.
void RegisterAllPlugins(QmEngineRef engine);

} // namespace qm::runner
