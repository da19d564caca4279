#pragma once

// A frame that acts on a tap: the app's clickable rows, chips and cards.

#include <QFrame>

#include <functional>

namespace qm::ui {

// Runs `onTap` on a left click released inside it, Enter, Return or Space; it
// takes the keyboard focus and shows the pointing hand. The release is
// consumed, so a tappable parent does not act on the same click.
class TapFrame : public QFrame {
public:
    explicit TapFrame(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onTap_;
};

} // namespace qm::ui
