#pragma once

#include <QColor>
#include <QWidget>

namespace qm::ui {

// An indeterminate circular progress indicator: a turning arc of the given
// diameter and stroke, which turns only while it is shown. Without a colour
// (an invalid one) it follows the palette's highlight colour.
class ProgressCircle : public QWidget {
    Q_OBJECT

public:
    ProgressCircle(int diameter, qreal stroke, QColor color = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {diameter_, diameter_}; }
    void setColor(const QColor& color);
    QColor color() const;
    qreal strokeWidth() const { return stroke_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    qreal stroke_;
    QColor color_;
    qreal angle_ = 0;
};

} // namespace qm::ui
