#pragma once

// Whether this computer has a camera that takes pictures, asked of the
// operating system directly (no Qt Multimedia, which loads only with the
// media module): the options that take a photo are offered only then.

#include <QString>

namespace qm {

// Linux: a video device under /dev whose driver says it captures video.
// Elsewhere: none is looked for, so false.
bool cameraPresent();
// The same check over the device files of `devDir` (tests give their own).
bool cameraPresentIn(const QString& devDir);

} // namespace qm
