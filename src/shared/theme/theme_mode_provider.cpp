#include "shared/theme/theme_mode_provider.h"

namespace qm {

const state::NotifierProvider<ThemeModeNotifier> themeModeProvider{QStringLiteral("themeModeProvider")};

} // namespace qm
