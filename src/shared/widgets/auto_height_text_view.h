#pragma once

// A read-only rich-text view that is exactly as tall as its document at its
// width: never a scroll bar, never a line cut off. Its height follows the
// document whenever the text, the width, the font, the style or the screen
// (pixel ratio) changes, and counts what the style puts around the text
// (frame, padding, viewport margins). Mail bodies, quotes, card descriptions
// and comments are shown in one.

#include <QTextBrowser>

namespace qm::ui {

class AutoHeightTextView : public QTextBrowser {
    Q_OBJECT
public:
    explicit AutoHeightTextView(QWidget* parent = nullptr);

    // Shows another document (the view follows it from then on).
    void setDocument(QTextDocument* document);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Takes the height of the document at the current width now.
    void fit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow(QTextDocument* document);
    void fitLater();
    // What lies around the text vertically, and horizontally: frame, style
    // padding and viewport margins.
    QSize chrome() const;

    QMetaObject::Connection sizeChanged_;
    bool fitting_ = false;
    bool fitQueued_ = false;
};

} // namespace qm::ui
