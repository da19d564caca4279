#pragma once

// The confirmation of a file or picture before it goes to a chat: a preview
// (the picture, or a file row), the message it answers, a caption prefilled
// with what the composer holds, "Cancelar" and "Enviar".

#include "core/models/whatsapp_message.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;

namespace qm {

namespace ui {
class PushButton;
}
class ComposerField;

// "" for 0 or less, "N B" below 1 KB, whole "N KB" below 1 MB, else "N.N MB".
QString humanSize(qint64 bytes);

class AttachmentSheet : public QWidget {
    Q_OBJECT
public:
    AttachmentSheet(const QString& path, const QString& name, bool isImage, qint64 size, const QString& caption,
                    const std::optional<WhatsappMessage>& replyTo, int maxPictureHeight, QWidget* parent = nullptr);

    ComposerField* captionField() const { return caption_; }
    ui::PushButton* sendButton() const { return send_; }
    ui::PushButton* cancelButton() const { return cancel_; }
    // The picture shown, or null for the file row (and for a picture that
    // cannot be read, which shows an image icon instead).
    QLabel* picture() const { return picture_; }
    QLabel* sizeText() const { return sizeText_; }
    QLabel* replyLine() const { return reply_; }

signals:
    // The caption, trimmed (possibly empty).
    void confirmed(const QString& caption);
    void cancelled();

private:
    ComposerField* caption_;
    ui::PushButton* send_;
    ui::PushButton* cancel_;
    QLabel* picture_ = nullptr;
    QLabel* sizeText_ = nullptr;
    QLabel* reply_ = nullptr;
};

// Shows the confirmation over `context`; the trimmed caption, or none when
// it was cancelled or dismissed. Without `size` the file's length is read
// (0 when it cannot be).
QCoro::Task<std::optional<QString>> confirmAttachment(QWidget* context, QString path, QString name, bool isImage,
                                                      std::optional<qint64> size, QString initialCaption,
                                                      std::optional<WhatsappMessage> replyTo);

} // namespace qm
