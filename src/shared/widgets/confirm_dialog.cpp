/*
 * Asks a question in a modal dialog and hands the answer to a coroutine. showConfirmDialog() opens
 * the dialog and suspends until DialogRelay reports that it finished or was destroyed, then reads
 * the answer. Only the two buttons set answer_, so any other way of closing leaves it empty.
 */
#include "shared/widgets/confirm_dialog.h"

#include "shared/theme/theme.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& title, const ConfirmOptions& options)
    : AppDialog(parent, title)
{
    const theme::AppTheme& t = theme::currentTheme();
    titleLabel()->setObjectName(QStringLiteral("confirmTitle"));
    if (options.content) {
        QLabel* content = ui::plainText(*options.content, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this, true);
        content->setObjectName(QStringLiteral("confirmContent"));
        contentLayout()->addWidget(content);
    }
    cancel_ = addAction(options.cancelLabel, theme::ButtonKind::text);
    confirm_ = addAction(options.confirmLabel,
                         options.isDestructive ? theme::ButtonKind::destructive : theme::ButtonKind::filled);
    confirm_->setMinimumHeight(40);

    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Stored before reject(), whose finished signal wakes the coroutine that reads it.
        answer_ = false;
        reject();
    });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        answer_ = true;
        accept();
    });
    // Either flag is enough to pick cancel, as || binds tighter than the conditional.
    ui::PushButton* safe = options.isDestructive || options.cancelIsDefault ? cancel_ : confirm_;
    safe->setDefault(true);
    safe->setFocus();
}

namespace {

// Tells the waiting coroutine that the dialog has finished or is gone; it
// lives in the coroutine, so the awaited object outlives the wait.
class DialogRelay : public QObject {
    Q_OBJECT

public:
    explicit DialogRelay(QDialog* dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogRelay::settled);
        // A dialog deleted with its parent need not emit finished; without this the coroutine
        // would wait forever.
        connect(dialog, &QObject::destroyed, this, &DialogRelay::settled);
    }

signals:
    void settled();
};

} // namespace

// Title and options are taken by value, so they live in the coroutine's frame across the wait.
QCoro::Task<std::optional<bool>> showConfirmDialog(QWidget* parent, QString title, ConfirmOptions options)
{
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(parent, title, options);
    const auto relay = std::make_unique<DialogRelay>(dialog.data());
    dialog->open();
    auto settled = qCoro(relay.get(), &DialogRelay::settled);
    co_await settled;
    // Qt clears a QPointer before it emits destroyed, so this test is reliable here.
    if (!dialog)
        co_return std::nullopt;  // taken down with its parent
    const std::optional<bool> answer = dialog->answer();
    // Not deleted directly, since the coroutine may be resumed from within the dialog's own
    // signal.
    dialog->deleteLater();
    co_return answer;
}

} // namespace qm

#include "confirm_dialog.moc"
