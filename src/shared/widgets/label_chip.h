#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm {

struct Label;

enum class LabelChipSize { small, medium };

// A label: its name on its own colour, with a check mark when selected.
// Tappable (and focusable) only with a tap action.
class LabelChip : public QWidget {
    Q_OBJECT

public:
    LabelChip(const Label& label, std::function<void()> onTap = nullptr, bool selected = false,
        LabelChipSize size = LabelChipSize::medium, QWidget* parent = nullptr);
    // The same from a name and a colour text.
    LabelChip(const QString& name, const QString& colorText, std::function<void()> onTap = nullptr,
        bool selected = false, LabelChipSize size = LabelChipSize::medium, QWidget* parent = nullptr);

    // "#rrggbb" (one "#" removed first) gives an opaque colour; anything else grey.
    static QColor backgroundFor(const QString& colorText);
    // Black on colours whose relative luminance is above 0.5, else white.
    static QColor textColorOn(const QColor& background);

    struct Metrics {
        int height, inset, fontSize, checkSize;
    };
    static Metrics metrics(LabelChipSize size);

    QString name() const { return name_; }
    QColor background() const { return background_; }
    QColor textColor() const { return text_; }
    bool selected() const { return selected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont nameFont() const;

    QString name_;
    QColor background_;
    QColor text_;
    std::function<void()> onTap_;
    bool selected_;
    LabelChipSize size_;
};

} // namespace qm
