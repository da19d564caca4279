#pragma once

#include "framework/state/consumer_widget.h"

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace qm {

// Covers the window while the session value is loading.
class SessionSplash : public QWidget {
    Q_OBJECT
public:
    explicit SessionSplash(QWidget* parent = nullptr);
};

// "No se pudo conectar": the session is kept, the server was not reached.
class SessionUnreachable : public QWidget {
    Q_OBJECT
public:
    explicit SessionUnreachable(QWidget* parent = nullptr);
    void present(const QString& message, const std::optional<QString>& detail, std::function<void()> retry);

private:
    QLabel* message_;
    QLabel* detail_;
    QPushButton* retryButton_;
    std::function<void()> retry_;
};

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
    SessionUnreachable* unreachable_;
    QWidget* child_;
    Face face_ = Face::Splash;
};

} // namespace qm
