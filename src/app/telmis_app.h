#pragma once

#include "framework/state/consumer_widget.h"

namespace qm {

// The root view, one per root container. It stacks, from the inside out, the
// pages the router shows (an empty box when nothing is shown), the back
// shortcut and the session gate, each from the module that owns it
// (AppParts); on every rebuild it runs the modules' rebuild parts, which watch
// and listen to their providers through it.
class TelmisApp : public state::ConsumerWidget {
    Q_OBJECT
public:
    static const QString kTitle;

    explicit TelmisApp(QWidget* parent = nullptr);
    ~TelmisApp() override;

    // The innermost page content and the outermost view.
    QWidget* pages() const { return pages_; }
    QWidget* outermost() const { return outermost_; }

    // For the modules' rebuild parts.
    using ConsumerWidget::listen;
    using ConsumerWidget::notifier;
    using ConsumerWidget::read;
    using ConsumerWidget::watch;

protected:
    void rebuild() override;

private:
    QWidget* pages_ = nullptr;
    QWidget* outermost_ = nullptr;
};

} // namespace qm
