/*
 * Shows the filter chips and the archived entry, and reports clicks on them without acting on
 * them. A click only emits filterChosen or archivedChosen; filter_ changes solely in setState(),
 * which the owner calls with the new choice. Both setState() and the constructor finish in
 * restyle(), which derives the checked marks and colours from filter_ and the current theme.
 */
#include "features/whatsapp/widgets/chat_filter_bar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>

namespace qm {

namespace {

QPushButton* makeChip(const QString& text, QWidget* parent)
{
    auto* chip = new QPushButton(text, parent);
    // Qt toggles a checkable button by itself before it emits clicked. The next restyle() sets the
    // marks back in line with filter_.
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFocusPolicy(Qt::TabFocus);
    chip->setFixedHeight(32);
    return chip;
}

QString chipSheet(bool chosen)
{
    const theme::ColorScheme& c = theme::currentTheme().colors;
    // HexArgb writes #AARRGGBB, so a translucent theme colour keeps its alpha in the style sheet.
    const QString fill = chosen ? c.primaryContainer.name(QColor::HexArgb) : QStringLiteral("transparent");
    const QString ink = (chosen ? c.onPrimaryContainer : c.onSurfaceVariant).name(QColor::HexArgb);
    const QString border = (chosen ? c.primaryContainer : c.outlineVariant).name(QColor::HexArgb);
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                          " padding: 0 12px; font-weight: %4; }"
                          " QPushButton:focus { border: 2px solid %5; }")
        .arg(fill, ink, border, chosen ? QStringLiteral("600") : QStringLiteral("400"),
             c.primary.name(QColor::HexArgb));
}

} // namespace

ChatFilterBar::ChatFilterBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(barHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(theme::spacing::m, 0, theme::spacing::m, 0);
    layout->setSpacing(theme::spacing::s);
    all_ = makeChip(QStringLiteral("Todos"), this);
    unread_ = makeChip(unreadFilterLabel(0), this);
    groups_ = makeChip(QStringLiteral("Grupos"), this);
    for (QPushButton* chip : {all_, unread_, groups_})
        layout->addWidget(chip);
    // The stretch takes the spare width and so pushes the archived entry to the far end.
    layout->addStretch(1);
    archived_ = new QPushButton(this);
    archived_->setObjectName(QStringLiteral("archived-chip"));
    archived_->setToolTip(QStringLiteral("Archivados"));
    archived_->setAccessibleName(QStringLiteral("Archivados"));
    archived_->setCursor(Qt::PointingHandCursor);
    archived_->setFixedHeight(32);
    archived_->hide();
    layout->addWidget(archived_);
    connect(all_, &QPushButton::clicked, this, [this] { emit filterChosen(ChatFilter::all); });
    connect(unread_, &QPushButton::clicked, this, [this] { emit filterChosen(ChatFilter::unread); });
    connect(groups_, &QPushButton::clicked, this, [this] { emit filterChosen(ChatFilter::groups); });
    connect(archived_, &QPushButton::clicked, this, &ChatFilterBar::archivedChosen);
    // Needs all four buttons and runs last for that reason.
    restyle();
}

QPushButton* ChatFilterBar::chip(ChatFilter filter) const
{
    switch (filter) {
    case ChatFilter::all: return all_;
    case ChatFilter::unread: return unread_;
    case ChatFilter::groups: return groups_;
    }
    // Reached only for a value outside the enumerators. restyle() uses the result without a null
    // check.
    return all_;
}

void ChatFilterBar::setState(ChatFilter filter, int unreadRows, std::optional<QString> archivedLabel)
{
    // Has to be stored before restyle(), which compares each chip with it.
    filter_ = filter;
    unread_->setText(unreadFilterLabel(unreadRows));
    // No label hides the entry and leaves its old text in place, unseen until a new label replaces
    // it.
    archived_->setVisible(archivedLabel.has_value());
    if (archivedLabel)
        archived_->setText(*archivedLabel);
    restyle();
}

void ChatFilterBar::restyle()
{
    for (ChatFilter f : {ChatFilter::all, ChatFilter::unread, ChatFilter::groups}) {
        QPushButton* c = chip(f);
        c->setChecked(f == filter_);
        ui::setStyleSheetIfChanged(c, chipSheet(f == filter_));
    }
    const theme::ColorScheme& c = theme::currentTheme().colors;
    archived_->setIcon(ui::makeIcon(ui::Icon::archive, c.onSurfaceVariant));
    // The archived entry is a plain button, not a choice, so it always has the unchosen look.
    ui::setStyleSheetIfChanged(archived_, chipSheet(false));
}

} // namespace qm
