/*
 * Reads attachments, server drafts and outgoing files from JSON and works out what depends on
 * their content: whether an attachment can be shown as an image, which part of a draft is its own
 * text, and whether the chosen files fit the limits. A draft's editable text and its quoted part
 * both rest on one search for the forward marker, so they split the HTML at the same place. The
 * values share no state, and of these types only the outgoing file is written back to JSON.
 */
#include "core/models/email_drafts.h"

#include "core/models/email_record_rules.h"
#include "core/models/email_text.h"
#include "core/models/json_writer.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm {

namespace {

QString collapseBlanks(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString out = text;
    out.replace(blanks, QStringLiteral(" "));
    return out.trimmed();
}

// Gives -1 both for a draft that is no forward and for a forward without the marker, so callers
// treat the two alike; marker text inside a reply splits nothing.
qsizetype forwardMarkerAt(const EmailServerDraft& d)
{
    return d.isForward() ? d.bodyHtml.indexOf(QLatin1String(kEmailForwardMarker)) : -1;
}

} // namespace

EmailAttachment EmailAttachment::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailAttachment");
    EmailAttachment a;
    a.filename = r.anyAsText("filename", QStringLiteral("adjunto"));
    a.size = r.wholeOrNone("size");
    a.id = r.anyAsText("id");
    a.contentType = r.anyAsTextOrNone("content_type");
    a.url = email::nonEmptyText(r, "url");
    return a;
}

bool EmailAttachment::previewable() const
{
    if (!url)
        return false;
    // An unknown size counts as 0 and passes; exactly 8388608 bytes (8 * 1024 * 1024) passes too.
    if (size.value_or(0) > 8388608)
        return false;
    // A content type decides alone: "application/pdf" on a file named a.png gives false.
    // Parameters are cut first, so "Image/PNG; name=x" compares as "image/png".
    if (contentType && !contentType->isEmpty()) {
        const QString type = contentType->toLower().section(u';', 0, 0).trimmed();
        return type == QLatin1String("image/png") || type == QLatin1String("image/jpeg") ||
               type == QLatin1String("image/gif") || type == QLatin1String("image/webp");
    }
    static const QRegularExpression imageName(QStringLiteral("\\.(png|jpe?g|gif|webp)\\z"),
                                              QRegularExpression::CaseInsensitiveOption);
    return imageName.match(filename).hasMatch();
}

EmailServerDraft EmailServerDraft::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailServerDraft");
    EmailServerDraft d;
    d.id = r.anyAsText("id");
    d.threadId = r.anyAsText("thread_id");
    d.addressId = r.anyAsText("address_id");
    d.kind = r.anyAsText("kind", QStringLiteral("new"));
    d.to = r.textList("to");
    d.cc = r.textList("cc");
    d.bcc = r.textList("bcc");
    d.subject = r.anyAsText("subject");
    d.bodyHtml = r.anyAsText("body_html");
    d.bodyText = r.anyAsText("body_text");
    d.draftedBy = email::nonEmptyText(r, "drafted_by");
    d.updatedAt = r.lenientDate("updated_at");
    d.attachments = r.filteredRecordList<EmailAttachment>("attachments");
    if (const boost::json::value* v = r.value("revision")) {
        if (v->is_int64())
            d.revision = v->get_int64();
        else if (v->is_uint64() && v->get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
            d.revision = qint64(v->get_uint64());
        else {
            // Other forms, and unsigned numbers above 2^63 - 1 that a cast would make negative, go
            // through their text.
            const QByteArray text = jsonTextForm(*v).toUtf8();
            d.revision = decimalInteger(std::string_view(text.constData(), std::size_t(text.size())));
        }
    }
    return d;
}

QList<EmailServerDraft> EmailServerDraft::listFrom(const boost::json::value* value)
{
    return email::recordsFrom<EmailServerDraft>(value, "drafts");
}

QString EmailServerDraft::editableText() const
{
    const qsizetype marker = forwardMarkerAt(*this);
    const QString own = marker >= 0 ? bodyHtml.left(marker) : bodyHtml;
    // Only blank HTML falls back to the plain text; HTML made of bare tags still counts as a body.
    if (!own.trimmed().isEmpty())
        return htmlToPlainText(own);
    // bodyText is not cut at the marker, so using it for a marked forward could put the quoted
    // message into the editable text.
    return marker >= 0 ? QString() : bodyText.trimmed();
}

std::optional<QString> EmailServerDraft::quoteHtml() const
{
    const qsizetype marker = forwardMarkerAt(*this);
    if (marker < 0)
        return std::nullopt;
    return bodyHtml.mid(marker);
}

QString EmailServerDraft::preview() const
{
    return collapseBlanks(editableText());
}

EmailOutgoingFile EmailOutgoingFile::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailOutgoingFile");
    EmailOutgoingFile f;
    f.path = r.anyAsText("path");
    f.name = r.anyAsText("name", QStringLiteral("adjunto"));
    f.size = std::max<qint64>(0, r.wholeOrNone("size").value_or(0));
    return f;
}

boost::json::object EmailOutgoingFile::toJson() const
{
    return boost::json::object{{"path", jsonText(path)}, {"name", jsonText(name)}, {"size", size}};
}

std::optional<QString> EmailOutgoingFile::problem(const QList<EmailOutgoingFile>& files)
{
    if (files.size() > 10)
        return QStringLiteral("Puedes adjuntar hasta 10 archivos.");
    // Compared file by file against what is left, so no sum overflows; a
    // size below zero (a damaged record) counts as nothing, never as room.
    constexpr qint64 kLimit = 26214400;
    // total never passes kLimit, so the room left is never negative: at 20000000 there are 6214400
    // bytes left, a file of that size fits and one byte more is refused.
    qint64 total = 0;
    for (const auto& f : files) {
        const qint64 size = std::max<qint64>(0, f.size);
        if (size > kLimit - total)
            return QStringLiteral("Los adjuntos pasan de 25 MB en total.");
        total += size;
    }
    return std::nullopt;
}

} // namespace qm
