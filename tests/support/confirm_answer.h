#pragma once

#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"

#include <QApplication>
#include <QTimer>

namespace qm::test {

// Answers the next confirmation that opens (cancel or confirm), as a user would.
inline void answerNextConfirm(bool confirm)
{
    QTimer::singleShot(10, qApp, [confirm] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible())
                return confirm ? d->confirmButton()->click() : d->cancelButton()->click();
        answerNextConfirm(confirm);
    });
}

} // namespace qm::test
