/*
 * Supplies the small building blocks of the broadcast pages: labels, pills, buttons, dividers,
 * list rows and count cards. Colours reach them in different ways, which matters when the theme
 * changes. Some widgets read the theme each time they paint, the run state badge subscribes to
 * changes, and the floating and bar buttons are found by object name and redone by
 * `restyleChrome`. Texts and chips take their colours once, when they are built.
 */
#include "features/broadcast/widgets/broadcast_widgets.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::broadcast {

namespace {

QLabel* mutedText(const QString& text, theme::TextRole role, QWidget* parent, bool wrap = false)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(role), t.colors.onSurfaceVariant, parent, wrap);
}

} // namespace

// `full_` keeps the whole text because `QLabel::text()` holds the shortened one after a resize.
// The tooltip shows it in full.
OneLineLabel::OneLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(text, parent), full_(text)
{
    setFont(font);
    ui::setTextColor(this, color);
    // Keeps a name that contains markup characters from being rendered as rich text.
    setTextFormat(Qt::PlainText);
    // With an ignored width the layout decides how wide the label is, and a long text cannot push
    // its neighbours out of the row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(text);
}

// Lets the label shrink to 40 px, where QLabel would ask for more room for a long text.
QSize OneLineLabel::minimumSizeHint() const
{
    return {40, QLabel::minimumSizeHint().height()};
}

// Shortens from `full_` each time rather than from the text on show, so widening the label brings
// the hidden letters back.
void OneLineLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    setText(QFontMetrics(font()).elidedText(full_, Qt::ElideRight, width()));
}

// The size is fixed to `sizeHint`, so layouts neither stretch nor squeeze the pill. Its colours
// come from `setColors`.
Pill::Pill(const QString& text, const QFont& font, QWidget* parent) : QWidget(parent), text_(text)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Pill::setColors(const QColor& ink, const QColor& ground, const QColor& border)
{
    ink_ = ink;
    ground_ = ground;
    border_ = border;
    update();
}

// Leaves 9 px on the left and right and 3 px above and below: a text 42 px wide in a font 15 px
// high gives a pill of 60 by 21.
QSize Pill::sizeHint() const
{
    const QFontMetrics m(font());
    return {m.horizontalAdvance(text_) + 18, m.height() + 6};
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so the half pixel inset makes the border fill whole
    // pixels and keeps it inside the widget. A 60 px width is drawn from 0.5 to 59.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An invalid border colour means no outline.
    p.setPen(border_.isValid() ? QPen(border_, 1) : Qt::NoPen);
    p.setBrush(ground_);
    p.drawRoundedRect(box, 8, 8);
    p.setPen(ink_);
    p.drawText(rect(), Qt::AlignCenter, text_);
}

RunStateBadge::RunStateBadge(const QString& state, QWidget* parent)
    : Pill(runStateLook(state).label, theme::AppTheme::font(12, QFont::DemiBold), parent)
{
    setObjectName(QStringLiteral("runStateBadge"));
    // Stored before `follow` is called, as the callback reads it to choose the colours.
    tone_ = runStateLook(state).tone;
    // The tone's colours in the theme in force, taken again at each change of
    // theme; the text reads on its tint over the page.
    theme::follow(this, [this] {
        const theme::AppTheme& t = theme::currentTheme();
        QColor fg = t.colors.onSurfaceVariant;
        QColor bg = t.colors.surfaceContainerHighest;
        switch (tone_) {
        case StateTone::done:
            bg = theme::withAlpha(QColor::fromRgba(theme::named::green), 0.15);
            // The tint is translucent, so the text colour is worked out against the tint blended
            // over the surface, which is what is seen behind it.
            fg = theme::readableOn(QColor::fromRgba(theme::named::green800), theme::composited(bg, t.colors.surface));
            break;
        case StateTone::active:
            fg = t.colors.primary;
            bg = theme::withAlpha(t.colors.primary, 0.15);
            break;
        case StateTone::failed:
            fg = t.colors.error;
            bg = theme::withAlpha(t.colors.error, 0.15);
            break;
        // Keeps the two grey defaults set above the switch.
        case StateTone::neutral:
            break;
        }
        setColors(fg, bg);
    });
}

// The colours are read once; to show another theme, `setColors` has to be called again or the chip
// rebuilt.
Pill* kindChip(const QString& kind, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* chip = new Pill(kindLabel(kind), t.font(theme::TextRole::labelMedium), parent);
    chip->setObjectName(QStringLiteral("kindChip"));
    chip->setColors(t.colors.onSurfaceVariant, t.colors.surfaceContainerHigh, t.colors.outlineVariant);
    return chip;
}

// The button is a plain child of the page, in no layout, so `placeFloatingButton` has to position
// it.
QPushButton* floatingButton(const QString& text, ui::Icon icon, QWidget* page)
{
    auto* button = new QPushButton(text, page);
    button->setObjectName(QStringLiteral("floatingButton"));
    // The icon's number is kept as a property so that `restyleChrome` can draw it again in another
    // colour. This and the object name must be set before that call below, which finds the button
    // by name.
    button->setProperty("fabIcon", int(icon));
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(56);
    restyleChrome(page);
    button->raise();
    return button;
}

// Gives the floating and bar buttons the colours of the current theme. It searches all descendants
// of `page`, not just direct children, and can be repeated freely.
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
        // The font and padding set above change the width the button needs.
        button->adjustSize();
    }
    for (auto* button : page->findChildren<QToolButton*>(QStringLiteral("barButton")))
        button->setIcon(ui::makeIcon(ui::Icon(button->property("barIcon").toInt()), t.colors.onSurface));
}

// Puts the button in the bottom right corner, one large spacing from both edges. On a page of 400
// by 700, a button of 140 by 56 goes to x = 260 and y = 644, each less that spacing. Nothing
// repeats this by itself, so call it again whenever the page changes size.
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
    // The button has no text, so the tip also serves as its name for screen readers.
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::titleMedium), t.colors.onSurface, parent);
}

namespace {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read at paint time, so a repaint is enough to pick up a new theme.
        QPainter(this).fillRect(rect(), theme::currentTheme().colors.outlineVariant);
    }
};

} // namespace

QWidget* divider(QWidget* parent)
{
    return new Divider(parent);
}

TileRow::TileRow(const QString& title, const QString& subtitle, std::function<void()> onTap, QWidget* parent)
    : ui::TapFrame(std::move(onTap), parent), title_(title), subtitle_(subtitle)
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("tileRow"));
    setAccessibleName(title);
    // Makes Qt repaint the row when the pointer enters or leaves it; the hover tint in
    // `paintEvent` depends on that.
    setAttribute(Qt::WA_Hover);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(theme::spacing::l, theme::spacing::s, theme::spacing::l, theme::spacing::s);
    row_->setSpacing(theme::spacing::m);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new OneLineLabel(title, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, this));
    if (!subtitle.isEmpty())
        texts->addWidget(mutedText(subtitle, theme::TextRole::bodyMedium, this));
    // The stretch gives the texts all spare width, which keeps a trailing widget at the right
    // edge.
    row_->addLayout(texts, 1);
    setMinimumHeight(56);
}

// Focus wins over hover, so a focused row looks the same with the pointer on it. With neither,
// nothing is painted and the background shows through.
void TileRow::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    if (hasFocus())
        p.fillRect(rect(), theme::withAlpha(t.colors.primary, 0.10));
    else if (underMouse())
        p.fillRect(rect(), theme::withAlpha(t.colors.onSurface, 0.05));
}

// Takes a non-null widget and makes the row its parent. A second call puts the new widget before
// the earlier one instead of replacing it.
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

// The number is turned into text once, here, so a new value needs a new card.
CountCard::CountCard(const QString& label, qint64 value, QWidget* parent)
    : QFrame(parent), label_(label), value_(value)
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("countCard"));
    setFixedWidth(100);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(theme::spacing::m, theme::spacing::m, theme::spacing::m, theme::spacing::m);
    column->setSpacing(2);
    QFont big = t.font(theme::TextRole::titleLarge);
    big.setWeight(QFont::Bold);
    column->addWidget(ui::plainText(QString::number(value), big, t.colors.onSurface, this));
    column->addWidget(mutedText(label, theme::TextRole::bodySmall, this));
}

// Replaces QFrame's own painting, so a frame style set on the card would not show. No outline is
// drawn, hence no half pixel inset as in `Pill`.
void CountCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::currentTheme().colors.surfaceContainerHigh);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

} // namespace qm::broadcast
