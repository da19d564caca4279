#pragma once
#include "engine/app_host.h"

#include <QtGlobal>

// The one entry of the application library, called by the program's engine
// with the engine's host (the view to build the root widget into and the
// messenger of the plugins' channels) and the command-line arguments that
// follow the program name. It runs on the thread that owns the QApplication,
// builds the application and returns at once; the program's message loop
// drives it afterwards. Returns 0 when the application started.
extern "C" Q_DECL_EXPORT int quelmar_app_main(const QmAppHost* host, int argc, char** argv);
