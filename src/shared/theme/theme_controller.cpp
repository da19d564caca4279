#include "shared/theme/theme_controller.h"

#include "framework/ui/cross_fade.h"

#include <QApplication>
#include <QWidget>

#include <utility>
#include <vector>

namespace qm {

QString toString(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::system: return QStringLiteral("AppThemeMode.system");
    case AppThemeMode::light: return QStringLiteral("AppThemeMode.light");
    case AppThemeMode::dark: return QStringLiteral("AppThemeMode.dark");
    }
    return {};
}

} // namespace qm

namespace qm::theme {

ThemeController::ThemeController(QObject* parent)
    : QObject(parent)
    , systemDark_(QGuiApplication::palette().color(QPalette::Window).lightness() < 128)
{
}

bool ThemeController::dark() const
{
    return mode_ == AppThemeMode::dark || (mode_ == AppThemeMode::system && systemDark_);
}

void ThemeController::setMode(AppThemeMode mode)
{
    mode_ = mode;
    update(true);
}

void ThemeController::setSystemDark(bool dark)
{
    systemDark_ = dark;
    update(true);
}

void ThemeController::apply()
{
    update(false);
}

void ThemeController::update(bool fade)
{
    const bool wantDark = dark();
    if (applied_ && wantDark == appliedDark_)
        return;
    std::vector<std::pair<QWidget*, QPixmap>> before;
    if (fade && applied_)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.emplace_back(w, ui::CrossFade::snapshot(w));

    const AppTheme& t = theme();
    setCurrentTheme(t);
    QApplication::setPalette(t.palette());
    qApp->setStyleSheet(t.styleSheet());
    applied_ = true;
    appliedDark_ = wantDark;

    for (auto& [w, pixmap] : before)
        ui::CrossFade::start(w, pixmap, changeFadeMs);
    emit themeChanged(wantDark);
}

} // namespace qm::theme
