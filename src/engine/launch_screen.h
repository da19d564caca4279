#ifndef QM_ENGINE_LAUNCH_SCREEN_H
#define QM_ENGINE_LAUNCH_SCREEN_H

// The look of the application's first frame, its splash, which the program's
// launch screen (QmLaunchScreen) draws before the application library is
// loaded: one set of figures for both, so that the splash takes the launch
// screen's place without a visible change. Sizes are logical pixels.

#include <cstdint>

namespace qm::engine::launch {

inline constexpr std::uint32_t kBackground = 0xFFFFFFFF;
// The application icon, decoded by the build (launch_picture.h); in the data
// folder, beside the application library.
inline constexpr wchar_t kImagePath[] = L"data\\assets\\app_icon.pixels";
inline constexpr int kImageSize = 96;
inline constexpr int kGap = 24;
inline constexpr int kArcDiameter = 24;
inline constexpr double kArcStroke = 2.0;
inline constexpr std::uint32_t kArcColor = 0xFFE91E63;

} // namespace qm::engine::launch

#endif
