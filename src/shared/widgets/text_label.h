#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>

namespace qm::ui {

// A label that remembers the heights it was asked for at a few widths. A
// word-wrapped QLabel lays its text out afresh each time a layout asks its
// height for a width, and nested layouts ask it many times while a page is
// built and shown; this one lays it out once per width until its text, font,
// format or margins change.
class TextLabel : public QLabel {
public:
    explicit TextLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    explicit TextLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {}

    int heightForWidth(int width) const override;

private:
    // What the heights depend on besides the width.
    struct Shape {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int alignment = 0;
        int textFormat = 0;
        bool wordWrap = false;
        bool operator==(const Shape&) const = default;
    };
    struct Known {
        bool set = false;
        int width = 0;
        int height = 0;
    };
    Shape shape() const;

    mutable Shape shape_;
    mutable std::array<Known, 4> known_{};
    mutable size_t next_ = 0;
};

} // namespace qm::ui
