/*
 * Draws one demo as a row and turns clicks on it into callbacks. The constructor builds the whole
 * row once from the demo and the options it is given; parts without data are left out, and their
 * pointers stay null. Cancellation decides the look and the actions together: a cancelled demo is
 * grey and struck through, carries a pill and has no buttons. Links go through open(), which
 * reports a failure, while a click on the row itself hands the card's location to the push
 * callback.
 */
#include "features/demos/widgets/demo_tile.h"

#include "core/api_path.h"
#include "features/cards/widgets/card_html_view.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qm::demos {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QColor disabledColor()
{
    return theme::withAlpha(t().colors.onSurface, 0.38);
}

QLabel* pill(const QString& text, const QColor& background, const QColor& color, QWidget* parent)
{
    QLabel* label = ui::plainText(text, t().font(theme::TextRole::labelSmall), color, parent);
    // QColor::name() gives "#rrggbb" without the alpha part, so a translucent background would be
    // painted opaque.
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px; padding: 1px 6px;").arg(background.name()));
    return label;
}

QPushButton* linkButton(const QString& text, ui::Icon icon, QWidget* parent)
{
    auto* b = new QPushButton(ui::makeIcon(icon, t().colors.primary), text, parent);
    b->setFlat(true);
    b->setIconSize(QSize(16, 16));
    b->setMinimumHeight(28);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 4px; }").arg(t().colors.primary.name()));
    return b;
}

} // namespace

QString demoTitle(const Demo& demo)
{
    // A text that is present but empty counts as missing. With startLabel "" and title "Cliente
    // nuevo" the row is headed "Cliente nuevo".
    if (demo.startLabel && !demo.startLabel->isEmpty())
        return *demo.startLabel;
    if (demo.title && !demo.title->isEmpty())
        return *demo.title;
    return QStringLiteral("Demo");
}

QString demoMetaLine(const Demo& demo)
{
    QStringList parts;
    if (demo.durationMinutes)
        parts << QStringLiteral("%1 min").arg(*demo.durationMinutes);
    if (demo.host && !demo.host->name.isEmpty())
        parts << QStringLiteral("Comercial: ") + demo.host->name;
    if (demo.source == QLatin1String("import"))
        parts << QStringLiteral("agendada fuera de Quelmar");
    return parts.join(QStringLiteral(" · "));
}

DemoTile::DemoTile(Demo demo, Options options, QWidget* parent)
    : QWidget(parent), demo_(std::move(demo)), options_(std::move(options))
{
    setObjectName(QStringLiteral("demoTile"));
    const bool cancelled = demo_.isCancelled();
    // A cancelled demo ignores the accent, so it looks the same whatever colour the caller chose.
    bar_ = cancelled ? disabledColor() : options_.accent.value_or(t().colors.primary);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 6, 8, 6);
    layout->setSpacing(2);

    auto* titleRow = new QHBoxLayout;
    QFont font = t().font(theme::TextRole::bodyMedium);
    font.setWeight(QFont::DemiBold);
    font.setStrikeOut(cancelled);
    title_ = ui::plainText(demoTitle(demo_), font, cancelled ? disabledColor() : t().colors.onSurface, this);
    titleRow->addWidget(title_);
    if (cancelled)
        titleRow->addWidget(pill(QStringLiteral("cancelada"), t().colors.surfaceContainerHighest, t().colors.onSurfaceVariant, this));
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    // Without any part to show, no label is made. meta_ stays null and metaText() returns an empty
    // text.
    if (const QString meta = demoMetaLine(demo_); !meta.isEmpty()) {
        meta_ = ui::plainText(meta, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, this, true);
        layout->addWidget(meta_);
    }
    if (options_.showCard && demo_.cardTitle) {
        cardLine_ = ui::plainText(*demo_.cardTitle, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, this);
        // Shows a title that contains markup literally instead of rendering it.
        cardLine_->setTextFormat(Qt::PlainText);
        layout->addWidget(cardLine_);
    }
    if (demo_.cardColumn || !demo_.cardLabels.isEmpty()) {
        auto* chips = new QWidget(this);
        auto* flow = new ui::WrapLayout(chips, 4);
        if (demo_.cardColumn)
            flow->addWidget(pill(QStringLiteral("Etapa: ") + *demo_.cardColumn, t().colors.secondaryContainer,
                                 t().colors.onSecondaryContainer, chips));
        for (const Label& label : demo_.cardLabels)
            flow->addWidget(new LabelChip(label, nullptr, false, LabelChipSize::small, chips));
        layout->addWidget(chips);
    }
    if (!cancelled) {
        // The row has no parent yet. It gets one only when it is added to the layout below, which
        // happens when at least one button was made.
        auto* actions = new QHBoxLayout;
        actions->setSpacing(12);
        if (demo_.meetLink) {
            auto* meet = linkButton(QStringLiteral("Meet"), ui::Icon::videocam, this);
            const QString link = *demo_.meetLink;
            connect(meet, &QPushButton::clicked, this, [this, link] { open(link); });
            buttons_ << meet;
            actions->addWidget(meet);
        }
        if (demo_.htmlLink) {
            auto* calendar = linkButton(QStringLiteral("Calendar"), ui::Icon::eventAvailable, this);
            const QString link = *demo_.htmlLink;
            connect(calendar, &QPushButton::clicked, this, [this, link] { open(link); });
            buttons_ << calendar;
            actions->addWidget(calendar);
        }
        // The action needs both sides: a callback from the caller and the demo's own permission.
        // If either is missing, cancel_ stays null.
        if (options_.onCancel && demo_.canCancel) {
            cancel_ = linkButton(QStringLiteral("Cancelar"), ui::Icon::close, this);
            // The button only calls back. The tile does not change its own state, so a cancelled
            // look needs a new tile built from the updated demo.
            connect(cancel_, &QPushButton::clicked, this, [this] {
                if (options_.onCancel)
                    options_.onCancel();
            });
            buttons_ << cancel_;
            actions->addWidget(cancel_);
        }
        actions->addStretch(1);
        if (!buttons_.isEmpty())
            layout->addLayout(actions);
        else
            delete actions; // never placed, so nothing owns it
    }
    // The hand cursor marks the whole row as clickable, under the same two conditions that
    // mouseReleaseEvent() tests first.
    if (options_.showCard && demo_.cardId)
        setCursor(Qt::PointingHandCursor);
}

QString DemoTile::titleText() const
{
    return title_->text();
}

QString DemoTile::metaText() const
{
    return meta_ ? meta_->text() : QString();
}

void DemoTile::open(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    // A given openLink receives the link as it was written; the default receives the strictly
    // parsed URL. In both cases false means that nothing was opened, and the user is shown the
    // link.
    const bool opened = options_.openLink ? options_.openLink(link) : cards::CardHtmlView::openLink(url);
    if (!opened)
        SnackBar::show(this, QStringLiteral("No se pudo abrir ") + link);
}

void DemoTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bar_);
    // The bar is 4 wide and 36 high, centred vertically: in a row 60 high it starts at 12. It
    // spans x from 2 to 6, and the layout's left margin of 14 keeps the text clear of it. Changing
    // one means checking the other.
    p.drawRoundedRect(QRectF(2, (height() - 36) / 2.0, 4, 36), 2, 2);
}

// A click on one of the buttons is taken by the button and does not arrive here, so opening a link
// does not open the card as well.
void DemoTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (options_.showCard && demo_.cardId && event->button() == Qt::LeftButton && options_.push)
        options_.push(apiPath("/cards/", *demo_.cardId));
    QWidget::mouseReleaseEvent(event);
}

} // namespace qm::demos
