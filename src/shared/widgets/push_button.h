#pragma once

#include "shared/theme/theme.h"

#include <QPushButton>

namespace qm::ui {

// A themed button that takes keyboard focus and runs on Enter and Return as
// well as on Space and a click.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    PushButton(const QString& text, theme::ButtonKind kind, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qm::ui
