#include "shared/widgets/app_icon.h"

#include "shared/media/picture_decoder.h"

#include <QFile>

namespace qm {

QPixmap appIconPixmap(int size, qreal ratio)
{
    QFile file(QString::fromLatin1(kAppIconPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QSize pixels = QSize(size, size) * ratio;
    QImage image = decodePicture(file.readAll());
    if (image.isNull())
        return {};
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace qm
