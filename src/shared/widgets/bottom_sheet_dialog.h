#pragma once

#include <QDialog>

class QVBoxLayout;

namespace qm {

// A modal sheet that rises from the bottom of its window: a drag handle above
// the content, padded 16 on every side, as wide as the window (at most 640)
// and at most as high. Escape dismisses it. Subclasses fill contentLayout().
class BottomSheetDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;

    explicit BottomSheetDialog(QWidget* parent);
    QVBoxLayout* contentLayout() const { return content_; }

    // Shows the sheet window-modal, at the bottom of its parent's window.
    void open() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QVBoxLayout* content_;
};

} // namespace qm
