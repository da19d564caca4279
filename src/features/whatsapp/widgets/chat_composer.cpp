/*
 * Builds the strip where a message is typed and the banner that tells which message is being
 * replied to or edited. Enter in the field and a click on the send button both end in the bar's
 * sendRequested, and nothing here clears the field afterwards. Each edit updates the field's
 * height and, when the text turns from blank to non-blank or back, the button's colour. The bar
 * and the banner share no state, so their owner has to switch editing on both.
 */
#include "features/whatsapp/widgets/chat_composer.h"

#include "features/whatsapp/state/message_actions.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// Equals five lines plus the vertical padding: 5 * 20 + 10 + 10 = 120. A field made with a larger
// maxLines still stops growing here, so the two limits have to be raised together.
constexpr int kMaxFieldHeight = 120;
constexpr int kLineHeight = 20;
constexpr QMargins kFieldPadding{16, 10, 16, 10};
constexpr QRgb kGrey400 = 0xFFBDBDBD;

const theme::AppTheme& look()
{
    return theme::currentTheme();
}

// The thin top border every strip under the thread has.
void paintStrip(QWidget* w, const QColor& fill)
{
    QPainter p(w);
    p.fillRect(w->rect(), fill);
    // Drawn after the fill, which would otherwise cover it.
    p.fillRect(QRect(0, 0, w->width(), 1), theme::withAlpha(look().colors.outlineVariant, 0.3));
}

QToolButton* iconButton(ui::Icon icon, int size, const QColor& color, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ui::makeIcon(icon, color));
    b->setIconSize(QSize(size, size));
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* oneLine(const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = ui::plainText({}, font, color, parent);
    // Sender names and message text end up in these labels, so any tags in them must show as
    // typed.
    l->setTextFormat(Qt::PlainText);
    // An ignored width lets the layout squeeze the label, so a long message cannot widen the
    // banner.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// The first line of a text, elided to the label's width when shown.
QString firstLine(const QString& text)
{
    // For "hola", a line break and more text, the break is at 4 and the result is "hola…". Text
    // without a break comes back unchanged.
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    return cut < 0 ? text : text.left(cut) + QStringLiteral("…");
}

} // namespace

// ---------------------------------------------------------------- field

ComposerField::ComposerField(QWidget* parent, int maxLines) : QPlainTextEdit(parent), maxLines_(maxLines)
{
    setObjectName(QStringLiteral("composer-field"));
    setPlaceholderText(QStringLiteral("Escribe un mensaje"));
    // Tab leaves the field instead of inserting a tab character, which lets the keyboard reach the
    // send button.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    QFont f = theme::AppTheme::font(15, 400);
    setFont(f);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setViewportMargins(kFieldPadding);
    const QColor fill = theme::withAlpha(look().colors.surfaceContainer, 0.5);
    // The padding is the viewport margins above: none of the app field padding on top.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(%1,%2,%3,%4); border: none; border-radius: 20px; padding: 0; }")
                      .arg(fill.red())
                      .arg(fill.green())
                      .arg(fill.blue())
                      .arg(fill.alpha()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The vertical policy is Fixed, so the field follows its text only through this call.
    // updateGeometry() tells the surrounding layout that the size hint changed too.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        setFixedHeight(heightForLines());
        updateGeometry();
    });
    setFixedHeight(heightForLines());
}

int ComposerField::heightForLines() const
{
    int lines = 0;
    // A block is one paragraph, and its layout's line count includes the wrapped lines. A block
    // that is not laid out yet reports no lines and counts as one.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    // One line gives 20 + 20 = 40 pixels and three give 80. From maxLines_ on the height stays put
    // and the text scrolls.
    lines = std::clamp(lines, 1, maxLines_);
    return std::min(kMaxFieldHeight, lines * kLineHeight + kFieldPadding.top() + kFieldPadding.bottom());
}

QSize ComposerField::sizeHint() const
{
    return {200, heightForLines()};
}

QSize ComposerField::minimumSizeHint() const
{
    return {60, heightForLines()};
}

void ComposerField::setTextAtEnd(const QString& text)
{
    // setPlainText() leaves the caret at the start and clears the undo history. It also emits
    // textChanged, which is how the bar's hasText() follows text set by code.
    setPlainText(text);
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

void ComposerField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The event ends here, so no line break is inserted. Other modifiers such as Ctrl still
    // submit; only Shift hands the key to the base class.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- send button

ComposerSendButton::ComposerSendButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("composer-send"));
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("Enviar"));
    setAccessibleName(QStringLiteral("Enviar"));
}

void ComposerSendButton::setHighlighted(bool on)
{
    if (highlighted_ != on) {
        highlighted_ = on;
        update();
    }
}

void ComposerSendButton::setEditing(bool on)
{
    if (editing_ != on) {
        editing_ = on;
        setToolTip(on ? QStringLiteral("Guardar edición") : QStringLiteral("Enviar"));
        // Read back from the tooltip, so this has to come after the line above for both to carry
        // the same words.
        setAccessibleName(toolTip());
        update();
    }
}

void ComposerSendButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = highlighted_ ? look().colors.primary : QColor::fromRgba(kGrey400);
    if (isDown())
        fill = fill.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // One pixel less on the right and bottom keeps the smoothed edge of the circle inside the
    // widget.
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        p.setPen(QPen(look().colors.onSurface, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(rect().adjusted(1, 1, -2, -2));
    }
    // A 20 pixel square in the middle of the button: 44 / 2 - 10 = 12, so it runs from 12 to 32
    // both ways.
    const QRectF icon(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20);
    ui::paintIcon(p, editing_ ? ui::Icon::check : ui::Icon::send, icon, Qt::white);
}

// ---------------------------------------------------------------- bar

ChatComposerBar::ChatComposerBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("composer-bar"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 6, 6, 6);
    h->setSpacing(4);
    attach_ = iconButton(ui::Icon::attachment, 24, look().colors.onSurfaceVariant, QStringLiteral("Adjuntar"), this);
    attach_->setObjectName(QStringLiteral("composer-attach"));
    attach_->setFixedSize(44, 44);
    progress_ = new ui::ProgressCircle(20, 2, look().colors.primary, this);
    progress_->setFixedSize(44, 44);
    progress_->hide();
    field_ = new ComposerField(this);
    send_ = new ComposerSendButton(this);
    // Bottom alignment keeps the buttons level with the field's lower edge as it grows. The attach
    // button and the spinner have the same 44 pixel size, so swapping one for the other does not
    // move the field.
    h->addWidget(attach_, 0, Qt::AlignBottom);
    h->addWidget(progress_, 0, Qt::AlignBottom);
    h->addWidget(field_, 1, Qt::AlignBottom);
    h->addWidget(send_, 0, Qt::AlignBottom);

    connect(attach_, &QToolButton::clicked, this, [this] {
        if (!sending_)
            emit attachRequested();
    });
    // Both routes emit sendRequested whatever the text or sending_ is, so a receiver can consult
    // hasText() and sendingAttachment() to decide.
    connect(send_, &QAbstractButton::clicked, this, &ChatComposerBar::sendRequested);
    connect(field_, &ComposerField::submitted, this, &ChatComposerBar::sendRequested);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        const bool now = !field_->toPlainText().trimmed().isEmpty();
        // Typing more into a non-blank text stops here, so hasTextChanged fires only on a flip;
        // spaces and empty lines alone count as blank. hasText_ is set before the signal, so a
        // slot that calls hasText() reads the new value.
        if (now == hasText_)
            return;
        hasText_ = now;
        send_->setHighlighted(now);
        emit hasTextChanged(now);
    });
}

QString ChatComposerBar::text() const
{
    return field_->toPlainText();
}

void ChatComposerBar::setEditing(bool on)
{
    send_->setEditing(on);
}

void ChatComposerBar::setSendingAttachment(bool on)
{
    sending_ = on;
    attach_->setVisible(!on);
    attach_->setEnabled(!on);
    progress_->setVisible(on);
}

void ChatComposerBar::paintEvent(QPaintEvent*)
{
    paintStrip(this, look().colors.surface);
}

// ---------------------------------------------------------------- banner

ComposerBanner::ComposerBanner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("composer-banner"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(12, 8, 4, 8);
    h->setSpacing(8);
    replyIcon_ = new ui::IconView(ui::Icon::reply, 18, look().colors.primary, this);
    editIcon_ = new ui::IconView(ui::Icon::edit, 18, look().colors.primary, this);
    // The banner starts in its reply form, matching the initial editing_. The two show methods
    // keep exactly one of the icons visible.
    editIcon_->hide();
    h->addWidget(replyIcon_, 0, Qt::AlignVCenter);
    h->addWidget(editIcon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    title_ = oneLine(theme::AppTheme::font(12.5, 600), look().colors.primary, this);
    title_->setObjectName(QStringLiteral("composer-banner-title"));
    body_ = oneLine(theme::AppTheme::font(13, 400), look().colors.onSurfaceVariant, this);
    body_->setObjectName(QStringLiteral("composer-banner-body"));
    texts->addWidget(title_);
    texts->addWidget(body_);
    h->addLayout(texts, 1);
    close_ = iconButton(ui::Icon::close, 20, look().colors.onSurfaceVariant, QStringLiteral("Cancelar"), this);
    close_->setObjectName(QStringLiteral("composer-banner-close"));
    h->addWidget(close_, 0, Qt::AlignVCenter);
    connect(close_, &QToolButton::clicked, this, &ComposerBanner::closeRequested);
}

void ComposerBanner::showEditing(const WhatsappMessage& message)
{
    editing_ = true;
    replyIcon_->hide();
    editIcon_->show();
    title_->setText(QStringLiteral("Editando mensaje"));
    body_->setText(firstLine(messageText(message)));
    // The label has only the first line, so the tooltip carries the whole text.
    body_->setToolTip(ui::plainToolTip(messageText(message)));
}

void ComposerBanner::showReplying(const WhatsappMessage& message, const QString& chatName)
{
    editing_ = false;
    editIcon_->hide();
    replyIcon_->show();
    // The sender is picked in order: "Tú" for an own message, then a non-empty push name, then
    // chatName. A received message whose push name is present but empty therefore shows chatName.
    QString who = chatName;
    if (message.fromMe)
        who = QStringLiteral("Tú");
    else if (message.pushName && !message.pushName->isEmpty())
        who = *message.pushName;
    title_->setText(who);
    const QString preview = messagePreview(message);
    body_->setText(firstLine(preview));
    body_->setToolTip(ui::plainToolTip(preview));
}

void ComposerBanner::paintEvent(QPaintEvent*)
{
    paintStrip(this, look().colors.surface);
}

} // namespace qm
