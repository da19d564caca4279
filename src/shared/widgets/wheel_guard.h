#pragma once

class QObject;
class QEvent;

namespace qm::ui {

// The mouse wheel over a combo box, a spin box or a slider that does not have
// the keyboard focus scrolls the page around it instead of changing the
// value, so that scrolling a form never edits it by accident. Once the field
// has the focus (a click, Tab), the wheel changes its value as usual; the
// wheel itself never gives them the focus. One event filter for the whole
// application, installed once, before the first widget is shown.
void installWheelGuard();

// The filter's decision for one event (for tests): true when it was passed to
// the page instead of the field.
bool guardWheel(QObject* watched, QEvent* event);

} // namespace qm::ui
