/*
 * Builds one message of an e-mail thread as a widget, either collapsed to a header with a preview
 * or expanded with recipients, delivery problems, body and attachments. The constructor makes the
 * outer layout once and build() fills it from the inputs; opening or closing the details empties
 * that layout and runs build() again. User actions go out through the callbacks in the inputs, so
 * the tile itself changes only its details state. The HTML body is styled again whenever the mail
 * brightness turns, while the other parts take their colours at build time.
 */
#include "features/email/widgets/message_tile.h"

#include "core/models/email_text.h"
#include "features/email/mail_html.h"
#include "features/email/widgets/attachment_card.h"
#include "features/email/widgets/mail_body_view.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/message_texts.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace qm {

namespace {

// The default text and links of a mail on its own light paper.
constexpr QRgb kPaperInk = 0xFF1F1F1F;
// Both values equal the light halves of mail::ink() and mail::blue(). They are written out because
// the paper is used while the dark half is in force, when those functions return the dark colours.
constexpr QRgb kPaperLink = 0xFF0B57D0;

// Plain text format makes markup in a subject, name or address show as typed instead of being
// rendered. The colour goes into the label's own palette, where setDark() looks for kept mail
// colours to turn over.
QLabel* text(const QString& s, int px, const QColor& ink, QWidget* parent, bool semibold = false)
{
    auto* l = new QLabel(s, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    if (semibold)
        f.setWeight(QFont::DemiBold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ink);
    l->setPalette(p);
    return l;
}

QToolButton* iconButton(ui::Icon icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ui::makeIcon(icon, mail::muted()));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    return b;
}

} // namespace

// details_ takes only its starting value from the inputs; after that toggleDetails() owns it and
// build() reads it.
MessageTile::MessageTile(MessageTileInputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), details_(in_.detailsOpen)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(16, 12, 16, 12);
    layout_->setSpacing(8);
    // Only a collapsed tile that can be toggled takes keyboard focus. It acts as one control then,
    // so its accessible name joins sender and preview.
    if (!in_.expanded && in_.toggle) {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(shownName() + QStringLiteral(", ") + in_.message.preview());
    }
    build();
}

QString MessageTile::shownName() const
{
    return in_.message.outbound ? QStringLiteral("yo") : in_.message.senderName();
}

// The labels follow the same conditions and order as the actions in showMenu(); a change to one
// needs the same change in the other.
QStringList MessageTile::menuLabels() const
{
    QStringList out;
    if (!in_.message.deliveryNotice) {
        out << QStringLiteral("Responder");
        if (in_.replyAll)
            out << QStringLiteral("Responder a todos");
        out << QStringLiteral("Reenviar");
    }
    out << (in_.starred ? QStringLiteral("Quitar estrella") : QStringLiteral("Destacar"));
    out << QStringLiteral("Marcar como no leído desde aquí");
    return out;
}

QWidget* MessageTile::avatar()
{
    const EmailMessage& m = in_.message;
    // The notice test comes before the outbound test, so a delivery notice gets the error icon
    // whatever its direction.
    if (m.deliveryNotice) {
        auto* w = new QWidget(this);
        w->setFixedSize(40, 40);
        w->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(mail::redFill().name(QColor::HexArgb)));
        auto* l = new QHBoxLayout(w);
        // Margins of 8 on both sides of the 24 pixel icon fill the 40 pixel square, and a radius
        // of 20 makes that square a circle.
        l->setContentsMargins(8, 8, 8, 8);
        l->addWidget(new ui::IconView(ui::Icon::errorOutline, 24, mail::red(), w));
        w->setObjectName(QStringLiteral("noticeAvatar"));
        return w;
    }
    if (m.outbound)
        return new mail::SenderAvatar(in_.ownName, in_.ownEmail, 40, false, this);
    return new mail::SenderAvatar(m.senderName(), m.senderEmail(), 40, false, this);
}

// Expects layout_ to be empty, as it is in the constructor and after toggleDetails() has cleared
// it; widgets are appended from top to bottom in display order.
void MessageTile::build()
{
    const EmailMessage& m = in_.message;
    headerRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(headerRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(avatar(), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    auto* name = new mail::ElidedLabel(shownName(), 15, mail::ink(), headerRow_);
    QFont nf = name->font();
    nf.setWeight(QFont::DemiBold);
    name->setFont(nf);
    name->setObjectName(QStringLiteral("name"));
    first->addWidget(name, 1);
    if (in_.expanded) {
        // A delivered message shows no status, so the word appears only when there is something to
        // notice. These are the capitalised words of deliveryStatus(), not the lower-case ones of
        // emailStatusWord().
        if (const auto status = m.deliveryStatus(); status && *status != QLatin1String("Entregado")) {
            auto* s = text(*status, 12, *status == QLatin1String("No entregado") ? mail::red() : mail::amber(), headerRow_, true);
            s->setObjectName(QStringLiteral("status"));
            first->addWidget(s);
        }
    }
    auto* time = text(mailListTime(m.sentAt), 12, mail::muted(), headerRow_);
    first->addWidget(time);
    lines->addLayout(first);
    // A collapsed tile ends here: no details, delivery lines, body or attachments are built for
    // it.
    if (!in_.expanded) {
        auto* preview = new mail::ElidedLabel(m.preview(), 14, mail::muted(), headerRow_);
        preview->setObjectName(QStringLiteral("preview"));
        lines->addWidget(preview);
        row->addLayout(lines, 1);
        layout_->addWidget(headerRow_);
        return;
    }
    // One line however many recipients there are: a long list is cut with
    // an ellipsis (the details box has them all). Clicking it, or Enter while
    // it has focus, opens or closes the details.
    auto* toLine = new mail::ElidedLabel(emailToLine(m, in_.mailbox), 13, mail::muted(), headerRow_,
                                         details_ ? QStringLiteral(" ▴") : QStringLiteral(" ▾"));
    toLine->setObjectName(QStringLiteral("toLine"));
    toLine->setOnClick([this] { toggleDetails(); });
    lines->addWidget(toLine);
    row->addLayout(lines, 1);
    // A delivery notice cannot be answered, so it gets no reply button; showMenu() leaves out the
    // reply and forward actions for the same reason.
    if (!m.deliveryNotice) {
        auto* replyButton = iconButton(ui::Icon::reply, QStringLiteral("Responder"), headerRow_);
        connect(replyButton, &QToolButton::clicked, this, [this] {
            if (in_.reply)
                in_.reply();
        });
        row->addWidget(replyButton, 0, Qt::AlignTop);
    }
    auto* more = iconButton(ui::Icon::moreHoriz, QStringLiteral("Más"), headerRow_);
    more->setObjectName(QStringLiteral("more"));
    connect(more, &QToolButton::clicked, this, [this, more] { showMenu(more); });
    row->addWidget(more, 0, Qt::AlignTop);
    layout_->addWidget(headerRow_);

    if (details_) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("details"));
        // The #details selector keeps the border on the box itself; without it the labels inside
        // would inherit a frame each.
        box->setStyleSheet(QStringLiteral("#details { border: 1px solid %1; border-radius: 8px; }").arg(mail::hairline().name()));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(12, 8, 12, 8);
        grid->setColumnMinimumWidth(0, 52);
        int r = 0;
        // Label and value share row r, which moves on only after the value is placed, so optional
        // rows such as Cc leave no gap in the grid.
        const auto add = [&](const QString& label, const QString& value) {
            grid->addWidget(text(label, 13, mail::muted(), box), r, 0, Qt::AlignTop);
            auto* v = text(value, 13, mail::ink(), box);
            v->setWordWrap(true);
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(v, r++, 1);
        };
        add(QStringLiteral("De"), m.outbound ? m.from : m.senderName() + QStringLiteral(" • ") + m.senderEmail());
        add(QStringLiteral("Para"), m.to.isEmpty() ? QStringLiteral("—") : m.to.join(QStringLiteral(", ")));
        if (!m.cc.isEmpty())
            add(QStringLiteral("Cc"), m.cc.join(QStringLiteral(", ")));
        add(QStringLiteral("Fecha"), formatEmailTime(m.sentAt));
        if (!m.delivery.isEmpty()) {
            QStringList states;
            // The reason given for a recipient wins over the general status word. Each recipient
            // gets a line of its own, which the plain text label keeps.
            for (const auto& d : m.delivery)
                states << d.to + QStringLiteral(": ") + d.reason.value_or(emailStatusWord(d.status));
            add(QStringLiteral("Estado"), states.join(u'\n'));
        }
        layout_->addWidget(box);
    }

    // Failed and deferred recipients are shown even while the details box is closed; recipients
    // with neither state appear only in its "Estado" row.
    for (const auto& d : m.delivery)
        if (d.failed() || d.deferred())
            layout_->addWidget(deliveryLine(d));

    // HTML made of white space alone counts as absent, so such a message falls back to its plain
    // text.
    const QString raw = m.bodyHtml.value_or(QString()).trimmed();
    if (!raw.isEmpty()) {
        body_ = new MailBodyView(this);
        // The fetcher must be set before styleWithBrightness() below, because that call runs the
        // style at once and so shows the HTML.
        body_->setImageFetcher(in_.imageFetcher);
        connect(body_, &MailBodyView::refusedLink, this, [this](const QString& address) {
            SnackBar::show(this, QStringLiteral("Este enlace no se abre: ") + address);
        });
        // A mail that paints colours of its own keeps its light paper in the
        // dark theme, with the default text and links dark on it, so the
        // sender's colours read as the sender meant them; one that paints
        // none takes the theme's colours. Decided again when the app turns
        // light or dark.
        auto* paper = new QWidget(this);
        paper->setObjectName(QStringLiteral("whiteSheet"));
        auto* pl = new QVBoxLayout(paper);
        pl->addWidget(body_);
        layout_->addWidget(paper);
        // Judged on the HTML as received, before safeEmailHtml() has worked on it. The result and
        // the processed HTML are captured, so a brightness turn shows the body again without
        // repeating either step.
        const bool ownColours = emailPaintsOwnColors(raw);
        const QString clean = safeEmailHtml(raw, in_.imagesShown);
        const bool imagesShown = in_.imagesShown;
        // The lambda holds this local pointer because body_ is reset by toggleDetails(). The view
        // is a child of paper, and paper is the context of the connection, so the style stops
        // running when they are destroyed.
        MailBodyView* body = body_;
        mail::styleWithBrightness(paper, [paper, pl, body, ownColours, clean, imagesShown] {
            // In the light theme no sheet is needed: the style sheet is cleared, the margin is 0
            // and the body takes the palette's ink and blue. Dark with own colours gives the white
            // sheet, a margin of 12 and the paper colours.
            const bool sheet = mail::dark() && ownColours;
            paper->setStyleSheet(sheet ? QStringLiteral("#whiteSheet { background: #ffffff; border-radius: 8px; }")
                                       : QString());
            const int margin = sheet ? 12 : 0;
            pl->setContentsMargins(margin, margin, margin, margin);
            body->showHtml(clean, sheet ? QColor::fromRgba(kPaperInk) : mail::ink(), imagesShown,
                           sheet ? QColor::fromRgba(kPaperLink) : mail::blue());
        });
    } else {
        auto* plain = text(m.bodyText.value_or(QString()), 15, mail::ink(), this);
        plain->setObjectName(QStringLiteral("plainBody"));
        plain->setWordWrap(true);
        plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout_->addWidget(plain);
    }

    if (!m.attachments.isEmpty()) {
        auto* strip = new QScrollArea(this);
        strip->setFrameShape(QFrame::NoFrame);
        // With a fixed height and no vertical bar, a long row of cards scrolls sideways instead of
        // making the tile taller.
        strip->setFixedHeight(128 + 16);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget(strip);
        auto* hl = new QHBoxLayout(inner);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(8);
        for (const auto& a : m.attachments)
            hl->addWidget(new AttachmentCard(a, inner));
        // The stretch takes up spare width, so a few cards stay at the left instead of spreading
        // over the strip.
        hl->addStretch(1);
        strip->setWidget(inner);
        strip->setWidgetResizable(true);
        layout_->addWidget(strip);
    }
}

// build() calls this only for failed or deferred deliveries, so whatever is not failed here is a
// deferral: amber with an hourglass instead of red with a cross.
QWidget* MessageTile::deliveryLine(const EmailDelivery& d)
{
    const QColor ink = d.failed() ? mail::red() : mail::amber();
    const QColor fill = d.failed() ? mail::redFill() : mail::amberFill();
    auto* outer = new QWidget(this);
    auto* ol = new QHBoxLayout(outer);
    // 54 is the 40 pixel avatar plus the header row's spacing of 14, which lines the box up with
    // the sender's name.
    ol->setContentsMargins(54, 0, 0, 0);
    auto* box = new QWidget(outer);
    box->setObjectName(QStringLiteral("deliveryLine"));
    box->setStyleSheet(QStringLiteral("#deliveryLine { background: %1; border-radius: 8px; }").arg(fill.name(QColor::HexArgb)));
    ol->addWidget(box);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(10, 8, 10, 8);
    l->addWidget(new ui::IconView(d.failed() ? ui::Icon::close : ui::Icon::hourglass, 18, ink, box), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    auto* line = new QLabel(box);
    line->setTextFormat(Qt::RichText);
    line->setWordWrap(true);
    // The label reads rich text, so address and reason are escaped first. Passing all three values
    // to one arg() call keeps a "%1" inside an address or reason from being replaced in turn.
    line->setText(QStringLiteral("<span style=\"color:%1; font-size:13px\"><b>%2</b> — %3</span>")
                      .arg(ink.name(), d.to.toHtmlEscaped(), d.reason.value_or(emailStatusWord(d.status)).toHtmlEscaped()));
    col->addWidget(line);
    // A detail that equals the reason would repeat the line above, so it is skipped; with no
    // reason set, any detail is shown.
    if (d.detail && d.detail != d.reason) {
        auto* detail = text(*d.detail, 12, mail::muted(), box);
        detail->setWordWrap(true);
        // Caps the detail at about three lines, with 2 pixels to spare; longer text is cut off.
        detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 3 + 2);
        col->addWidget(detail);
    }
    if (d.failed() && d.canUnblock) {
        auto* unblock = new QPushButton(QStringLiteral("Quitar bloqueo"), box);
        unblock->setFlat(true);
        unblock->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 0; }").arg(ink.name()));
        // The address is copied for the lambda, since the click comes long after the reference d
        // has gone out of scope.
        const QString to = d.to;
        connect(unblock, &QPushButton::clicked, this, [this, to] {
            if (in_.unblock)
                in_.unblock(to);
        });
        col->addWidget(unblock, 0, Qt::AlignLeft);
    }
    l->addLayout(col, 1);
    return outer;
}

void MessageTile::showMenu(QWidget* anchor)
{
    QMenu menu(this);
    const EmailMessage& m = in_.message;
    if (!m.deliveryNotice) {
        menu.addAction(QStringLiteral("Responder"), this, [this] { in_.reply(); });
        if (in_.replyAll)
            menu.addAction(QStringLiteral("Responder a todos"), this, [this] { in_.replyAll(); });
        menu.addAction(QStringLiteral("Reenviar"), this, [this] { in_.forward(); });
    }
    menu.addAction(in_.starred ? QStringLiteral("Quitar estrella") : QStringLiteral("Destacar"), this, [this] { in_.star(); });
    menu.addAction(QStringLiteral("Marcar como no leído desde aquí"), this, [this] { in_.markUnread(); });
    // exec() blocks until the menu closes, which lets the menu live on the stack. It opens at the
    // anchor's lower left corner.
    menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void MessageTile::toggleDetails()
{
    details_ = !details_;
    if (in_.detailsToggled)
        in_.detailsToggled(details_);
    // Rebuild the contents with the details box open or closed.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        // The click that leads here comes from the to-line inside headerRow_, so the widgets are
        // deleted later, once its handler has returned. Deleting the layout item does not delete
        // its widget.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old view goes away with its paper, and build() sets the pointer again only for a message
    // with an HTML body.
    body_ = nullptr;
    build();
}

void MessageTile::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space open a collapsed tile as a click would; returning early keeps the
    // handled key from going on to the parent.
    if (!in_.expanded && in_.toggle &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        in_.toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MessageTile::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The ring marks keyboard focus and is left out on tiles that cannot take it, such as expanded
    // ones.
    if (!hasFocus() || focusPolicy() == Qt::NoFocus)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(mail::blue(), 2));
    p.setBrush(Qt::NoBrush);
    // The inset keeps the 2 pixel pen, which reaches 1 pixel to each side of the path, inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 8, 8);
}

void MessageTile::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Asks for a repaint so that the ring drawn in paintEvent() appears; focusOutEvent() does the
    // same to remove it.
    update();
}

void MessageTile::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// headerRow_ is a direct child, so its geometry and the event position share the tile's
// coordinates. Presses on the tile's outer margins fall outside it and do not toggle, and a left
// press on a header button is taken by that button.
void MessageTile::mousePressEvent(QMouseEvent* event)
{
    // The header (or the whole collapsed tile) switches the form.
    if (in_.toggle && headerRow_ && headerRow_->geometry().contains(event->pos()))
        in_.toggle();
    QWidget::mousePressEvent(event);
}

} // namespace qm
