#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace qm::ui {
class IconView;
class PushButton;
}

namespace qm {

// A failed load: an error icon, the message and a "Retry" button that runs the
// retry action, centred in the space it is given.
class ErrorRetry : public QWidget {
    Q_OBJECT

public:
    ErrorRetry(const QString& message, std::function<void()> onRetry, QWidget* parent = nullptr);

    QString message() const;
    ui::PushButton* retryButton() const { return retry_; }

private:
    ui::IconView* icon_;
    QLabel* message_;
    ui::PushButton* retry_;
};

} // namespace qm
