#pragma once

#include <QString>

namespace qm::paths {

// The application's folders. By default they come from QStandardPaths; a test
// (or the demo run) can point all three below one root so that nothing touches
// the user's real folders.
QString documents();
QString support();
QString temporary();

// Points every folder below `root` (root/documents, root/support, root/tmp);
// an empty root restores the platform folders.
void setOverrideRoot(const QString& root);

// Makes the folder and its parents; returns false when it cannot.
bool ensureFolder(const QString& path);

} // namespace qm::paths
