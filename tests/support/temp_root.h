#pragma once

#include "framework/paths/app_paths.h"

#include <QTemporaryDir>

namespace qm::test {

// Points the application's folders into a fresh temporary folder for the life
// of the object, so a test never reads or writes the user's real folders.
class TempAppRoot {
public:
    TempAppRoot() { paths::setOverrideRoot(dir_.path()); }
    ~TempAppRoot() { paths::setOverrideRoot({}); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace qm::test
