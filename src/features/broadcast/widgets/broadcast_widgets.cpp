#include "features/broadcast/widgets/broadcast_widgets.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::broadcast {

namespace {

QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QLabel* mutedText(const QString& text, theme::TextRole role, QWidget* parent, bool wrap = false)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(role), t.colors.onSurfaceVariant, parent, wrap);
}

struct StatusLook {
    ui::Icon icon;
    QColor color;
};

StatusLook statusLook(RecipientStatus status)
{
    const theme::AppTheme& t = theme::currentTheme();
    switch (status) {
    case RecipientStatus::sent:
        return {ui::Icon::checkCircle, QColor::fromRgba(theme::named::green)};
    case RecipientStatus::failed:
        return {ui::Icon::errorOutline, t.colors.error};
    case RecipientStatus::skipped:
        return {ui::Icon::removeCircleOutline, t.colors.onSurfaceVariant};
    case RecipientStatus::pending:
        break;
    }
    return {ui::Icon::clock, t.colors.onSurfaceVariant};
}

} // namespace

OneLineLabel::OneLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(text, parent), full_(text)
{
    setFont(font);
    ui::setTextColor(this, color);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(text);
}

QSize OneLineLabel::minimumSizeHint() const
{
    return {40, QLabel::minimumSizeHint().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    setText(QFontMetrics(font()).elidedText(full_, Qt::ElideRight, width()));
}

RunStateBadge::RunStateBadge(const QString& state, QWidget* parent) : QLabel(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    const RunStateLook look = runStateLook(state);
    tone_ = look.tone;
    setText(look.label);
    setObjectName(QStringLiteral("runStateBadge"));
    setFont(theme::AppTheme::font(12, QFont::DemiBold));
    QColor fg = t.colors.onSurfaceVariant;
    QColor bg = t.colors.surfaceContainerHighest;
    switch (look.tone) {
    case StateTone::done:
        fg = QColor::fromRgba(theme::named::green800);
        bg = theme::withAlpha(QColor::fromRgba(theme::named::green), 0.15);
        break;
    case StateTone::active:
        fg = t.colors.primary;
        bg = theme::withAlpha(t.colors.primary, 0.15);
        break;
    case StateTone::failed:
        fg = t.colors.error;
        bg = theme::withAlpha(t.colors.error, 0.15);
        break;
    case StateTone::neutral:
        break;
    }
    setStyleSheet(QStringLiteral("QLabel#runStateBadge { color: %1; background: %2; border-radius: 8px; padding: 2px 8px; }")
                      .arg(rgba(fg), rgba(bg)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QLabel* kindChip(const QString& kind, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* chip = new QLabel(kindLabel(kind), parent);
    chip->setObjectName(QStringLiteral("kindChip"));
    chip->setFont(t.font(theme::TextRole::labelMedium));
    chip->setStyleSheet(QStringLiteral("QLabel#kindChip { color: %1; background: %2; border: 1px solid %3; "
                                       "border-radius: 8px; padding: 2px 8px; }")
                            .arg(t.colors.onSurfaceVariant.name(), t.colors.surfaceContainerHigh.name(),
                                 t.colors.outlineVariant.name()));
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

QPushButton* floatingButton(const QString& text, ui::Icon icon, QWidget* page)
{
    auto* button = new QPushButton(text, page);
    button->setObjectName(QStringLiteral("floatingButton"));
    button->setProperty("fabIcon", int(icon));
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(56);
    restyleChrome(page);
    button->raise();
    return button;
}

void restyleChrome(QWidget* page)
{
    const theme::AppTheme& t = theme::currentTheme();
    for (auto* button : page->findChildren<QPushButton*>(QStringLiteral("floatingButton"))) {
        button->setIcon(ui::makeIcon(ui::Icon(button->property("fabIcon").toInt()), t.colors.onPrimaryContainer));
        button->setFont(t.font(theme::TextRole::labelLarge));
        ui::setStyleSheetIfChanged(
            button, QStringLiteral("QPushButton#floatingButton { background: %1; color: %2; border: none; "
                                   "border-radius: 16px; padding: 0 20px 0 16px; }"
                                   "QPushButton#floatingButton:hover { background: %3; }"
                                   "QPushButton#floatingButton:focus { border: 2px solid %4; }")
                        .arg(t.colors.primaryContainer.name(), t.colors.onPrimaryContainer.name(),
                             t.colors.primaryContainer.darker(108).name(), t.colors.primary.name()));
        button->adjustSize();
    }
    for (auto* button : page->findChildren<QToolButton*>(QStringLiteral("barButton")))
        button->setIcon(ui::makeIcon(ui::Icon(button->property("barIcon").toInt()), t.colors.onSurface));
}

void placeFloatingButton(QWidget* button)
{
    QWidget* page = button->parentWidget();
    if (!page)
        return;
    button->adjustSize();
    button->move(page->width() - button->width() - theme::spacing::l, page->height() - button->height() - theme::spacing::l);
    button->raise();
}

QToolButton* barButton(ui::Icon icon, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("barButton"));
    button->setProperty("barIcon", int(icon));
    button->setIcon(ui::makeIcon(icon, theme::currentTheme().colors.onSurface));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::titleMedium), t.colors.onSurface, parent);
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("broadcastDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame#broadcastDivider { background: %1; }")
                            .arg(theme::currentTheme().colors.outlineVariant.name()));
    return line;
}

ContactRow::ContactRow(const std::optional<QString>& name, const std::optional<QString>& phone,
                       std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), texts_(contactTexts(name, phone, QStringLiteral("Desconocido")))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("contactRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(theme::spacing::l, theme::spacing::xs, theme::spacing::s, theme::spacing::xs);
    row->setSpacing(theme::spacing::m);
    row->addWidget(new ui::IconView(ui::Icon::person, 20, t.colors.onSurfaceVariant, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(ui::plainText(texts_.title, t.font(theme::TextRole::bodyMedium), t.colors.onSurface, this));
    if (!texts_.subtitle.isEmpty())
        texts->addWidget(mutedText(texts_.subtitle, theme::TextRole::bodySmall, this));
    row->addLayout(texts, 1);
    if (onRemove) {
        remove_ = new QToolButton(this);
        remove_->setIcon(ui::makeIcon(ui::Icon::deleteOutline, t.colors.onSurfaceVariant));
        remove_->setIconSize(QSize(20, 20));
        remove_->setAutoRaise(true);
        remove_->setToolTip(QStringLiteral("Eliminar"));
        remove_->setAccessibleName(QStringLiteral("Eliminar ") + texts_.title);
        remove_->setCursor(Qt::PointingHandCursor);
        connect(remove_, &QToolButton::clicked, this, [onRemove] { onRemove(); });
        row->addWidget(remove_);
    }
    setMinimumHeight(44);
}

TileRow::TileRow(const QString& title, const QString& subtitle, std::function<void()> onTap, QWidget* parent)
    : ui::TapFrame(std::move(onTap), parent), title_(title), subtitle_(subtitle)
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("tileRow"));
    setAccessibleName(title);
    setStyleSheet(QStringLiteral("QFrame#tileRow { background: transparent; }"
                                 "QFrame#tileRow:hover { background: %1; }"
                                 "QFrame#tileRow:focus { background: %2; }")
                      .arg(rgba(theme::withAlpha(t.colors.onSurface, 0.05)), rgba(theme::withAlpha(t.colors.primary, 0.10))));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(theme::spacing::l, theme::spacing::s, theme::spacing::l, theme::spacing::s);
    row_->setSpacing(theme::spacing::m);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new OneLineLabel(title, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, this));
    if (!subtitle.isEmpty())
        texts->addWidget(mutedText(subtitle, theme::TextRole::bodyMedium, this));
    row_->addLayout(texts, 1);
    setMinimumHeight(56);
}

void TileRow::setLeading(QWidget* leading)
{
    leading->setParent(this);
    row_->insertWidget(0, leading);
}

void TileRow::setTrailing(QWidget* trailing)
{
    trailing->setParent(this);
    row_->addWidget(trailing);
}

CountCard::CountCard(const QString& label, qint64 value, QWidget* parent)
    : QFrame(parent), label_(label), value_(value)
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("countCard"));
    setFixedWidth(100);
    setStyleSheet(QStringLiteral("QFrame#countCard { background: %1; border-radius: 12px; }")
                      .arg(t.colors.surfaceContainerHigh.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(theme::spacing::m, theme::spacing::m, theme::spacing::m, theme::spacing::m);
    column->setSpacing(2);
    QFont big = t.font(theme::TextRole::titleLarge);
    big.setWeight(QFont::Bold);
    column->addWidget(ui::plainText(QString::number(value), big, t.colors.onSurface, this));
    column->addWidget(mutedText(label, theme::TextRole::bodySmall, this));
}

RecipientRow::RecipientRow(const Recipient& recipient, QWidget* parent) : QWidget(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("recipientRow"));
    const RecipientStatus status = recipient.kind();
    const StatusLook look = statusLook(status);
    name_ = recipient.shownName();
    number_ = recipient.numberLine();
    status_ = recipientStatusLabel(status);
    bool isError = false;
    if (!recipient.error.isEmpty()) {
        detail_ = recipient.error;
        isError = true;
    } else if (!recipient.sentAt.isEmpty()) {
        detail_ = recipientSentText(recipient.sentAt);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, theme::spacing::xs, 0, theme::spacing::xs);
    row->setSpacing(theme::spacing::m);
    row->addWidget(new ui::IconView(look.icon, 18, look.color, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new OneLineLabel(name_, t.font(theme::TextRole::bodyMedium), t.colors.onSurface, this));
    if (!number_.isEmpty())
        texts->addWidget(mutedText(number_, theme::TextRole::bodySmall, this));
    if (!detail_.isEmpty()) {
        QLabel* detail = isError ? ui::plainText(detail_, t.font(theme::TextRole::bodySmall), t.colors.error, this, true)
                                 : mutedText(detail_, theme::TextRole::bodySmall, this);
        if (isError)
            detail->setMaximumHeight(QFontMetrics(detail->font()).lineSpacing() * 2 + 2);
        texts->addWidget(detail);
    }
    row->addLayout(texts, 1);
    QFont label = t.font(theme::TextRole::bodySmall);
    label.setWeight(QFont::DemiBold);
    row->addWidget(ui::plainText(status_, label, look.color, this), 0, Qt::AlignTop);
}

} // namespace qm::broadcast
