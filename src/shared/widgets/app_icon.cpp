#include "shared/widgets/app_icon.h"

#include "shared/media/picture_decoder.h"

#include <QFile>

namespace qm {

namespace {

// The icon as decoded from its resource, once per process: the splash, the
// session's splash and the sign-in form each show it at a size of their own,
// all three while the program starts. Never destroyed, as every
// process-wide holder: an image needs nothing of Qt to be freed, but nothing
// of Qt runs after main.
const QImage& decodedAppIcon()
{
    static const QImage* decoded = [] {
        QFile file(QString::fromLatin1(kAppIconPath));
        return new QImage(file.open(QIODevice::ReadOnly) ? decodePicture(file.readAll()) : QImage());
    }();
    return *decoded;
}

} // namespace

QPixmap appIconPixmap(int size, qreal ratio)
{
    const QImage& decoded = decodedAppIcon();
    if (decoded.isNull())
        return {};
    const QSize pixels = QSize(size, size) * ratio;
    QPixmap pixmap = QPixmap::fromImage(
        decoded.size() == pixels ? decoded : decoded.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace qm
