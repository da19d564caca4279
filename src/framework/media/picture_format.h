#pragma once

// The picture formats that pictures from outside may have: PNG, JPEG, GIF
// and WebP, told by their first bytes, never by a label or a file name. The
// one decoder (shared/media/picture_decoder) reads only these, and rich text
// written back holds no other picture.

#include <QByteArray>

namespace qm {

enum class PictureFormat { none, png, jpeg, gif, webp };

// The format the bytes announce by their signature; none for anything else.
PictureFormat pictureFormatOf(const QByteArray& bytes);

} // namespace qm
