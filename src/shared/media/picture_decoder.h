#pragma once

// The one way a picture that comes from outside (mail, attachments, chats,
// avatars, rich text) becomes an image: PNG, JPEG, GIF and WebP only, told by
// their first bytes, each read by its own decoder and no other. Anything else
// (SVG above all, which can name local files and network shares) is refused;
// no format is ever guessed from the content or a file name.

#include "framework/media/picture_format.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace qm {

// The "Accept" header of every request for a picture: the four formats the
// decoder reads.
inline constexpr const char* pictureAccept = "image/png, image/jpeg, image/gif, image/webp";

struct PictureDecodeOptions {
    // When valid, a picture larger than this box is read scaled down to fit
    // within it (its aspect kept).
    QSize fitWithin;
    // Applies the orientation the picture records (photos from phones).
    bool autoTransform = true;
};

// The decoded picture, or a null image when the bytes are not a picture of
// one of the four formats or do not decode.
QImage decodePicture(const QByteArray& bytes, const PictureDecodeOptions& options = {});

} // namespace qm
