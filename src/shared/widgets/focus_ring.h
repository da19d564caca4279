#pragma once

class QWidget;

namespace qm::ui {

// The keyboard focus, drawn where every control can show it: once the focus
// moves by the keyboard (Tab, Shift+Tab, a shortcut, arrows in a list), a
// ring goes round the focused control (round the current row of a list), on
// a layer over the window, so no pill, frame or parent cuts it; a click hides
// it until the keyboard moves the focus again. Text fields keep their own
// focused border and caret and get no ring, as do controls that draw their
// own focus. After Escape (a sheet closed, a page left) the ring waits for
// the keyboard to move the focus again. One event filter for the whole
// application, installed once.
void installFocusRing();

// Marks a control that draws its own focus (a bar of painted tabs marks the
// focused tab): the ring leaves it alone, so no second mark goes round the
// whole control.
void drawsOwnFocus(QWidget* control);

// The ring's layer in that window, when it is shown (for tests).
QWidget* shownFocusRing(const QWidget* window);

} // namespace qm::ui
