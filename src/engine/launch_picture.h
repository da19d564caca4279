#pragma once

// The launch screen's picture at its drawn size, scaled the one way both the
// engine's launch screen and the application's splash scale it, so that the
// splash takes the launch screen's place without a visible change.

#include <QImage>
#include <QSize>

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

} // namespace qm::engine
