/*
 * Runs one asynchronous action for a press: the click marks the button busy, a coroutine awaits
 * the action, then the button is restored and one of the two signals is sent.
 */
#include "shared/widgets/mutation_button.h"

#include "shared/widgets/progress_circle.h"

#include <QPointer>

namespace qm {

MutationButton::MutationButton(const QString& label, Action action, QWidget* parent)
    : ui::PushButton(label, theme::ButtonKind::filled, parent)
    , label_(label)
    , action_(std::move(action))
    , spinner_(new ui::ProgressCircle(16, 2, QColor::fromRgba(theme::named::seed), this))
{
    spinner_->hide();
    connect(this, &QPushButton::clicked, this, &MutationButton::start);
}

void MutationButton::start()
{
    if (busy_ || !action_)
        return;
    setBusy(true);
    run(QPointer<MutationButton>(this), action_);
}

void MutationButton::setBusy(bool busy)
{
    busy_ = busy;
    if (busy) {
        setMinimumWidth(width());  // keep its place while the label is away
        setText(QString());
        spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
        spinner_->show();
    } else {
        spinner_->hide();
        setText(label_);
        setMinimumWidth(0);
    }
    setEnabled(!busy);
}

// Static, with its own copies of the guarded pointer and the action, so the coroutine can resume
// after the button has been destroyed.
QCoro::Task<void> MutationButton::run(QPointer<MutationButton> self, Action action)
{
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;  // the button went while the action ran
    // Comes before the signals, so a slot finds the button enabled with its label back, and may
    // start it again.
    self->setBusy(false);
    if (failure)
        emit self->failed(failure);
    else
        emit self->succeeded();
}

} // namespace qm
