#pragma once

#include "framework/state/providers.h"
#include "shared/theme/theme_mode.h"

namespace qm {

// The look chosen for this session (the profile page sets it). It is kept
// nowhere: every launch and every root container starts again at `system`.
class ThemeModeNotifier : public state::Notifier<AppThemeMode> {
public:
    AppThemeMode build() override { return AppThemeMode::system; }
    void set(AppThemeMode mode) { setState(mode); }
};

extern const state::NotifierProvider<ThemeModeNotifier> themeModeProvider;

} // namespace qm
