#pragma once

#include <QWidget>

namespace qm {

// The application's icon at a square size.
class AppIconView : public QWidget {
    Q_OBJECT
public:
    explicit AppIconView(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qm
