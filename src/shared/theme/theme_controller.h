#pragma once

#include "shared/theme/theme.h"
#include "shared/theme/theme_mode.h"

#include <QObject>

namespace qm::theme {

// Applies the light or the dark theme to the application (palette, style sheet
// and the current theme of the painted widgets) for a theme mode, and follows
// the desktop's colour scheme while the mode is `system`. A change of the look
// cross-fades every shown window for `changeFadeMs`.
class ThemeController : public QObject {
    Q_OBJECT

public:
    static constexpr int changeFadeMs = 200;

    // Reads the desktop's scheme from the application palette as it is before
    // any theme is applied, so construct it before anything sets a palette.
    explicit ThemeController(QObject* parent = nullptr);

    AppThemeMode mode() const { return mode_; }
    void setMode(AppThemeMode mode);

    // The desktop's preference; the program feeds changes it learns of.
    bool systemDark() const { return systemDark_; }
    void setSystemDark(bool dark);

    bool dark() const;
    const AppTheme& theme() const { return dark() ? appDarkTheme() : appTheme(); }

    // Applies the theme now, without a fade.
    void apply();

signals:
    void themeChanged(bool dark);

private:
    void update(bool fade);

    AppThemeMode mode_ = AppThemeMode::system;
    bool systemDark_ = false;
    bool appliedDark_ = false;
    bool applied_ = false;
};

} // namespace qm::theme
