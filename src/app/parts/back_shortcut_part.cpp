// The back shortcut in the root view: it wraps the pages and goes back with
// the router the root container holds at the moment of the key.
#include "app/app_parts.h"
#include "core/router/go_back.h"
#include "core/router/router_provider.h"
#include "app/telmis_app.h"
#include "shared/navigation/back_shortcut.h"

#include <QPointer>

namespace qm {

namespace {

const AppPartRegistration backShortcutPart([](AppParts& parts) {
    parts.backShortcut = [](TelmisApp& app, QWidget* pages) -> QWidget* {
        QPointer<TelmisApp> root(&app);
        return wrapWithBackShortcut(pages, [root] {
            state::Container* container = root ? root->container() : nullptr;
            if (routing::Router* router = container ? container->read(routerProvider) : nullptr)
                goBack(*router);
        });
    };
});

} // namespace

} // namespace qm
