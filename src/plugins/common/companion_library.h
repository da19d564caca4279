#pragma once

// A plugin's part that loads only when first needed (Qt Multimedia, Qt
// Network), so that the program starts without it: a library of its own
// beside the plugin's library, found there and never where the program
// happens to be started.

#include <QString>

namespace qm::plugins {

// The entry `entry` of the library `baseName` (libquelmar_<baseName>.so, or
// quelmar_<baseName>.dll) beside the calling plugin's library, loaded once
// and kept; null, with the reason in `error`, when it cannot be loaded.
void* companionEntry(const QString& baseName, const char* entry, QString* error);

} // namespace qm::plugins
