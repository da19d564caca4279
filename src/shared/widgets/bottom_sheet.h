#pragma once

// A modal sheet that rises from the bottom of the window over a dimmed
// backdrop. It lives inside the window (a child covering it), takes the
// height its content needs up to a share of the window, keeps the keyboard
// focus inside itself while it is open, and closes on a click on the
// backdrop, on Escape, or by close().

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace qm::ui {

class BottomSheet : public QWidget {
    Q_OBJECT

public:
    // Shown at once over anchor's window; deletes itself when closed.
    BottomSheet(QWidget* anchor, QWidget* content, qreal maxHeightShare = 0.9);
    ~BottomSheet() override;

    QWidget* content() const { return content_; }
    QWidget* panel() const { return panel_; }
    // The sheet shown over the window of `anywhere`, if any.
    static BottomSheet* current(QWidget* anywhere);

    // Closes it; `dismissed` is true for the backdrop, Escape and close().
    void finish(bool dismissed = true);
    // Closes `sheet` (if it is still open) as answered, then runs `answer` on
    // a later turn of the event loop, outside the signal of the button that
    // answered.
    static void answerAndClose(BottomSheet* sheet, std::function<void()> answer);

signals:
    // Emitted once, before the sheet goes.
    void finished(bool dismissed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // The keyboard stays in the open sheet: a focus that leaves it for the
    // window behind (Tab past its last control, a focused button that went
    // disabled) comes back to its first control.
    void keepFocus(QWidget* now);

    QPointer<QWidget> window_;
    QWidget* panel_;
    QWidget* content_;
    qreal maxShare_;
    bool done_ = false;
    // Ended before the widget's own destructor: the focus moves while the
    // children go, and the sheet is no sheet by then.
    QMetaObject::Connection focusWatch_;
};

} // namespace qm::ui
