#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace qm::demo {

// Files uploaded by clients. They are stored in the server's own temporary folder
// under names the server makes up (a random token and a vetted extension); no
// part of a client-given name ever reaches the file system.
class UploadStore {
public:
    UploadStore();

    struct File {
        QByteArray contentType;
        QByteArray data;
    };

    // Stores the bytes; returns the generated name, or none when the file could not be written.
    std::optional<QString> store(const QByteArray& data, const QByteArray& contentType, const QString& clientFileName);
    std::optional<File> load(const QString& name) const;
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QHash<QString, QByteArray> contentTypes_; // generated name -> content type
};

} // namespace qm::demo
