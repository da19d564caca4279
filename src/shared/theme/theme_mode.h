#pragma once

#include <QString>

namespace qm {

// The look the user chose for this session: follow the desktop, or force one.
enum class AppThemeMode { system, light, dark };

// "AppThemeMode.system", "AppThemeMode.light", "AppThemeMode.dark".
QString toString(AppThemeMode mode);

} // namespace qm
