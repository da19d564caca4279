#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

// Opens `dialog` (window-modal, not blocking) and waits until it finishes;
// its result code, or none when the dialog is destroyed first (its window
// went away). Resumes on a later turn of the event loop, never inside the
// dialog's own signal. The caller keeps ownership of the dialog.
QCoro::Task<std::optional<int>> openAndWait(QDialog* dialog);

} // namespace qm
