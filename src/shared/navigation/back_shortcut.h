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

// Watches every key event of one window and calls onBack for the back
// shortcut, which then goes no further; other keys pass untouched. Lives as
// long as the object (removed from the application when destroyed).
class BackShortcut : public QObject {
    Q_OBJECT

public:
    BackShortcut(QWidget* window, std::function<void()> onBack, QObject* parent = nullptr);
    ~BackShortcut() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> onBack_;
};

} // namespace qm
