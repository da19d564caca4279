#pragma once
#include <QtGlobal>

// The one entry of the application library, called by the program's engine
// layer with the command-line arguments that follow the program name. It runs
// on the thread that owns the QApplication, builds the application and returns
// at once; the program's message loop drives it afterwards.
// Returns 0 when the application started.
extern "C" Q_DECL_EXPORT int quelmar_app_main(int argc, char** argv);

#define QM_APP_ENTRY_SYMBOL "quelmar_app_main"
