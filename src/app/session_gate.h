#pragma once

#include "framework/state/consumer_widget.h"

class QStackedLayout;

namespace qm {

class SessionSplash;

// The outermost view of every page, with three faces decided by the session
// value: the splash while it loads, "No se pudo conectar" for a
// SessionUnavailable, otherwise the pages (the router decides where to go).
// Connectivity coming back while the session holds an error checks it again.
class SessionGate : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit SessionGate(QWidget* child, QWidget* parent = nullptr);

    enum class Face { Splash, Unreachable, Pages };
    Face face() const { return face_; }

protected:
    void rebuild() override;

private:
    QStackedLayout* stack_;
    SessionSplash* splash_;
    QWidget* unreachable_ = nullptr;
    QWidget* child_;
    Face face_ = Face::Splash;
};

} // namespace qm
