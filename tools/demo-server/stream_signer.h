#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm::demo {

// Signs and checks the names of change streams that clients subscribe to over
// ActionCable: the payload in Base64, "--", and its HMAC-SHA256 in hex.
class StreamSigner {
public:
    explicit StreamSigner(QByteArray key);

    QString sign(const QString& streamName) const;
    // The stream name inside a signed name, or none when the signature is not ours.
    std::optional<QString> verify(const QString& signedName) const;

    static QString boardStream(const QString& boardId) { return QStringLiteral("board:") + boardId; }
    static QByteArray randomKey();

private:
    QByteArray mac(const QByteArray& payload) const;
    QByteArray key_;
};

} // namespace qm::demo
