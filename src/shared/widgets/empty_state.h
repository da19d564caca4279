#pragma once

#include "shared/widgets/icons.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace qm::ui {
class PushButton;
}

namespace qm {

// An empty list: a large icon, a title, an optional subtitle and, only when
// both a label and an action are given, a filled button that runs the action.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(ui::Icon icon, const QString& title, const std::optional<QString>& subtitle = std::nullopt,
        const std::optional<QString>& actionLabel = std::nullopt, std::function<void()> action = nullptr,
        QWidget* parent = nullptr);

    QString title() const;
    QLabel* subtitleLabel() const { return subtitle_; }   // none without a subtitle
    ui::PushButton* actionButton() const { return action_; }  // none without label and action

private:
    QLabel* title_;
    QLabel* subtitle_ = nullptr;
    ui::PushButton* action_ = nullptr;
};

} // namespace qm
