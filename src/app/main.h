#pragma once

#include "engine/app_host.h"

#include <QStringList>

namespace qm {

// Starts the application with the arguments given after the program name,
// inside the engine's host view (host->root_view, a QWidget with a layout:
// add the root widget to it). Without a host it opens a window of its own.
int appMain(const QStringList& args, const QmAppHost* host = nullptr);

} // namespace qm
