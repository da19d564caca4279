// The theme in the root view: on every rebuild the root view watches the
// session's theme mode and the one theme controller of the process applies
// it, cross-fading the window when the look changes.
#include "app/app_parts.h"
#include "app/telmis_app.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/theme_mode_provider.h"

#include <QApplication>
#include <QPointer>

namespace qm {

namespace {

theme::ThemeController& processThemeController()
{
    // Made when the first root view is built, before anything of ours has
    // set a palette, so that it reads the desktop's own; it goes with the
    // application object.
    static QPointer<theme::ThemeController> controller;
    if (!controller)
        controller = new theme::ThemeController(qApp);
    return *controller;
}

const AppPartRegistration themePart([](AppParts& parts) {
    parts.onRebuild.push_back([](TelmisApp& app) { processThemeController().setMode(app.watch(themeModeProvider)); });
});

} // namespace

} // namespace qm
