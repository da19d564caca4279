/*
 * Keeps uploaded bytes as files in a temporary folder and their content types in a map in memory.
 * store writes the file first and enters its name in the map last; load starts from the map, so a
 * file without an entry is not served. The folder goes away with the object.
 */
#include "uploads.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

namespace qm::demo {

UploadStore::UploadStore() : dir_(QDir::tempPath() + QStringLiteral("/quelmar-demo-uploads-XXXXXX")) {}

std::optional<QString> UploadStore::store(const QByteArray& data, const QByteArray& contentType,
                                          const QString& clientFileName)
{
    if (!dir_.isValid())
        return std::nullopt;
    // Only a short alphanumeric extension survives from the client's name.
    QString extension = QFileInfo(clientFileName).suffix().toLower();
    static const QRegularExpression safe(QStringLiteral("^[a-z0-9]{1,8}$"));
    // "Foto.JPG" gives "jpg"; a name without a dot or with a nine-letter suffix becomes "bin".
    if (!safe.match(extension).hasMatch())
        extension = QStringLiteral("bin");
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString name = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex())
                         + QLatin1Char('.') + extension;
    // The data appears under the final name only at commit, so a failed write leaves no partial
    // file there.
    QSaveFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return std::nullopt;
    static const QRegularExpression mime(QStringLiteral("^[A-Za-z0-9.+-]+/[A-Za-z0-9.+-]+$"));
    // Parameters do not match the pattern: "text/plain; charset=utf-8" is kept as
    // application/octet-stream.
    contentTypes_.insert(name, mime.match(QString::fromLatin1(contentType)).hasMatch() ? contentType
                                                                                       : QByteArray("application/octet-stream"));
    return name;
}

std::optional<UploadStore::File> UploadStore::load(const QString& name) const
{
    // Only names this store made up are served; anything else (a path, "..") is unknown.
    const auto it = contentTypes_.find(name);
    if (it == contentTypes_.end())
        return std::nullopt;
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return File{*it, file.readAll()};
}

} // namespace qm::demo
