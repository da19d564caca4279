#pragma once

#include "shared/theme/theme.h"
#include "shared/theme/theme_mode.h"

#include <QObject>

#include <functional>

namespace qm::theme {

// Applies the light or the dark theme to the application (palette, style sheet
// and the current theme of the painted widgets) for a theme mode, and follows
// the desktop's colour scheme while the mode is `system`: each theme change the
// platform reports (on Windows the program's settings-change message, which
// the engine passes on as one) makes it read the desktop's scheme again. A
// change of the look cross-fades every shown window for `changeFadeMs`.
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

    // Whether the desktop is dark now: on Windows the "AppsUseLightTheme"
    // setting, elsewhere the platform's own palette.
    static bool readSystemDark();
    // Tests stand in for the desktop; an empty reader restores readSystemDark.
    using SystemSchemeReader = std::function<bool()>;
    static void setSystemSchemeReader(SystemSchemeReader reader);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void themeChanged(bool dark);

private:
    void update(bool fade);
    void recheckSystem();

    AppThemeMode mode_ = AppThemeMode::system;
    bool systemDark_ = false;
    bool appliedDark_ = false;
    bool applied_ = false;
    bool recheckQueued_ = false;
};

} // namespace qm::theme
