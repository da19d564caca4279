/*
 * Builds the bar at the top of an ads page: the connection on the left, then the date range and a
 * refresh button. AdsHeaderBar creates the other two widgets and hands each its callback; choices
 * are only reported through these callbacks. The widgets show the state they were constructed
 * with, and the code here has no way to update it afterwards.
 */
#include "features/ads/widgets/ads_header_bar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

namespace qm::ads {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// One 48-high item of the connection menu: a check (or a blank as wide) before
// the active one, the label, and "(owner)" in 10-point text.
QWidget* connectionItem(const AdsConnectionRef& c, bool active, QWidget* parent)
{
    auto* item = new QWidget(parent);
    item->setObjectName(QStringLiteral("connectionItem"));
    item->setFixedHeight(48);
    item->setMinimumWidth(220);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(12, 0, 16, 0);
    row->setSpacing(12);
    // A blank of the same width keeps the labels in line.
    auto* check = new ui::IconView(ui::Icon::check, 16, active ? t().colors.primary : QColor(Qt::transparent), item);
    check->setObjectName(active ? QStringLiteral("activeCheck") : QStringLiteral("blankCheck"));
    row->addWidget(check);
    row->addWidget(ui::plainText(c.label, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, item));
    if (c.isOwner) {
        QFont small = t().font(theme::TextRole::bodySmall);
        small.setPointSizeF(10);
        row->addWidget(ui::plainText(QStringLiteral("(owner)"), small, t().colors.onSurfaceVariant, item));
    }
    row->addStretch(1);
    return item;
}

} // namespace

// ---- PresetSelector ----

PresetSelector::PresetSelector(const QString& current, std::function<void(const QString&)> onChosen, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("presetSelector"));
    setFrame(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Date range"));
    // Each item shows the label and carries the code as its data; the handler below reports the
    // code, so labels can change without affecting callers.
    for (const QString& code : adsDatePresets())
        addItem(adsDatePresetLabel(code), code);
    // A code that is not among the presets gives index -1, which leaves the box without a
    // selection.
    setCurrentIndex(int(adsDatePresets().indexOf(current)));
    // QComboBox emits activated only for a choice by the user, so setting the index in code
    // reports nothing. It is also emitted when the current entry is picked again, so the callback
    // can receive the preset already in use.
    connect(this, &QComboBox::activated, this, [this, onChosen = std::move(onChosen)](int index) {
        if (onChosen && index >= 0)
            onChosen(itemData(index).toString());
    });
}

// ---- ConnectionSwitcher ----

ConnectionSwitcher::ConnectionSwitcher(const AdsConnectionState& state, std::function<void(const QString&)> onChosen,
                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectionSwitcher"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // With no connection the widget stays blank and faceText gives an empty string.
    if (state.accessible.isEmpty())
        return;
    // A single connection leaves nothing to switch to, so it gets a plain label and onChosen is
    // not used.
    if (state.accessible.size() == 1) {
        row->addWidget(new ui::IconView(ui::Icon::link, 14, t().colors.onSurfaceVariant, this));
        label_ = ui::plainText(state.accessible.first().label, t().font(theme::TextRole::bodySmall), t().colors.onSurface, this);
        row->addWidget(label_);
        row->addStretch(1);
        return;
    }
    const auto active = state.active();
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("switchConnection"));
    button_->setToolTip(QStringLiteral("Switch connection"));
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setIcon(ui::makeIcon(ui::Icon::swapHoriz, t().colors.onSurface));
    button_->setIconSize(QSize(16, 16));
    // The active connection can be absent even though several are accessible; the button then
    // reads "Connections".
    button_->setText(active ? active->label : QStringLiteral("Connections"));
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setCursor(Qt::PointingHandCursor);
    // The button is made the parent because QToolButton::setMenu does not take ownership of the
    // menu.
    menu_ = new QMenu(button_);
    menu_->setObjectName(QStringLiteral("connectionMenu"));
    QAction* start = nullptr;
    for (const AdsConnectionRef& c : state.accessible) {
        auto* action = new QWidgetAction(menu_);
        // The optional is tested before it is read; without an active id no item gets the check
        // and no item is preselected.
        const bool isActive = state.activeId && c.id == *state.activeId;
        // The action takes ownership of this widget and deletes it along with itself.
        action->setDefaultWidget(connectionItem(c, isActive, menu_));
        action->setData(c.id);
        action->setText(c.label);
        menu_->addAction(action);
        if (isActive && !start)
            start = action;
        // The id and the callback are captured by value, because the state passed to the
        // constructor may be gone by the time an item is clicked. The active item is connected as
        // well, so picking it reports its own id.
        connect(action, &QAction::triggered, this, [onChosen, id = c.id] {
            if (onChosen)
                onChosen(id);
        });
    }
    // Makes the active connection the menu's highlighted item, so that keyboard movement starts
    // from it.
    if (start)
        menu_->setActiveAction(start);
    button_->setMenu(menu_);
    row->addWidget(button_);
    row->addStretch(1);
}

QString ConnectionSwitcher::faceText() const
{
    if (button_)
        return button_->text();
    return label_ ? label_->text() : QString();
}

// ---- AdsHeaderBar ----

AdsHeaderBar::AdsHeaderBar(const AdsConnectionState& connection, const QString& preset, std::optional<QString> updated,
                           Actions actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("adsHeaderBar"));
    auto* row = new QHBoxLayout(this);
    // The bottom margin is one pixel larger than the top one, which leaves room for the line drawn
    // in paintEvent.
    row->setContentsMargins(16, 4, 8, 5);
    row->setSpacing(0);
    switcher_ = new ConnectionSwitcher(connection, actions.connectionChosen, this);
    // The stretch gives the switcher all the spare width and pushes the preset box and the refresh
    // button to the right edge.
    row->addWidget(switcher_, 1);
    preset_ = new PresetSelector(preset, actions.presetChosen, this);
    row->addWidget(preset_);
    row->addSpacing(8);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("adsRefresh"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(ui::makeIcon(ui::Icon::refresh, t().colors.onSurfaceVariant));
    refresh_->setIconSize(QSize(22, 22));
    // The tooltip turns into the update time when there is one, so the accessible name is set
    // separately and stays "Refresh" in both cases.
    refresh_->setToolTip(updated ? QStringLiteral("Updated ") + *updated : QStringLiteral("Refresh"));
    refresh_->setAccessibleName(QStringLiteral("Refresh"));
    refresh_->setCursor(Qt::PointingHandCursor);
    // Only the refresh callback is moved out of actions; the other two were already handed over
    // above.
    connect(refresh_, &QToolButton::clicked, this, [refresh = std::move(actions.refresh)] {
        if (refresh)
            refresh();
    });
    row->addWidget(refresh_);
}

void AdsHeaderBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Fills the lowest pixel row as a separator: in a bar 40 high that is y = 39. The colour is
    // looked up at each paint, so a repaint after a theme change uses the new one.
    p.fillRect(QRect(0, height() - 1, width(), 1), t().colors.outlineVariant);
}

} // namespace qm::ads
