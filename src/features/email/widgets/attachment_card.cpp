/*
 * Draws files as a page glyph, a rounded chip or a fixed-size card, and lets the card open or
 * share its attachment. fileChipWidth and paintFileChip share one set of margins and must change
 * together. The card's rebuild turns the attachment's bytes into a pixmap, which paintEvent shows
 * in place of the glyph once there is one. Mouse, keyboard and context menu all end in run, which
 * handles a missing url.
 */
#include "features/email/widgets/attachment_card.h"

#include "core/api_providers.h"
#include "core/models/email_text.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/message_texts.h"
#include "shared/media/media_open.h"
#include "shared/media/picture_decoder.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"

#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qm {

void paintFileGlyph(QPainter& p, FileKindGlyph g, const QRectF& r, const QColor& color)
{
    // The page is narrower than its box and centred in it, with the top right corner cut off by
    // the fold. A height of 40 gives a width of 31.2 and a fold of about 10.
    const qreal w = r.height() * 0.78;
    const QRectF page(r.center().x() - w / 2, r.top(), w, r.height());
    const qreal fold = w * 0.32;
    QPainterPath path;
    path.moveTo(page.topLeft());
    path.lineTo(page.right() - fold, page.top());
    path.lineTo(page.right(), page.top() + fold);
    path.lineTo(page.bottomRight());
    path.lineTo(page.bottomLeft());
    path.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    const char* tag = nullptr;
    switch (g) {
    case FileKindGlyph::pdf: tag = "PDF"; break;
    case FileKindGlyph::spreadsheet: tag = "XLS"; break;
    case FileKindGlyph::document: tag = "DOC"; break;
    case FileKindGlyph::picture: tag = "IMG"; break;
    case FileKindGlyph::archive: tag = "ZIP"; break;
    case FileKindGlyph::file: break;
    }
    // Below 24 pixels the letters would not be readable, so the 16 pixel glyphs of chip and strip
    // show only the coloured page. At 40 pixels the tag is 9 pixels high.
    if (tag && r.height() >= 24) {
        QFont f = p.font();
        f.setPixelSize(qMax(6, int(r.height() * 0.24)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(page.adjusted(0, fold * 0.6, 0, 0), Qt::AlignCenter, QString::fromLatin1(tag));
    }
    p.restore();
}

int fileChipWidth(const QString& name, QFont font)
{
    // Must be the pixel size paintFileChip draws with, or the measured width would not fit the
    // drawn name.
    font.setPixelSize(12);
    // Rounded up, so that a name given its natural width is never cut.
    return qMin(260, 10 + 16 + 6 + int(std::ceil(QFontMetricsF(font).horizontalAdvance(name))) + 1 + 12);
}

void paintFileChip(QPainter& p, const QRectF& box, const QString& name, QFont font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(mail::outline(), 1));
    p.setBrush(mail::surface());
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    const FileKind kind = fileKind(name);
    paintFileGlyph(p, kind.glyph, QRectF(box.left() + 10, box.center().y() - 8, 16, 16), kind.color);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(mail::ink());
    // The 32 on the left are the 10 margin, 16 glyph and 6 gap of fileChipWidth, and 12 stay free
    // on the right. A name 100.2 wide gets a chip of 146 and so 102 for its text. At the limit of
    // 260 the text has 216, and longer names are elided.
    const QRectF text(box.left() + 32, box.top(), qMax<qreal>(0, box.width() - 32 - 12), box.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(font).elidedText(name, Qt::ElideRight, text.width()));
    p.restore();
}

AttachmentCard::AttachmentCard(EmailAttachment attachment, QWidget* parent)
    : state::ConsumerWidget(parent), attachment_(std::move(attachment))
{
    setFixedSize(200, 128);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Abrir ") + attachment_.filename);
    setToolTip(attachment_.filename);
}

QString AttachmentCard::openId() const
{
    if (!attachment_.id.isEmpty())
        return attachment_.id;
    // Without an id, one is derived from the filename: the first 8 bytes of its hash, read as a
    // big-endian number and written in decimal. The same name gives the same id each time, and two
    // attachments without id but with equal names share it.
    const QByteArray h = QCryptographicHash::hash(attachment_.filename.toUtf8(), QCryptographicHash::Sha1);
    quint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = (n << 8) | quint8(h[i]);
    return QString::number(n);
}

void AttachmentCard::rebuild()
{
    // The url is dereferenced right after this, so previewable() has to imply that there is one.
    if (!attachment_.previewable())
        return;
    const auto bytes = watch(emailAttachmentBytesProvider(*attachment_.url));
    const QImage decoded = bytes.hasValue() ? decodePicture(bytes.value()) : QImage();
    if (!decoded.isNull())
        preview_ = QPixmap::fromImage(decoded);
    else if (!bytes.isLoading())
        preview_ = QPixmap();
    update();
}

void AttachmentCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 pixel outline on whole pixels instead of blurring it over
    // two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(r, 8, 8);
    p.setClipPath(clip);
    const FileKind kind = fileKind(attachment_.filename);
    const QRectF previewArea(r.left(), r.top(), r.width(), r.height() - 44);
    if (!preview_.isNull()) {
        // Scaled to cover the area, so one side may stick out. A square picture in the 199 by 83
        // area becomes 199 by 199, with 58 too many above and below: the clip cuts the top, and
        // the strip painted next covers the bottom. The strip must therefore come after the
        // picture.
        const QPixmap scaled = preview_.scaled(previewArea.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QPointF at(previewArea.center().x() - scaled.width() / 2.0, previewArea.center().y() - scaled.height() / 2.0);
        p.drawPixmap(at, scaled);
    } else {
        p.fillRect(previewArea, mail::tile());
        paintFileGlyph(p, kind.glyph, QRectF(previewArea.center() - QPointF(20, 20), QSizeF(40, 40)), kind.color);
    }
    const QRectF strip(r.left(), r.bottom() - 44, r.width(), 44);
    p.fillRect(strip, mail::surface());
    paintFileGlyph(p, kind.glyph, QRectF(strip.left() + 8, strip.top() + 14, 16, 16), kind.color);
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(mail::ink());
    const QString size = formatBytes(attachment_.size);
    // Without a size the 16 pixel name is centred in the 44 pixel strip, 14 from its top. With
    // one, the name at 6 and the size line below it end at 38, which leaves 6 at the bottom as
    // well.
    const QRectF nameRect(strip.left() + 32, strip.top() + (size.isEmpty() ? 14 : 6), strip.width() - 40, 16);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(attachment_.filename, Qt::ElideMiddle, int(nameRect.width())));
    if (!size.isEmpty()) {
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(mail::muted());
        p.drawText(QRectF(nameRect.left(), nameRect.bottom() + 2, nameRect.width(), 14), Qt::AlignLeft | Qt::AlignVCenter, size);
    }
    // The clip follows the same path as the outline, so it would cut off the outer half of the
    // line if it were still on.
    p.setClipping(false);
    p.setPen(QPen(mail::hairline(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 8, 8);
}

void AttachmentCard::run(bool share)
{
    if (!attachment_.url) {
        SnackBar::show(this, QStringLiteral("Este adjunto no se puede abrir todavía."));
        return;
    }
    // Without a container there is no client to read, and the action quietly does nothing.
    state::Container* c = container();
    if (!c)
        return;
    ApiClient* api = c->read(apiClientProvider);
    if (share)
        shareMedia(this, api, *attachment_.url, openId(), attachment_.contentType, attachment_.filename);
    else
        openMediaInApp(this, api, *attachment_.url, openId(), attachment_.contentType, attachment_.filename);
}

void AttachmentCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it. The
    // position test lets the user cancel by dragging off the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        run(false);
}

void AttachmentCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addSection(attachment_.filename);
    menu.addAction(QStringLiteral("Abrir"), this, [this] { run(false); });
    menu.addAction(QStringLiteral("Compartir o guardar"), this, [this] { run(true); });
    // exec blocks until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

void AttachmentCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        run(false);
        return;
    }
    // Other keys go on to the base class, so that the usual handling, such as passing them to the
    // parent, still happens.
    ConsumerWidget::keyPressEvent(event);
}

} // namespace qm
