#include "features/boards/widgets/card_tile.h"

#include "features/boards/screens/inline_move_sheet.h"
#include "framework/log/log.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/theme/theme.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <exception>

namespace qm::boards {

namespace {

using theme::withAlpha;

QCoro::Task<void> nothingToDo() { co_return; }

QColor tileFill(bool dark)
{
    return dark ? theme::appDarkTheme().colors.surfaceContainerHigh : theme::appTheme().colors.surfaceContainerLowest;
}

QColor tileBorder(bool dark)
{
    return dark ? theme::appDarkTheme().colors.outlineVariant : theme::appTheme().colors.outlineVariant;
}

} // namespace

// ---- HoldPlayButton ----

HoldPlayButton::HoldPlayButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setOnHold(false);
}

void HoldPlayButton::setOnHold(bool onHold)
{
    onHold_ = onHold;
    setToolTip(onHold ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    setAccessibleName(toolTip());
    update();
}

void HoldPlayButton::setBusy(bool busy)
{
    busy_ = busy;
    if (busy && !spinner_) {
        spinner_ = new ui::ProgressCircle(kSpinnerSize, 2, QColor(), this);
        spinner_->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
    }
    if (spinner_) {
        spinner_->setColor(QColor::fromRgb(onHold_ ? theme::named::green : tile_colors::amberIcon));
        spinner_->setVisible(busy);
    }
    update();
}

void HoldPlayButton::resizeEvent(QResizeEvent*)
{
    if (spinner_)
        spinner_->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
}

QCoro::Task<void> HoldPlayButton::handlePress()
{
    if (busy_ || !action_)
        co_return;
    QPointer<HoldPlayButton> self(this);
    setBusy(true);
    // The action is copied: a rebuild may hand the button a new one meanwhile.
    const auto action = action_;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

void HoldPlayButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = QColor::fromRgb(onHold_ ? theme::named::green : tile_colors::amberIcon);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (busy_)
        return;  // the spinner turns instead
    ui::paintIcon(p, onHold_ ? ui::Icon::playCircleOutline : ui::Icon::pauseCircleOutline, r, color);
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(color, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

namespace {
QCoro::Task<void> pressAndLog(QPointer<HoldPlayButton> button)
{
    if (!button)
        co_return;
    try {
        co_await button->handlePress();
    } catch (const std::exception& e) {
        // The board fetches itself again after a failed toggle; the tile says nothing.
        log::debug(QStringLiteral("boards"), QStringLiteral("hold toggle failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        log::debug(QStringLiteral("boards"), QStringLiteral("hold toggle failed"));
    }
}
} // namespace

void HoldPlayButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pressAndLog(this);
    event->accept();
}

void HoldPlayButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pressAndLog(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- GlyphButton ----

GlyphButton::GlyphButton(ui::Icon glyph, QString tooltip, QWidget* parent) : QWidget(parent), glyph_(glyph)
{
    setToolTip(ui::plainToolTip(tooltip));
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void GlyphButton::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hover_ || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(color_, 0.12));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const qreal s = std::min(width(), height()) * 0.62;
    ui::paintIcon(p, glyph_, QRectF((width() - s) / 2, (height() - s) / 2, s, s), color_);
}

void GlyphButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void GlyphButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlyphButton::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
}

void GlyphButton::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
}

// ---- painting ----

void paintCardTile(QPainter& p, const CardTileLayout& layout, const QRectF& frame, bool dark, bool focused)
{
    using Kind = TileItem::Kind;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (layout.onHold)
        p.setOpacity(0.6);
    const QRectF box = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, tile_metrics::radius, tile_metrics::radius);
    p.fillPath(shape, tileFill(dark));
    if (layout.onHold) {
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(box.left(), box.top(), 3, box.height()), QColor::fromRgb(theme::named::amber));
        p.restore();
    }
    p.setPen(QPen(focused ? theme::currentTheme().colors.primary : tileBorder(dark), focused ? 1.5 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    const QPointF o = frame.topLeft();

    for (const TileItem& item : layout.items) {
        const QRectF r = item.rect.translated(o);
        switch (item.kind) {
        case Kind::text: {
            p.setPen(item.color);
            if (item.boldPrefix > 0) {
                QFont bold = item.font;
                bold.setWeight(QFont::DemiBold);
                const QString lead = item.text.left(item.boldPrefix);
                p.setFont(bold);
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, lead);
                const qreal w = QFontMetricsF(bold).horizontalAdvance(lead);
                p.setFont(item.font);
                p.drawText(r.adjusted(w, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.text.mid(item.boldPrefix));
            } else {
                p.setFont(item.font);
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            }
            break;
        }
        case Kind::glyph:
            ui::paintIcon(p, item.glyph, r, item.color);
            break;
        case Kind::chip:
            p.setPen(Qt::NoPen);
            p.setBrush(item.fill);
            p.drawRoundedRect(r, 4, 4);
            p.setPen(item.color);
            p.setFont(item.font);
            p.drawText(r, Qt::AlignCenter, item.text);
            break;
        case Kind::pill: {
            p.setPen(Qt::NoPen);
            p.setBrush(item.fill);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            const QRectF icon(r.left() + 7, r.center().y() - 6, 12, 12);
            ui::paintIcon(p, item.glyph, icon, item.color);
            p.setPen(item.color);
            p.setFont(item.font);
            p.drawText(r.adjusted(7 + 12 + 4, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, item.text);
            break;
        }
        case Kind::avatar:
        case Kind::counter:
            p.setPen(Qt::NoPen);
            p.setBrush(item.fill);
            p.drawEllipse(r);
            p.setPen(item.color);
            p.setFont(item.font);
            p.drawText(r, Qt::AlignCenter, item.text);
            break;
        }
    }
    p.restore();
}

// ---- BoardCardTile ----

BoardCardTile::BoardCardTile(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

BoardCardTile::~BoardCardTile() = default;

void BoardCardTile::setInputs(CardTileInputs inputs, CardTileActions actions)
{
    const std::optional<QString> oldSource = layout_.audioSource;
    inputs_ = std::move(inputs);
    actions_ = std::move(actions);
    // Only a tile that opens its card looks clickable.
    setCursor(actions_.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    relayout();

    const CardData& card = inputs_.card.data();
    // Hold control: a button for editors outside closing columns.
    if (layout_.holdButton && layout_.holdIsButton) {
        if (!hold_)
            hold_ = new HoldPlayButton(this);
        hold_->setOnHold(card.isOnHold);
        const QString columnId = inputs_.columnId, cardId = card.id;
        auto toggle = actions_.toggleHold;
        hold_->setAction([toggle, columnId, cardId]() -> QCoro::Task<void> {
            return toggle ? toggle(columnId, cardId) : nothingToDo();
        });
        hold_->show();
    } else if (hold_) {
        delete hold_;
    }
    if (layout_.moveButton) {
        if (!move_) {
            move_ = new GlyphButton(ui::Icon::moveToColumn, QStringLiteral("Move to column"), this);
            connect(move_, &GlyphButton::clicked, this, &BoardCardTile::showMoveSheet);
        }
        move_->setColor(secondaryTextColor(inputs_.isDark));
        move_->show();
    } else if (move_) {
        delete move_;
    }
    if (layout_.audioSource) {
        if (!player_ || oldSource != layout_.audioSource) {
            delete player_;
            player_ = new audio::InlineAudioPlayer(*layout_.audioSource, this);
            player_->show();
        }
    } else if (player_) {
        delete player_;
    }
    for (QWidget* child : {static_cast<QWidget*>(hold_.data()), static_cast<QWidget*>(move_.data()),
                           static_cast<QWidget*>(player_.data())}) {
        if (!child)
            continue;
        if (card.isOnHold) {
            if (!child->graphicsEffect()) {
                auto* effect = new QGraphicsOpacityEffect(child);
                effect->setOpacity(0.6);
                child->setGraphicsEffect(effect);
            }
        } else if (child->graphicsEffect()) {
            child->setGraphicsEffect(nullptr);
        }
    }
    setAccessibleName(card.title);
    placeChildren();
    updateGeometry();
    update();
}

void BoardCardTile::relayout()
{
    layout_ = layoutCardTile(inputs_, width() > 0 ? width() : sizeHint().width());
}

int BoardCardTile::heightForWidth(int width) const
{
    return int(layoutCardTile(inputs_, width).height);
}

QSize BoardCardTile::sizeHint() const
{
    return {280, int(layout_.height)};
}

bool BoardCardTile::isPlayingAudio() const
{
    return player_ && player_->isPlaying();
}

void BoardCardTile::placeChildren()
{
    auto place = [](QWidget* w, const std::optional<QRectF>& r) {
        if (w && r)
            w->setGeometry(r->toAlignedRect());
    };
    place(hold_, layout_.holdButton);
    place(move_, layout_.moveButton);
    place(player_, layout_.audioPlayer);
}

void BoardCardTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    placeChildren();
}

void BoardCardTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintCardTile(p, layout_, QRectF(rect()), inputs_.isDark, hasFocus());
    // The on-hold mark of viewers and closing columns: a plain amber pause.
    if (layout_.holdButton && !layout_.holdIsButton) {
        const QRectF r = layout_.holdButton->adjusted(6, 6, -6, -6);
        p.setOpacity(0.6);
        ui::paintIcon(p, ui::Icon::pause, r, QColor::fromRgb(tile_colors::amberIcon));
    }
}

void BoardCardTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (actions_.onTap)
            actions_.onTap(inputs_.card);
        emit tapped(inputs_.card);
    }
    event->accept();
}

void BoardCardTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (actions_.onTap)
            actions_.onTap(inputs_.card);
        emit tapped(inputs_.card);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BoardCardTile::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const TileItem& item : layout_.items) {
            if (!item.tooltip.isEmpty() && item.rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), item.tooltip, this, item.rect.toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void BoardCardTile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

void BoardCardTile::showMoveSheet()
{
    if (!actions_.onMoveToColumn)
        return;
    const Card card = inputs_.card;
    auto move = actions_.onMoveToColumn;
    showInlineMoveSheet(this, card->title, inputs_.columns, inputs_.columnId,
                        [card, move](const QString& columnId, int position) { move(card, columnId, position); });
}

} // namespace qm::boards
