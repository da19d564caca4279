#include "shared/theme/theme_controller.h"

#include "framework/ui/cross_fade.h"
#include "shared/theme/app_style.h"

#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QTimer>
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

namespace {

ThemeController::SystemSchemeReader& schemeReader()
{
    static ThemeController::SystemSchemeReader reader;
    return reader;
}

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

} // namespace

ThemeController::ThemeController(QObject* parent)
    : QObject(parent)
    , systemDark_(schemeReader() ? schemeReader()() : isDark(QGuiApplication::palette()))
{
    // The platform reports a change of the desktop's theme to every window.
    qApp->installEventFilter(this);
}

bool ThemeController::readSystemDark()
{
#if defined(Q_OS_WIN)
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid())
        return light.toInt() == 0;
#endif
    // Our theme's palette stands in the application palette: set an empty one
    // for a moment, which takes every colour from the platform's palette, read
    // it, and put ours back (a desktop's change of theme is rare).
    const QPalette ours = QGuiApplication::palette();
    QGuiApplication::setPalette(QPalette());
    const bool dark = isDark(QGuiApplication::palette());
    QGuiApplication::setPalette(ours);
    return dark;
}

void ThemeController::setSystemSchemeReader(SystemSchemeReader reader) { schemeReader() = std::move(reader); }

bool ThemeController::eventFilter(QObject* watched, QEvent* event)
{
    // Every window hears of one change: read the desktop once, after them.
    if (event->type() == QEvent::ThemeChange && !recheckQueued_) {
        recheckQueued_ = true;
        QTimer::singleShot(0, this, &ThemeController::recheckSystem);
    }
    return QObject::eventFilter(watched, event);
}

void ThemeController::recheckSystem()
{
    recheckQueued_ = false;
    const bool dark = schemeReader() ? schemeReader()() : readSystemDark();
    if (dark != systemDark_)
        setSystemDark(dark);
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
    const AppTheme& was = currentTheme();
    // What widgets keep of the old look, noted while they hold only it.
    std::vector<std::function<void()>> recolour;
    if (&was != &t)
        for (QWidget* w : QApplication::topLevelWidgets())
            recolour.push_back(recolourTree(w, themeRecolour(was, t), "qmLook", wantDark ? 1 : 0));
    setCurrentTheme(t);
    // The style that draws its marks in the theme's colours, once per application.
    if (!qApp->property("qmAppStyle").toBool()) {
        QApplication::setStyle(new AppStyle);
        qApp->setProperty("qmAppStyle", true);
    }
    QApplication::setPalette(t.palette());
    qApp->setStyleSheet(t.styleSheet());
    applied_ = true;
    appliedDark_ = wantDark;

    for (const auto& step : recolour)
        step();
    announceThemeApplied();
    for (auto& [w, pixmap] : before)
        ui::CrossFade::start(w, pixmap, changeFadeMs);
    emit themeChanged(wantDark);
}

} // namespace qm::theme
