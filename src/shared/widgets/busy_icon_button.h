#pragma once

// A button whose icon gives way to a small progress
// ring while its action runs; it is disabled meanwhile.

#include "shared/widgets/icons.h"
#include "shared/widgets/push_button.h"

#include <QColor>

namespace qm::ui {

class ProgressCircle;

class BusyIconButton : public ui::PushButton {
    Q_OBJECT
public:
    BusyIconButton(const QString& text, theme::ButtonKind kind, ui::Icon icon, QColor iconColor, int ringSize = 14,
                   QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    ui::ProgressCircle* ring() const { return ring_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRing();

    QIcon icon_;
    ui::ProgressCircle* ring_;
    bool busy_ = false;
};

} // namespace qm::ui
