/*
 * Paints the sender avatar and builds the labels, chips, buttons and lines that mail screens
 * share. An avatar holds two states: `selected_` changes at once, while `amount_` follows it
 * through the animation and decides what is painted. An elided label keeps its whole text and cuts
 * it again at each resize, so the text it shows is only a result. The `make` functions hand back
 * widgets owned by the given parent, if there is one.
 */
#include "features/email/widgets/mail_components.h"

#include "core/models/email_text.h"
#include "features/email/widgets/mail_palette.h"
#include "shared/theme/color_scheme.h"
#include "shared/widgets/view_helpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace qm::mail {

void paintSenderAvatar(QPainter& p, const QRectF& box, const QString& initial, const QColor& color, qreal selected,
                       QFont font)
{
    selected = qBound<qreal>(0, selected, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // At 1 the coloured circle is left out, or its colour would show through the smoothed edge of
    // the blue one.
    if (selected < 1) {
        p.setBrush(color);
        p.drawEllipse(box);
        // A 22-px box gives 9 px (9.9 cut down). The floor of 1 is there because Qt refuses a
        // pixel size of 0.
        font.setPixelSize(qMax(1, int(box.height() * 0.45)));
        font.setWeight(QFont::Medium);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, initial);
    }
    if (selected > 0) {
        // Multiplied, not set, so a painter that is already faded stays so: 0.5 with `selected` at
        // 0.5 paints at 0.25.
        p.setOpacity(p.opacity() * selected);
        // The initial left a white pen, which would outline the circle.
        p.setPen(Qt::NoPen);
        p.setBrush(blue());
        p.drawEllipse(box);
        const qreal s = box.height() * 0.55;
        ui::paintIcon(p, ui::Icon::check,
                      QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s), Qt::white);
    }
    p.restore();
}

SenderAvatar::SenderAvatar(QString name, QString address, int size, bool selected, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), address_(std::move(address)), size_(size), selected_(selected),
      amount_(selected ? 1 : 0)
{
    setFixedSize(size_, size_);
}

void SenderAvatar::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    if (!fade_) {
        fade_ = new QVariantAnimation(this);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            amount_ = v.toReal();
            update();
        });
    }
    // A change in the middle of a fade turns it round from where it is.
    fade_->stop();
    fade_->setStartValue(amount_);
    fade_->setEndValue(selected ? 1.0 : 0.0);
    // Only the way still to go is timed, which keeps the speed even: from 0.4, fading out takes 60
    // ms and fading in 90 ms. The floor of 1 ms covers a change with no way left to go.
    fade_->setDuration(qMax(1, int(avatarFadeMs * (selected ? 1 - amount_ : amount_))));
    fade_->start();
}

QString SenderAvatar::initial() const
{
    return avatarInitial(name_);
}

QColor SenderAvatar::circleColor() const
{
    return selected_ ? blue() : QColor::fromRgba(avatarColor(address_));
}

void SenderAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The address's colour is passed, not `circleColor()`: that turns blue as soon as `selected_`
    // does, and the fade would lose the circle it starts from.
    paintSenderAvatar(p, QRectF(0, 0, size_, size_), initial(), QColor::fromRgba(avatarColor(address_)), amount_, font());
}

EmptyFolder::EmptyFolder(ui::Icon icon, const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 96, 24, 24);
    layout->setSpacing(16);
    auto* iconView = new ui::IconView(icon, 72, emptyIcon(), this);
    layout->addWidget(iconView, 0, Qt::AlignHCenter);
    text_ = new QLabel(text, this);
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    QFont f = text_->font();
    f.setPointSize(16);
    text_->setFont(f);
    QPalette pal = text_->palette();
    pal.setColor(QPalette::WindowText, muted());
    text_->setPalette(pal);
    layout->addWidget(text_);
    layout->addStretch(1);
}

QString EmptyFolder::text() const
{
    return text_->text();
}

namespace {

QLabel* chip(const QString& text, const QColor& ink, const QColor& fill, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    // The alpha goes into the style sheet too; a plain `name()` drops it, and a fill at 14 % would
    // come out solid.
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px; }")
                         .arg(ink.name(QColor::HexArgb), fill.name(QColor::HexArgb)));
    return l;
}

} // namespace

ElidedLabel::ElidedLabel(QString full, int px, const QColor& ink, QWidget* parent, QString suffix)
    : QLabel(parent), full_(std::move(full)), suffix_(std::move(suffix))
{
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(px);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ink);
    setPalette(p);
    setMinimumWidth(20);
    // The width hint is ignored, so long text does not push the row wider, and a shorter text set
    // by `cut` does not ask for a new width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(ui::plainToolTip(full_));
    QLabel::setText(full_ + suffix_);
}

void ElidedLabel::setOnClick(std::function<void()> onClick)
{
    onClick_ = std::move(onClick);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ElidedLabel::cut()
{
    // The suffix takes its room first: 200 px with a 30-px suffix leaves 170 for the text, and a
    // suffix wider than the label leaves 0. The cut starts from `full_`, so a label that grows
    // gets its letters back.
    const int room = qMax(0, width() - fontMetrics().horizontalAdvance(suffix_));
    QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, room) + suffix_);
}

void ElidedLabel::resizeEvent(QResizeEvent* e)
{
    cut();
    QLabel::resizeEvent(e);
}

void ElidedLabel::mousePressEvent(QMouseEvent* e)
{
    // A clickable label keeps its press: the row under it has a click of its own.
    if (onClick_) {
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void ElidedLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (onClick_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        onClick_();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void ElidedLabel::keyPressEvent(QKeyEvent* e)
{
    if (onClick_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        onClick_();
        return;
    }
    QLabel::keyPressEvent(e);
}

QLabel* makeText(const QString& text, int px, const QColor& ink, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ink);
    l->setPalette(p);
    // A colour of the mail palette is taken in the other half when the app
    // turns light or dark.
    if (const auto halves = halvesOf(ink))
        styleWithBrightness(l, [l, halves = *halves] {
            // This can run after `makeText` has returned, hence the copied pair; `dark()` is asked
            // anew each time. An ink without a pair keeps its colour.
            QPalette again = l->palette();
            again.setColor(QPalette::WindowText, dark() ? halves.second : halves.first);
            l->setPalette(again);
        });
    return l;
}

QToolButton* makeBarButton(const QIcon& icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(icon);
    b->setToolTip(tip);
    // The button has no text, so screen readers need this name.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    return b;
}

QWidget* makeDivider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(divider().name()));
    return line;
}

QLabel* makeLabelChip(const QString& text, bool danger, QWidget* parent)
{
    return chip(text, danger ? red() : muted(), danger ? redFill() : chipFill(), parent);
}

QLabel* makeMailLabelChip(const EmailLabel& label, QWidget* parent)
{
    // The label's colour on a tint of itself over the page; the text keeps
    // the hue, darker or lighter until it reads on the tint.
    const QColor swatch = QColor::fromRgba(label.swatch());
    QColor fill = swatch;
    fill.setAlphaF(0.14f);
    // The fill is translucent, so what lies behind the text depends on the page: the ink is chosen
    // against the tint blended over each of three backgrounds. At 14 %, a channel of 0 over 255
    // comes to about 219.
    const QColor ink = theme::readableOn(swatch, {theme::composited(fill, surface()), theme::composited(fill, sheet()),
                                                  theme::composited(fill, card())});
    return chip(label.name, ink, fill, parent);
}

} // namespace qm::mail
