#pragma once

// One attachment of a received message: a preview for an image the server
// serves (at most 8 MiB), else the glyph of the file's kind, with the name
// and the size. A click opens it with the desktop's application (a program or
// script is offered for saving instead); the context menu also offers
// "Compartir o guardar".

#include "core/models/email_drafts.h"
#include "features/email/widgets/message_texts.h"
#include "framework/state/consumer_widget.h"

#include <QFont>
#include <QPixmap>

class QPainter;
class QRectF;

namespace qm {

// A page with a folded corner in the kind's colour and a short tag of the
// kind ("PDF", "XLS", "DOC", "IMG", "ZIP"; none for other files), the tag
// only from 24 px up.
void paintFileGlyph(QPainter& p, FileKindGlyph glyph, const QRectF& rect, const QColor& color);

// A file's pill, 30 px high: an outline with fully rounded ends, the kind's
// glyph at 16 px, 6 px, and the name in 12 px on one line cut with an
// ellipsis. `fileChipWidth` is its natural width (at most 260 px); painted
// narrower, the name is cut shorter.
inline constexpr int fileChipHeight = 30;
int fileChipWidth(const QString& name, QFont font);
void paintFileChip(QPainter& p, const QRectF& box, const QString& name, QFont font);

class AttachmentCard : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit AttachmentCard(EmailAttachment attachment, QWidget* parent = nullptr);

    const EmailAttachment& attachment() const { return attachment_; }
    bool hasPreview() const { return !preview_.isNull(); }
    // The id handed on when opening: the attachment's, else a stable hash of its name.
    QString openId() const;
    // Opens (or, with `share`, shares or saves) the file.
    void run(bool share);

protected:
    void rebuild() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    EmailAttachment attachment_;
    QPixmap preview_;
};

} // namespace qm
