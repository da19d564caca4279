#pragma once

// The widget side of the state container: a ProviderScope makes a Container
// reachable from the widgets below it (found by walking the parent chain).
//
// To replace the container and the whole tree under it (a restart), give the
// scope a fresh child tree with setChild after setContainer, or make a new
// scope: setContainer alone keeps the widgets and rebuilds them against the
// new container.

#include "framework/state/container.h"

#include <QWidget>

namespace qm::state {

class ProviderScope : public QWidget {
    Q_OBJECT
public:
    // Does not own `container`.
    explicit ProviderScope(Container* container, QWidget* parent = nullptr);

    Container* container() const { return container_; }
    // Puts another container in place; ConsumerWidgets below drop their
    // subscriptions and rebuild against it.
    void setContainer(Container* container);

    // Shows `child` as the scope's only content, filling it; the previous
    // child (if any) is deleted later.
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    // The nearest scope: `widget` itself or one of its ancestors; nullptr if none.
    // A widget anchored to another (below) continues the search from there.
    static ProviderScope* of(const QWidget* widget);
    // Lets a widget that floats over the window outside the scope's tree (a
    // sheet, a popup laid over the whole window) reach the scope of the
    // widget that opened it, for as long as that widget lives.
    static void anchor(QWidget* floating, QWidget* opener);
    // The nearest scope's container, or nullptr.
    static Container* containerOf(const QWidget* widget);

signals:
    void containerChanged(qm::state::Container* container);

private:
    Container* container_;
    QWidget* child_ = nullptr;
};

} // namespace qm::state
