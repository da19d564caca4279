/*
 * Picks a decoder from the picture's first bytes, then reads the picture with it, scaled down if a
 * box is given. An unknown format, a failed open and a failed read all end in a null image.
 */
#include "shared/media/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>

namespace qm {

namespace {

const char* readerFormat(PictureFormat format)
{
    switch (format) {
    case PictureFormat::png: return "png";
    case PictureFormat::jpeg: return "jpeg";
    case PictureFormat::gif: return "gif";
    case PictureFormat::webp: return "webp";
    case PictureFormat::none: break;
    }
    return nullptr;
}

} // namespace

QImage decodePicture(const QByteArray& bytes, const PictureDecodeOptions& options)
{
    const char* format = readerFormat(pictureFormatOf(bytes));
    if (!format)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    // The named decoder only: no guessing from the content when it fails.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(options.autoTransform);
    if (options.fitWithin.isValid()) {
        // The size comes from the picture's header, before the pixels are decoded. With a box of
        // 800x800, 4000x3000 is read as 800x600 and 500x300 stays as it is; a picture whose size
        // is unknown is read unscaled.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > options.fitWithin.width() || size.height() > options.fitWithin.height()))
            reader.setScaledSize(size.scaled(options.fitWithin, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull() || image.format() == QImage::Format_Invalid)
        return {};
    return image;
}

} // namespace qm
