/*
 * Builds the composer's chips and cards and paints their icons from shapes scaled to the given
 * size. The look of a chip or card is settled in its constructor and has no setter, so opening a
 * recipient, for one, takes a new chip. Input changes nothing here by itself: it runs `onTap` or
 * `onRemove`, which are tested at the moment of the event and so may be set after construction or
 * left empty.
 */
#include "features/email/widgets/compose_widgets.h"

#include "core/models/email_text.h"
#include "features/email/widgets/attachment_card.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/message_texts.h"
#include "shared/widgets/icons.h"

#include <QHBoxLayout>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::mail {

namespace {

// Draws one of the two icons at any size.
class ComposeIconEngine : public QIconEngine {
public:
    ComposeIconEngine(bool clip, QColor color) : clip_(clip), color_(color) {}
    // QIcon clones its engine when a shared icon has to detach, so the copy must carry both
    // fields.
    QIconEngine* clone() const override { return new ComposeIconEngine(clip_, color_); }
    // Mode and state are ignored: a disabled icon is drawn in the same colour as an enabled one.
    void paint(QPainter* p, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect).adjusted(rect.width() * 0.12, rect.height() * 0.08, -rect.width() * 0.12,
                                               -rect.height() * 0.08);
        // The stroke grows with the icon but not below 1.5 px: a 24-px square leaves `r` 18.2 px
        // wide and gives 1.64, while 16 px would give 1.09 and takes 1.5.
        QPen pen(color_, qMax(1.5, r.width() * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        if (clip_) {
            // A paper clip: a long loop open at the top right, with an
            // inner stroke running back up its middle.
            const qreal w = r.width() * 0.5;
            const qreal x = r.center().x();
            QPainterPath path;
            path.moveTo(x + w / 2, r.top() + r.height() * 0.35);
            path.lineTo(x + w / 2, r.bottom() - w / 2);
            // Angles run counter-clockwise from three o'clock, so 0 with a sweep of -180 goes from
            // the right round the bottom to the left. The line before ends just where this arc
            // starts; otherwise `arcTo` would add a joining line.
            path.arcTo(QRectF(x - w / 2, r.bottom() - w, w, w), 0, -180);
            path.lineTo(x - w / 2, r.top() + w / 2);
            path.arcTo(QRectF(x - w / 2, r.top(), w, w), 180, -180);
            path.lineTo(x + w / 2, r.top() + r.height() * 0.2);
            path.moveTo(x, r.top() + w * 0.6);
            path.lineTo(x, r.bottom() - w * 0.9);
            p->drawPath(path);
        } else {
            // A picture: a frame with a hill and a sun.
            p->drawRoundedRect(r, r.width() * 0.1, r.width() * 0.1);
            QPainterPath hill;
            hill.moveTo(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.15);
            hill.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.5);
            hill.lineTo(r.left() + r.width() * 0.62, r.top() + r.height() * 0.7);
            hill.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.6);
            hill.lineTo(r.right() - r.width() * 0.1, r.bottom() - r.height() * 0.15);
            p->drawPath(hill);
            p->drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.3), r.width() * 0.08,
                           r.width() * 0.08);
        }
        p->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so they are cleared before the shape is drawn.
        img.fill(Qt::transparent);
        QPainter p(&img);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return QPixmap::fromImage(img);
    }

private:
    bool clip_;
    QColor color_;
};


// A small glyph of the file's kind.
class KindGlyph : public QWidget {
public:
    KindGlyph(const QString& name, int size, QWidget* parent) : QWidget(parent), kind_(fileKind(name)), size_(size)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintFileGlyph(p, kind_.glyph, QRectF(0, 0, size_, size_), kind_.color);
    }

private:
    FileKind kind_;
    int size_;
};

} // namespace

QIcon attachIcon(const QColor& color)
{
    return QIcon(new ComposeIconEngine(true, color));
}

QIcon photoIcon(const QColor& color)
{
    return QIcon(new ComposeIconEngine(false, color));
}

RecipientChip::RecipientChip(QString key, QString address, QString name, bool open, bool enabled, QWidget* parent)
    : QFrame(parent), key_(std::move(key)), address_(std::move(address)), open_(open), enabled_(enabled)
{
    setObjectName(QStringLiteral("chip"));
    setAccessibleName(key_);
    setFocusPolicy(enabled ? Qt::TabFocus : Qt::NoFocus);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The `#chip` selector keeps the border and fill off the child widgets, which a bare rule
    // would reach too. The 14-px radius is half the fixed height of 28; change both together.
    setStyleSheet(QStringLiteral("#chip { border: 1px solid %1; border-radius: 14px; background: %2; }")
                      .arg(outline().name(), open ? selectedFill().name() : surface().name()));
    setFixedHeight(28);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, open ? 2 : 10, 2);
    l->setSpacing(6);
    l->addWidget(new SenderAvatar(name, address_, 22, false, this));
    // `address` has been moved from by now, so the member is read; `name` is not moved and is
    // still whole.
    text_ = makeText(open ? address_ : name, 13, ink(), this);
    l->addWidget(text_);
    // `remove_` stays null on a closed or disabled chip, so `removeButton()` can return null.
    if (open && enabled) {
        remove_ = new QToolButton(this);
        remove_->setAutoRaise(true);
        remove_->setIcon(ui::makeIcon(ui::Icon::close, muted()));
        remove_->setIconSize(QSize(16, 16));
        remove_->setToolTip(QStringLiteral("Quitar ") + address_);
        connect(remove_, &QToolButton::clicked, this, [this] {
            if (onRemove)
                onRemove();
        });
        l->addWidget(remove_);
    }
}

QString RecipientChip::shownText() const
{
    return text_->text();
}

void RecipientChip::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the chip before the release runs nothing.
    if (event->button() == Qt::LeftButton && enabled_ && rect().contains(event->position().toPoint()) && onTap) {
        onTap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void RecipientChip::keyPressEvent(QKeyEvent* event)
{
    if (enabled_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onTap) {
        onTap();
        return;
    }
    // Removing by key needs an open chip, as the close button does; on a closed one the key goes
    // to the base class.
    if (enabled_ && open_ && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && onRemove) {
        onRemove();
        return;
    }
    QFrame::keyPressEvent(event);
}

ServerFileChip::ServerFileChip(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name))
{
    setToolTip(name_);
    // Both numbers repeat limits of the painted pill, `fileChipHeight` and the cap of
    // `fileChipWidth`, and have to follow them.
    setFixedHeight(30);
    setMaximumWidth(260);
}

QSize ServerFileChip::sizeHint() const
{
    return {fileChipWidth(name_, font()), fileChipHeight};
}

void ServerFileChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The pill fills the actual rectangle, not the size hint, so a chip squeezed by its layout
    // shows a shorter name; the tooltip has it whole.
    paintFileChip(p, QRectF(rect()), name_, font());
}

// The card does not store `file`, so whoever sets `onRemove` must know which file it stands for.
AttachedFileCard::AttachedFileCard(const EmailOutgoingFile& file, bool enabled, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("attachedFile"));
    setStyleSheet(QStringLiteral("#attachedFile { border: 1px solid %1; border-radius: 8px; }").arg(hairline().name()));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(10, 6, 4, 6);
    l->setSpacing(10);
    l->addWidget(new KindGlyph(file.name, 22, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = makeText(file.name, 14, ink(), this);
    name->setToolTip(file.name);
    name->setMinimumWidth(40);
    // The layout ignores the label's own width, so a long file name cannot widen the card; it gets
    // what the stretch below leaves, at least 40 px.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    texts->addWidget(makeText(formatBytes(file.size), 12, muted(), this));
    l->addLayout(texts, 1);
    remove_ = new QToolButton(this);
    remove_->setAutoRaise(true);
    remove_->setIcon(ui::makeIcon(ui::Icon::close, muted()));
    remove_->setToolTip(QStringLiteral("Quitar ") + file.name);
    remove_->setEnabled(enabled);
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (onRemove)
            onRemove();
    });
    l->addWidget(remove_);
}

} // namespace qm::mail
