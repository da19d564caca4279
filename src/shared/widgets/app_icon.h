#pragma once

#include <QPixmap>

namespace qm {

// The application icon, as the build decoded it, in the data folder's assets
// (engine/launch_picture.h), and as a compiled-in resource
// (src/shared/shared_assets.qrc) for where that file is missing.
inline constexpr const char* kAppIconPixelsName = "app_icon.pixels";
inline constexpr const char* kAppIconPath = ":/assets/app_icon.png";

// The application icon `size` logical pixels square at the pixel ratio
// `ratio`. Read as stored pixels, else by the PNG decoder alone: a QPixmap
// made from the path would first load every image format plugin installed,
// which the splash, the first frame of the program, cannot wait for.
QPixmap appIconPixmap(int size, qreal ratio);

// Lets the decoded icon go. It is kept while the program starts (the splash,
// the session's splash and the sign-in form each draw it at a size of their
// own); a later screen that draws it decodes it again.
void releaseAppIconSource();

} // namespace qm
