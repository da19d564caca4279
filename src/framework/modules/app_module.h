#pragma once

// Modules of the app beside the app library (the web view, the media
// player, the realtime socket): heavy parts loaded the first time they are
// needed, never at start-up. Each is found in the app library's own folder
// (the program's data folder), never where the program happens to be started.

#include <QString>

class QLibrary;

namespace qm {

// The app library's own folder (the program's data folder).
QString appLibraryFolder();

// The file of the module `name` ("webview" -> <app library folder>/webview.so).
QString appModulePath(const QString& name);

// The module at `path`, loaded once and kept for the life of the process (its
// objects may live as long); null, with the reason in `error`, when it cannot
// be loaded.
QLibrary* loadAppModule(const QString& path, QString* error);

} // namespace qm
