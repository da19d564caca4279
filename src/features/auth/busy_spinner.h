#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace qm {

// A turning arc: the circular progress indicator of buttons and splashes.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    BusySpinner(int diameter, qreal stroke, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal stroke_;
    QColor color_;
    int angle_ = 0;
    QTimer timer_;
};

} // namespace qm
