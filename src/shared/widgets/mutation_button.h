#pragma once

#include "shared/widgets/push_button.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>

namespace qm::ui {
class ProgressCircle;
}

namespace qm {

// A filled button that runs an asynchronous action. While the action runs it
// shows a small progress circle and is disabled, so a second press cannot
// start it twice; when the action ends, in success or failure, it is usable
// again. The action reports its own failures; the button passes them on
// through `failed`, untouched.
class MutationButton : public ui::PushButton {
    Q_OBJECT

public:
    // The action returns the task to wait for. Do not make it a capturing
    // lambda coroutine: return the task of a member or free coroutine.
    using Action = std::function<QCoro::Task<void>()>;

    MutationButton(const QString& label, Action action, QWidget* parent = nullptr);

    bool busy() const { return busy_; }
    QString label() const { return label_; }

signals:
    void succeeded();
    void failed(std::exception_ptr failure);

private:
    void start();
    void setBusy(bool busy);
    static QCoro::Task<void> run(QPointer<MutationButton> self, Action action);

    QString label_;
    Action action_;
    bool busy_ = false;
    ui::ProgressCircle* spinner_;
};

} // namespace qm
