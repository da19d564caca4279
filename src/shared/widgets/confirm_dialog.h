#pragma once

#include "shared/widgets/app_dialog.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace qm::ui {
class PushButton;
}

namespace qm {

struct ConfirmOptions {
    std::optional<QString> content;
    QString cancelLabel = QStringLiteral("Cancel");
    QString confirmLabel = QStringLiteral("Delete");
    bool isDestructive = true;
    // Cancel is the default though the confirm action is not painted as
    // destructive (it still cannot be undone: revoking, deleting for oneself).
    bool cancelIsDefault = false;
};

// A modal question with a cancel and a confirm action. The answer is true for
// confirm, false for cancel and none when the dialog is dismissed (Escape or
// closing the window). Enter runs the focused button; the dialog starts on
// the safe one: cancel for a destructive or irreversible question, else
// confirm.
class ConfirmDialog : public ui::AppDialog {
    Q_OBJECT

public:
    ConfirmDialog(QWidget* parent, const QString& title, const ConfirmOptions& options = {});

    std::optional<bool> answer() const { return answer_; }
    ui::PushButton* cancelButton() const { return cancel_; }
    ui::PushButton* confirmButton() const { return confirm_; }

private:
    std::optional<bool> answer_;
    ui::PushButton* cancel_;
    ui::PushButton* confirm_;
};

// Opens the question over `parent` (window-modal) and waits for the answer
// without blocking the event loop; callers treat anything but true as a
// refusal. When the parent goes while the question is open, the answer is none.
QCoro::Task<std::optional<bool>> showConfirmDialog(QWidget* parent, QString title, ConfirmOptions options = {});

} // namespace qm
