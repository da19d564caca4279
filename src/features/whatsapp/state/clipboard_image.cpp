#include "features/whatsapp/state/clipboard_image.h"

#include "framework/paths/app_paths.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace qm {

namespace {

bool readable(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

std::optional<ClipboardImage> copiedImageFile(const QMimeData& mime)
{
    if (!mime.hasUrls())
        return std::nullopt;
    for (const QUrl& url : mime.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (isClipboardImageFile(path) && readable(path))
            return ClipboardImage{QFileInfo(path).fileName(), path, nullptr};
    }
    return std::nullopt;
}

std::optional<ClipboardImage> savedImageData(const QMimeData& mime)
{
    if (!mime.hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(mime.imageData());
    if (image.isNull())
        return std::nullopt;
    const QString temp = paths::temporary();
    if (!paths::ensureFolder(temp))
        return std::nullopt;
    auto folder = std::make_shared<QTemporaryDir>(QDir(temp).filePath(QStringLiteral("pegado-XXXXXX")));
    if (!folder->isValid())
        return std::nullopt;
    const QString name = QStringLiteral("imagen-%1.png").arg(QDateTime::currentMSecsSinceEpoch());
    const QString path = folder->filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return std::nullopt;
    return ClipboardImage{name, path, std::move(folder)};
}

} // namespace

bool isClipboardImageFile(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("\\.(png|jpe?g|gif|webp|heic|heif|bmp|tiff?)\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

bool isPreviewableImage(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("\\.(jpe?g|png|heic|webp|gif)\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

std::optional<ClipboardImage> readClipboardImage()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return std::nullopt;
    return imageFromMime(*mime);
}

std::optional<ClipboardImage> imageFromMime(const QMimeData& mime)
{
    if (auto file = copiedImageFile(mime))
        return file;
    return savedImageData(mime);
}

} // namespace qm
