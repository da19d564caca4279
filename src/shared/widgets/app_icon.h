#pragma once

namespace qm {

// The application icon, a compiled-in resource (src/shared/shared_assets.qrc).
inline constexpr const char* kAppIconPath = ":/assets/app_icon.png";

} // namespace qm
