#include "shared/widgets/app_icon.h"

#include "engine/launch_picture.h"
#include "framework/modules/app_module.h"
#include "shared/media/picture_decoder.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace qm {

namespace {

// The icon as decoded from its resource, kept until released. Held through
// a pointer never destroyed, as every process-wide holder: an image needs
// nothing of Qt to be freed, but nothing of Qt runs after main.
QImage*& decodedIcon()
{
    static QImage* decoded = nullptr;
    return decoded;
}

const QImage& decodedAppIcon()
{
    QImage*& decoded = decodedIcon();
    if (!decoded) {
        // As the build decoded it, in the data folder beside the library
        // (where the program's launch screen reads it too): no decoder runs.
        // The compiled-in picture where that file is missing.
        decoded = new QImage(engine::readLaunchPicture(
            QDir(appLibraryFolder()).filePath(QStringLiteral("assets/") + QLatin1String(kAppIconPixelsName))));
        if (decoded->isNull()) {
            QFile file(QString::fromLatin1(kAppIconPath));
            *decoded = file.open(QIODevice::ReadOnly) ? decodePicture(file.readAll()) : QImage();
        }
    }
    return *decoded;
}

} // namespace

QPixmap appIconPixmap(int size, qreal ratio)
{
    const QImage& decoded = decodedAppIcon();
    if (decoded.isNull())
        return {};
    const QSize pixels = QSize(size, size) * ratio;
    // Scaled as the program's launch screen scales it: the splash replaces it
    // pixel for pixel.
    QPixmap pixmap = QPixmap::fromImage(engine::launchPictureScaled(decoded, pixels));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void releaseAppIconSource()
{
    delete std::exchange(decodedIcon(), nullptr);
}

} // namespace qm
