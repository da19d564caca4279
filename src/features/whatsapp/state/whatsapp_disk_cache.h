#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace qm {

// The disk cache of WhatsApp chat lists and threads, "wa-cache" in the
// application-support folder.
class WhatsappDiskCache {
public:
    // The cache folder's path.
    static QString folder();

    // Deletes the folder with everything in it and forgets what was last
    // written. Never fails: every failure is ignored (and logged).
    static QCoro::Task<> clear();
};

} // namespace qm
