#include "features/whatsapp/widgets/attachment_sheet.h"

#include "features/whatsapp/state/message_actions.h"
#include "features/whatsapp/widgets/chat_composer.h"
#include "shared/media/picture_decoder.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/sheet_wait.h"
#include "shared/widgets/view_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace qm {

namespace {

const theme::AppTheme& look()
{
    return theme::currentTheme();
}

// The picture scaled to fit `box`, with rounded corners; null when it cannot be read.
QPixmap previewOf(const QString& path, const QSize& box)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    PictureDecodeOptions options;
    options.fitWithin = box;
    const QImage image = decodePicture(file.readAll(), options);
    if (image.isNull())
        return {};
    QPixmap rounded(image.size());
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), 12, 12);
    p.setClipPath(clip);
    p.drawImage(0, 0, image);
    return rounded;
}

} // namespace

QString humanSize(qint64 bytes)
{
    if (bytes <= 0)
        return {};
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(std::llround(double(bytes) / 1024.0)) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

AttachmentSheet::AttachmentSheet(const QString& path, const QString& name, bool isImage, qint64 size,
                                 const QString& caption, const std::optional<WhatsappMessage>& replyTo,
                                 int maxPictureHeight, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("attachment-sheet"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(0);
    const QString sizeText = humanSize(size);
    if (isImage) {
        const QPixmap pm = previewOf(path, QSize(2000, std::max(64, maxPictureHeight)));
        if (pm.isNull()) {
            v->addWidget(new ui::IconView(ui::Icon::photoLibrary, 64, look().colors.onSurfaceVariant, this), 0,
                         Qt::AlignHCenter);
        } else {
            picture_ = new QLabel(this);
            picture_->setTextFormat(Qt::PlainText);
            picture_->setObjectName(QStringLiteral("attachment-picture"));
            picture_->setPixmap(pm);
            picture_->setAlignment(Qt::AlignCenter);
            v->addWidget(picture_);
        }
        v->addSpacing(6);
        sizeText_ = ui::plainText(name + QStringLiteral(" · ") + sizeText, look().font(theme::TextRole::bodySmall),
                                  look().colors.onSurfaceVariant, this);
        sizeText_->setTextFormat(Qt::PlainText);
        sizeText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        sizeText_->setToolTip(ui::plainToolTip(name));
        v->addWidget(sizeText_);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new ui::IconView(ui::Icon::insertDriveFile, 36, look().colors.primary, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = ui::plainText(name, look().font(theme::TextRole::bodyLarge), look().colors.onSurface, this, true);
        title->setTextFormat(Qt::PlainText);
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
        texts->addWidget(title);
        sizeText_ = ui::plainText(sizeText, look().font(theme::TextRole::bodySmall), look().colors.onSurfaceVariant, this);
        texts->addWidget(sizeText_);
        row->addLayout(texts, 1);
        v->addLayout(row);
    }
    if (replyTo) {
        v->addSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new ui::IconView(ui::Icon::reply, 16, look().colors.onSurfaceVariant, this));
        QString quoted = messageText(*replyTo);
        if (quoted.isEmpty())
            quoted = QStringLiteral("mensaje");
        reply_ = ui::plainText(QStringLiteral("Respondiendo: ") + quoted.section(QLatin1Char('\n'), 0, 0),
                               look().font(theme::TextRole::bodySmall), look().colors.onSurfaceVariant, this);
        reply_->setTextFormat(Qt::PlainText);
        reply_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(reply_, 1);
        v->addLayout(row);
    }
    v->addSpacing(10);
    caption_ = new ComposerField(this, 4);
    caption_->setObjectName(QStringLiteral("attachment-caption"));
    caption_->setPlaceholderText(QStringLiteral("Añade un comentario…"));
    caption_->setTextAtEnd(caption);
    v->addWidget(caption_);
    v->addSpacing(12);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    cancel_ = new ui::PushButton(QStringLiteral("Cancelar"), theme::ButtonKind::text, this);
    cancel_->setObjectName(QStringLiteral("attachment-cancel"));
    send_ = new ui::PushButton(QStringLiteral("Enviar"), theme::ButtonKind::filled, this);
    send_->setObjectName(QStringLiteral("attachment-send"));
    send_->setIcon(ui::makeIcon(ui::Icon::send, look().colors.onPrimary));
    send_->setIconSize(QSize(18, 18));
    send_->setMinimumSize(64, 40);
    actions->addWidget(cancel_);
    actions->addWidget(send_);
    v->addLayout(actions);

    const auto confirm = [this] { emit confirmed(caption_->toPlainText().trimmed()); };
    connect(send_, &QPushButton::clicked, this, confirm);
    connect(caption_, &ComposerField::submitted, this, confirm);
    connect(cancel_, &QPushButton::clicked, this, &AttachmentSheet::cancelled);
    setFocusProxy(caption_);
}

QCoro::Task<std::optional<QString>> confirmAttachment(QWidget* context, QString path, QString name, bool isImage,
                                                      std::optional<qint64> size, QString initialCaption,
                                                      std::optional<WhatsappMessage> replyTo)
{
    if (!context)
        co_return std::nullopt;
    qint64 bytes = 0;
    if (size) {
        bytes = *size;
    } else {
        const QFileInfo info(path);
        bytes = info.exists() ? info.size() : 0;
    }
    const int pictureHeight = int(context->window()->height() * 0.45);
    auto* content = new AttachmentSheet(path, name, isImage, bytes, initialCaption.trimmed(), replyTo, pictureHeight);
    auto answer = std::make_shared<std::optional<QString>>();
    ui::BottomSheet* sheet = nullptr;
    QCoro::Task<bool> closed = ui::runBottomSheet(context, content, 1.0, &sheet);
    const QPointer<ui::BottomSheet> guard(sheet);
    QObject::connect(content, &AttachmentSheet::confirmed, content, [answer, guard](const QString& caption) {
        *answer = caption;
        if (guard)
            guard->finish(false);
    });
    QObject::connect(content, &AttachmentSheet::cancelled, content, [guard] {
        if (guard)
            guard->finish(true);
    });
    content->captionField()->setFocus();
    co_await std::move(closed);
    co_return *answer;
}

} // namespace qm
