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

    // The nearest scope: `widget` itself or one of its ancestors, following
    // anchored overlays to their anchors; nullptr if none.
    static ProviderScope* of(const QWidget* widget);
    // An overlay laid over a window (a drawer, a sheet, a dialog) is a child
    // of the window, which sits above every scope: anchored to a widget
    // inside a scope, the overlay and the consumers in it find that scope.
    static void anchor(QWidget* overlay, QWidget* inside);
    // The nearest scope's container, or nullptr.
    static Container* containerOf(const QWidget* widget);

signals:
    void containerChanged(qm::state::Container* container);

private:
    Container* container_;
    QWidget* child_ = nullptr;
};

} // namespace qm::state
