#pragma once

namespace qm::ui {

// Whether the window system shows a window's transparent pixels as
// see-through, so that a floating picture (the dragged card) may have soft
// corners, a shadow and a tilt. On X that takes a compositing manager: with
// none, the drag window fills what the picture leaves transparent with an
// opaque colour of the platform's own. Other platforms compose their windows
// themselves.
bool translucentWindowsShow();

} // namespace qm::ui
