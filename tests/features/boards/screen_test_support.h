#pragma once

// Helpers of the board page tests: waiting for a condition while the event
// loop runs, and the confirmation dialog open on screen.

#include "shared/widgets/confirm_dialog.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace qm::test {

inline bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}

inline ConfirmDialog* openConfirm()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace qm::test
