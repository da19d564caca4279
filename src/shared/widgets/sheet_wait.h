#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qm::ui {

class BottomSheet;

// Shows `content` in a BottomSheet over the window of `context` and completes
// once the sheet has closed, on a later turn of the event loop (never inside
// the sheet's own signal): true when it was dismissed (backdrop, Escape,
// close()), false when something called finish(false). The content reports
// its own answer before it closes the sheet. `opened` (optional) receives the
// sheet at once.
QCoro::Task<bool> runBottomSheet(QWidget* context, QWidget* content, qreal maxHeightShare = 0.9,
                                 BottomSheet** opened = nullptr);

} // namespace qm::ui
