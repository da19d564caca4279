#pragma once

// E-mail attachments, drafts kept by the server, and local files chosen to
// go out with a message.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>

namespace qm {

// An attachment of a received message or of a server draft.
struct EmailAttachment {
    QString filename = QStringLiteral("adjunto");
    std::optional<qint64> size = {};
    QString id = {};
    std::optional<QString> contentType = {};
    std::optional<QString> url = {}; // where the server serves the file

    static EmailAttachment fromJson(const boost::json::object& map);
    bool operator==(const EmailAttachment&) const = default;

    // An image of at most 8 MiB that the server serves: png, jpeg, gif or webp
    // by its content type, or by its file name when it has none.
    bool previewable() const;
};

// The marker from which a server forward draft carries the forwarded part.
inline constexpr const char* kEmailForwardMarker = "<br><div>---------- Mensaje reenviado ----------";

// A draft kept by the server for a mailbox, possibly written by another user.
struct EmailServerDraft {
    QString id = {};
    QString threadId = {};
    QString addressId = {};
    QString kind = QStringLiteral("new"); // "reply" and "forward" carry meaning
    QStringList to = {};
    QStringList cc = {};
    QStringList bcc = {};
    QString subject = {};
    QString bodyHtml = {};
    QString bodyText = {};
    std::optional<QString> draftedBy = {};
    std::optional<QDateTime> updatedAt = {};
    QList<EmailAttachment> attachments = {};
    std::optional<qint64> revision = {};

    static EmailServerDraft fromJson(const boost::json::object& map);
    // The drafts of a list value; elements that are not maps are skipped.
    static QList<EmailServerDraft> listFrom(const boost::json::value* value);
    bool operator==(const EmailServerDraft&) const = default;

    bool isForward() const { return kind == QLatin1String("forward"); }
    bool isReply() const { return kind == QLatin1String("reply"); }
    // The draft's own text (up to the forward marker of a forward) as plain text.
    QString editableText() const;
    // A forward's body from the marker on; none when it has no marker.
    std::optional<QString> quoteHtml() const;
    QString preview() const;
};

// A local file chosen to go out with a message, or kept with a local draft.
struct EmailOutgoingFile {
    QString path = {};
    QString name = QStringLiteral("adjunto");
    qint64 size = 0;

    static EmailOutgoingFile fromJson(const boost::json::object& map);
    boost::json::object toJson() const; // {"path", "name", "size"}
    bool operator==(const EmailOutgoingFile&) const = default;

    // "Puedes adjuntar hasta 10 archivos." over 10 files, else "Los adjuntos
    // pasan de 25 MB en total." over 25 MiB, else none.
    static std::optional<QString> problem(const QList<EmailOutgoingFile>& files);
};

} // namespace qm
