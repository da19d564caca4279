/*
 * Stacks an icon, a message and a button in a centred column, with the caller's retry action held
 * by the button's click connection.
 */
#include "shared/widgets/error_retry.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

ErrorRetry::ErrorRetry(const QString& message, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = ui::centredColumn(this);
    icon_ = new ui::IconView(ui::Icon::errorOutline, 48, t.colors.error, this);
    message_ = ui::centredText(message, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this);
    retry_ = new ui::PushButton(QStringLiteral("Retry"), theme::ButtonKind::outlined, this);
    // The action is moved into the lambda so that it outlives the constructor; when it is empty,
    // the button still shows and a click does nothing.
    connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addSpacing(theme::spacing::l);
    layout->addWidget(message_);
    layout->addSpacing(theme::spacing::l);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Focus given to this widget goes to the button.
    setFocusProxy(retry_);
}

QString ErrorRetry::message() const
{
    return message_->text();
}

} // namespace qm
