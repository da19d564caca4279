#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace qm {

// An indeterminate circular progress indicator: an arc that turns while the
// widget is shown. Its size is fixed; its colour defaults to the palette's
// highlight colour.
class CircularProgress : public QWidget {
    Q_OBJECT
public:
    CircularProgress(int diameter, qreal strokeWidth, QWidget* parent = nullptr);

    // An explicit colour; an invalid one follows the palette again.
    void setColor(const QColor& color);
    QColor color() const;
    qreal strokeWidth() const { return stroke_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal stroke_;
    QColor color_;
    int angle_ = 0;
    QTimer* timer_;
};

} // namespace qm
