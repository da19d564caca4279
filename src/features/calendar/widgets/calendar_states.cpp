/*
 * Builds parentless state pages for the calendar: a generic page that places its content, and an
 * error body that is put into such a page.
 */
#include "features/calendar/widgets/calendar_states.h"

#include "shared/theme/theme.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm::calendar {

QWidget* centredStatePage(QWidget* content, int topGap, Qt::Alignment align)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // With topGap 0 the margin is 24 and stretches above and below centre the content; with topGap
    // 40 the margin is 40 and only the lower stretch remains, so the content stays at the top.
    column->setContentsMargins(24, topGap > 0 ? topGap : 24, 24, 24);
    if (topGap == 0)
        column->addStretch(1);
    // Not aligned by the layout: an aligned item gets its size hint, too
    // narrow and too low for a text that wraps.
    column->addWidget(content, 0, align);
    column->addStretch(1);
    return page;
}

ErrorBody makeErrorBody(const QString& message, QObject* context, std::function<void()> retry)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* label = ui::centredText(message, t.font(theme::TextRole::bodyMedium), t.colors.onSurface, box);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label);
    auto* button = new ui::PushButton(QStringLiteral("Reintentar"), theme::ButtonKind::outlined, box);
    column->addWidget(button, 0, Qt::AlignHCenter);
    QObject::connect(button, &QPushButton::clicked, context, std::move(retry));
    // The caller has to take ownership of the page. The label and the button live inside it, so
    // their pointers are valid only as long as it is.
    return {centredStatePage(box), label, button};
}

} // namespace qm::calendar
