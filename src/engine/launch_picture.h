#pragma once

// The launch screen's picture at its drawn size, scaled the one way both the
// engine's launch screen and the application's splash scale it, so that the
// splash takes the launch screen's place without a visible change.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <cstdint>
#include <cstring>

namespace qm::engine {

// Smoothly scaled to fit `pixels`. Qt scales a premultiplied image by area
// sampling on the calling thread (its own pool only for very large ones);
// any other format it paints through QPainter, whose bilinear fills are
// split over Qt's image thread pool, whose threads then linger at idle.
inline QImage launchPictureScaled(const QImage& image, QSize pixels)
{
    if (image.isNull() || image.size() == pixels)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
        .scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The picture as the build stores it in the data folder, decoded already
// (data/assets/app_icon.pixels): "QMPIXELS", its width and height (32 bits
// each, in the machine's byte order, as the pixels), then its premultiplied
// ARGB32 pixels row by row. Reading it needs no image decoder, so the start
// maps no PNG library code and loads no image format plugin.
inline constexpr char kStoredPixelsSignature[8] = {'Q', 'M', 'P', 'I', 'X', 'E', 'L', 'S'};
inline constexpr int kStoredPixelsHeader = 16;
inline constexpr std::uint32_t kStoredPixelsMaxSide = 4096;

inline QByteArray storedPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t size[2] = {std::uint32_t(image.width()), std::uint32_t(image.height())};
    QByteArray bytes(kStoredPixelsSignature, sizeof kStoredPixelsSignature);
    bytes.append(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return bytes;
}

// The picture of `bytes` as storedPixels wrote it; null when they are not one
// (another signature, a size out of range, too few or too many bytes).
inline QImage fromStoredPixels(const QByteArray& bytes)
{
    if (bytes.size() < kStoredPixelsHeader
        || std::memcmp(bytes.constData(), kStoredPixelsSignature, sizeof kStoredPixelsSignature) != 0)
        return {};
    std::uint32_t size[2];
    std::memcpy(size, bytes.constData() + sizeof kStoredPixelsSignature, sizeof size);
    if (size[0] == 0 || size[1] == 0 || size[0] > kStoredPixelsMaxSide || size[1] > kStoredPixelsMaxSide
        || bytes.size() - kStoredPixelsHeader != qsizetype(size[0]) * size[1] * 4)
        return {};
    QImage image(static_cast<int>(size[0]), static_cast<int>(size[1]), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const char* row = bytes.constData() + kStoredPixelsHeader;
    for (int y = 0; y < image.height(); ++y, row += image.width() * 4)
        std::memcpy(image.scanLine(y), row, size_t(image.width()) * 4);
    return image;
}

// The launch picture in the file at `path`: stored pixels, or else a PNG,
// read by the PNG decoder alone (no image format plugin is looked for).
inline QImage readLaunchPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.peek(sizeof kStoredPixelsSignature)
        == QByteArray::fromRawData(kStoredPixelsSignature, sizeof kStoredPixelsSignature))
        return fromStoredPixels(file.readAll());
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace qm::engine
