#pragma once

#include <QWidget>

#include <functional>

namespace qm {

// Runs `callback` once the next frame of `widget`'s window has been drawn,
// and asks for that frame. A window that is not shown draws no frames: the
// callback then runs on the next turn of the event loop, after the work
// already queued (rebuilds included). Dropped when `widget` dies first.
void afterNextFrame(QWidget* widget, std::function<void()> callback);

} // namespace qm
