#pragma once

#include "framework/state/container.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace qm {

class TelmisApp;

// What the other modules of the application shell add to start-up and to the
// root view. Each module installs its part from its own file, once, when the
// library loads:
//
//   static const AppPartRegistration sessionGatePart([](AppParts& parts) {
//       parts.sessionGate = [](TelmisApp& app, QWidget* pages) { return new SessionGate(pages); };
//   });
//
// A part that no module installs is simply absent: start-up and the root view
// go on without it.
struct AppParts {
    // Start-up.
    // Process-wide objects given to every root container besides the HTTP
    // client and the cookie jar (the push service). Each is called once,
    // after the HTTP client exists, and its override is kept for every container.
    std::vector<std::function<state::Override()>> processObjects;
    // Starts the push service of a container; run last, never awaited.
    std::function<QCoro::Task<>(state::Container&)> initPush;
    // Run when the session gets a user (push registration), never awaited.
    std::vector<std::function<void(state::Container&)>> onSignIn;

    // Root view (TelmisApp), built once per root container.
    // What the router shows; without it the pages are an empty box.
    std::function<QWidget*(TelmisApp&)> pages;
    // Wraps the pages (the back shortcut).
    std::function<QWidget*(TelmisApp&, QWidget* pages)> backShortcut;
    // Wraps everything: the outermost view of every page (the session gate).
    std::function<QWidget*(TelmisApp&, QWidget* content)> sessionGate;
    // Run once when the root view is made, and when it goes (the deep-link intake).
    std::vector<std::function<void(TelmisApp&)>> onInit;
    std::vector<std::function<void(TelmisApp&)>> onDispose;
    // Run on every rebuild of the root view: watch and listen through the
    // TelmisApp (router, theme mode, session, pending deep link).
    std::vector<std::function<void(TelmisApp&)>> onRebuild;

    static AppParts& instance();
};

struct AppPartRegistration {
    explicit AppPartRegistration(const std::function<void(AppParts&)>& install) { install(AppParts::instance()); }
};

} // namespace qm
