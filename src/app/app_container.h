#pragma once

#include "framework/state/container.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qm {

// Holds the current root state container and tells who listens when it is
// replaced. Listeners run at once, in the order they connected.
class RootContainerNotifier : public QObject {
    Q_OBJECT
public:
    state::Container* value() const { return value_; }

signals:
    void valueChanged(qm::state::Container* container);

private:
    friend class AppContainer;
    void setValue(state::Container* container);
    state::Container* value_ = nullptr;
};

// The holder of the root state container: static members only. start() makes
// the first container from a factory; restart() puts a new one from the same
// factory in place at once and disposes the old one after the next frame.
class AppContainer {
public:
    using Factory = std::function<std::unique_ptr<state::Container>()>;

    AppContainer() = delete;

    static RootContainerNotifier& notifier();
    // The current container, or none before start().
    static state::Container* current() { return notifier().value(); }

    // Stores the factory, makes the first container and returns it.
    static state::Container* start(Factory factory);
    // Replaces the current container: the notifier's listeners see the new
    // one before this returns; the old one is disposed once the next frame of
    // the frame widget's window is drawn (by then the tree is rebuilt under
    // the new one). Does nothing before start() or without a current container.
    static void restart();

    // The widget whose window's frames time the old containers' disposal
    // (the root view); without one, disposal waits for the next event-loop turn.
    static void setFrameWidget(QWidget* widget);

    // Disposes every container and forgets the factory. Containers must die
    // before the program's main returns (providers are statics); also used
    // between tests.
    static void shutdown();
};

} // namespace qm
