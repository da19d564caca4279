#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qm {

// Meta (the Windows logo key) with Enter or the keypad's Enter, pressed (not a
// repeat, not a release), with neither Shift, Control nor Alt.
bool isBackShortcut(const QKeyEvent& event);

// Escape or Alt+Left that no widget of the window took (it reached the window
// itself), pressed with no other modifier.
bool isLeaveKey(const QKeyEvent& event);

// Watches every key event of the window that `view` is in at the moment of
// the key (so a view not yet placed in its window may be given) and calls
// onBack for the back shortcut, which then goes no further; other keys pass
// untouched. Escape and Alt+Left go back too once no widget of the window has
// taken them, and so does the mouse's back button, unless a sheet is open
// over the window (it takes Escape itself) or a message is shown (Escape puts
// it away first). Lives as long as the object (removed from the application
// when destroyed). F5 that reached the window (the focus is in no page, as
// right after going back) goes to the page under the mouse pointer: the
// widget there that takes a click's focus gets it, and the key is pressed
// again there, so that the page's own refresh runs.
class BackShortcut : public QObject {
    Q_OBJECT

public:
    BackShortcut(QWidget* view, std::function<void()> onBack, QObject* parent = nullptr);
    ~BackShortcut() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refreshUnderPointer(QWidget* window, const QKeyEvent& key);

    QPointer<QWidget> view_;
    bool redelivering_ = false;
    std::function<void()> onBack_;
};

// A view that shows `child` unchanged, filling it, and calls onBack for the
// back shortcut pressed anywhere in its window: what the root view wraps its
// pages in.
QWidget* wrapWithBackShortcut(QWidget* child, std::function<void()> onBack);

} // namespace qm
