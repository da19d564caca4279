/*
 * Builds a centred column once, in its constructor, and keeps pointers to its texts and button; an
 * optional part that is left out keeps its null pointer.
 */
#include "shared/widgets/empty_state.h"

#include "shared/theme/theme.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

EmptyState::EmptyState(ui::Icon icon, const QString& title, const std::optional<QString>& subtitle,
    const std::optional<QString>& actionLabel, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = ui::centredColumn(this);
    layout->addWidget(new ui::IconView(icon, 64, t.colors.outline, this), 0, Qt::AlignHCenter);
    layout->addSpacing(theme::spacing::l);
    title_ = ui::centredText(title, t.font(theme::TextRole::titleMedium), t.colors.onSurface, this);
    layout->addWidget(title_);
    if (subtitle) {
        layout->addSpacing(theme::spacing::s);
        subtitle_ = ui::centredText(*subtitle, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this);
        layout->addWidget(subtitle_);
    }
    // A label with an empty action, or an action without a label, gives no button, no extra
    // spacing and no focus proxy.
    if (actionLabel && action) {
        layout->addSpacing(theme::spacing::xl);
        action_ = new ui::PushButton(*actionLabel, theme::ButtonKind::filled, this);
        // With this widget as the context, the connection ends when the widget is destroyed.
        connect(action_, &QPushButton::clicked, this, std::move(action));
        layout->addWidget(action_);
        setFocusProxy(action_);
    }
    // The stretch must come after whichever parts were added, or it would part them.
    layout->addStretch();
}

QString EmptyState::title() const
{
    return title_->text();
}

} // namespace qm
