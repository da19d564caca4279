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

// Watches every key event of the window that `view` is in at the moment of
// the key (so a view not yet placed in its window may be given) and calls
// onBack for the back shortcut, which then goes no further; other keys pass
// untouched. Lives as long as the object (removed from the application when
// destroyed).
class BackShortcut : public QObject {
    Q_OBJECT

public:
    BackShortcut(QWidget* view, std::function<void()> onBack, QObject* parent = nullptr);
    ~BackShortcut() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    std::function<void()> onBack_;
};

// A view that shows `child` unchanged, filling it, and calls onBack for the
// back shortcut pressed anywhere in its window: what the root view wraps its
// pages in.
QWidget* wrapWithBackShortcut(QWidget* child, std::function<void()> onBack);

} // namespace qm
