#pragma once

// Helpers of the card tests: the dialog or sheet of a type that a screen
// opened, once it shows.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace qm::test {

// The visible widget of type T (a top-level one or a child of one), waiting
// up to five seconds for it; null when none showed.
template <typename T>
T* shownWidget()
{
    T* found = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
                found = d;
            for (auto* d : w->findChildren<T*>())
                if (d->isVisible())
                    found = d;
        }
        return found != nullptr;
    }, 5000);
    return found;
}

} // namespace qm::test
