/*
 * Tells a picture's format by comparing its first bytes with fixed signatures; input too short for
 * a signature does not match it.
 */
#include "framework/media/picture_format.h"

#include <algorithm>

namespace qm {

namespace {

bool startsWith(const QByteArray& bytes, const char* prefix, qsizetype length)
{
    return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
}

} // namespace

PictureFormat pictureFormatOf(const QByteArray& bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return PictureFormat::png;
    if (startsWith(bytes, "\xff\xd8\xff", 3))
        return PictureFormat::jpeg;
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6))
        return PictureFormat::gif;
    // Bytes 4 to 7 hold the RIFF size, which varies, so they are skipped.
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF", 4) && bytes.mid(8, 4) == "WEBP")
        return PictureFormat::webp;
    return PictureFormat::none;
}

} // namespace qm
