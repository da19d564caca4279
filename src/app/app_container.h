#pragma once

#include "framework/state/container.h"

#include <QObject>

#include <functional>
#include <memory>

namespace qm {

// Holds the root state container. restart() puts a new one in place at once
// (after log-out, a 401 that ends a signed-in session, a workspace switch)
// and disposes the old one on the next turn of the event loop, once the view
// tree has been rebuilt under the new one.
class AppContainer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<state::Container>()>;

    // The notifier: changed() is emitted with every new current container.
    static AppContainer& notifier();
    // The current container, or null before start().
    static state::Container* current();

    // Keeps the factory, makes the first container with it and returns it.
    static state::Container* start(Factory factory);
    // Replaces the current container by a new one from the factory; does
    // nothing before start(). The listeners of changed() run before it returns.
    static void restart();
    // Disposes every container now and forgets the factory (at the end of the
    // process, and between tests).
    static void shutdown();

signals:
    void changed(qm::state::Container* container);

private:
    AppContainer() = default;

    Factory factory_;
    std::unique_ptr<state::Container> current_;
};

} // namespace qm
