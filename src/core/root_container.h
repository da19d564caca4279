#pragma once

#include "framework/state/container.h"

#include <functional>

namespace qm {

// The root state container as the layers below the composition root see it:
// the one in use, and a restart that puts a new one in its place (log-out, a
// workspace switch). The composition root installs the handle once, when the
// library loads (AppContainer, src/app/app_container.cpp); without it there
// is no container and a restart does nothing.
class RootContainer {
public:
    struct Handle {
        std::function<state::Container*()> current;
        std::function<void()> restart;
    };

    RootContainer() = delete;

    static void install(Handle handle);

    // The current container, or none.
    static state::Container* current();
    // Replaces the current container (AppContainer::restart).
    static void restart();
};

} // namespace qm
