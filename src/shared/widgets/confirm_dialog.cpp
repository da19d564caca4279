#include "shared/widgets/confirm_dialog.h"

#include "shared/theme/theme.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& title, const ConfirmOptions& options)
    : QDialog(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    setModal(true);
    setWindowTitle(title);
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::spacing::xl, theme::spacing::xl, theme::spacing::xl, theme::spacing::xl);
    layout->setSpacing(theme::spacing::l);

    QLabel* heading = ui::plainText(title, t.font(theme::TextRole::titleLarge), t.colors.onSurface, this, true);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    layout->addWidget(heading);
    if (options.content) {
        QLabel* content = ui::plainText(*options.content, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this, true);
        content->setObjectName(QStringLiteral("confirmContent"));
        layout->addWidget(content);
    }

    auto* actions = new QHBoxLayout;
    actions->setSpacing(theme::spacing::s);
    actions->addStretch();
    cancel_ = new ui::PushButton(options.cancelLabel, theme::ButtonKind::text, this);
    confirm_ = new ui::PushButton(options.confirmLabel,
        options.isDestructive ? theme::ButtonKind::destructive : theme::ButtonKind::filled, this);
    confirm_->setMinimumHeight(40);
    actions->addWidget(cancel_);
    actions->addWidget(confirm_);
    layout->addLayout(actions);

    connect(cancel_, &QPushButton::clicked, this, [this] {
        answer_ = false;
        reject();
    });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        answer_ = true;
        accept();
    });
    ui::PushButton* safe = options.isDestructive ? cancel_ : confirm_;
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
        connect(dialog, &QObject::destroyed, this, &DialogRelay::settled);
    }

signals:
    void settled();
};

} // namespace

QCoro::Task<std::optional<bool>> showConfirmDialog(QWidget* parent, QString title, ConfirmOptions options)
{
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(parent, title, options);
    const auto relay = std::make_unique<DialogRelay>(dialog.data());
    dialog->open();
    auto settled = qCoro(relay.get(), &DialogRelay::settled);
    co_await settled;
    if (!dialog)
        co_return std::nullopt;  // taken down with its parent
    const std::optional<bool> answer = dialog->answer();
    dialog->deleteLater();
    co_return answer;
}

} // namespace qm

#include "confirm_dialog.moc"
