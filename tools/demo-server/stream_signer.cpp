/*
 * Turns a stream name into signed text and back, with one key held by the object. Both directions
 * go through mac, which covers the Base64 text rather than the decoded name, so verify settles the
 * signature before it decodes anything.
 */
#include "stream_signer.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace qm::demo {

StreamSigner::StreamSigner(QByteArray key) : key_(std::move(key)) {}

QByteArray StreamSigner::mac(const QByteArray& payload) const
{
    return QMessageAuthenticationCode::hash(payload, key_, QCryptographicHash::Sha256).toHex();
}

QString StreamSigner::sign(const QString& streamName) const
{
    const QByteArray payload = streamName.toUtf8().toBase64();
    return QString::fromLatin1(payload + "--" + mac(payload));
}

std::optional<QString> StreamSigner::verify(const QString& signedName) const
{
    const QByteArray text = signedName.toLatin1();
    const qsizetype cut = text.lastIndexOf("--");
    // Neither Base64 nor hex contains a hyphen, so the last "--" is the separator. A missing one
    // gives -1 and an empty payload gives 0; both are refused.
    if (cut <= 0)
        return std::nullopt;
    const QByteArray payload = text.left(cut);
    const QByteArray given = text.mid(cut + 2);
    const QByteArray expected = mac(payload);
    if (given.size() != expected.size())
        return std::nullopt;
    // Compare every byte so that the time taken tells nothing about the signature.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
    if (diff != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QString::fromUtf8(*decoded);
}

QByteArray StreamSigner::randomKey()
{
    QByteArray key(32, Qt::Uninitialized);
    // The 32 uninitialized bytes are filled as 8 words of 4 bytes, so the length must stay a
    // multiple of 4 or the tail would keep undefined bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / 4);
    return key;
}

} // namespace qm::demo
