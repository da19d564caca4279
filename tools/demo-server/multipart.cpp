/*
 * Splits a multipart/form-data body into its parts by walking from one boundary delimiter to the
 * next. The boundary comes from the request's content type, and the same parameter reader then
 * extracts each part's field and file names. Any break in the structure throws, so a caller gets
 * either the full list of parts or none.
 */
#include "multipart.h"

#include <QRegularExpression>

namespace qm::demo {

namespace {

QByteArray headerParameter(const QByteArray& header, const QByteArray& key)
{
    // The parameter must follow the start or a semicolon, so looking for "name" does not match
    // inside "filename".
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=(\"([^\"]*)\"|[^;\\s]*)").arg(QString::fromLatin1(key)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(header));
    if (!m.hasMatch())
        return {};
    // Group 2 is null only for an unquoted value. A quoted empty value gives an empty, non-null
    // group, so its quotes are not returned.
    return (m.captured(2).isNull() ? m.captured(1) : m.captured(2)).toUtf8();
}

} // namespace

std::vector<MultipartPart> multipart(const QByteArray& contentType, const QByteArray& body)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        throw unprocessable(QStringLiteral("Send the file as multipart/form-data"));
    // Read from the original header, not the lowercased copy, because boundaries are
    // case-sensitive.
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty())
        throw unprocessable(QStringLiteral("The multipart boundary is missing"));
    const QByteArray delimiter = "--" + boundary;
    std::vector<MultipartPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        throw unprocessable(QStringLiteral("Malformed multipart body"));
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break; // the closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            throw unprocessable(QStringLiteral("Malformed multipart body"));
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            throw unprocessable(QStringLiteral("Malformed multipart body"));
        MultipartPart part;
        // Splitting at the line feed leaves a carriage return on the line, which trimmed()
        // removes.
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                part.name = headerParameter(value, "name");
                part.fileName = headerParameter(value, "filename");
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        // With headersEnd at 40 and next at 50, the data is the 6 bytes from 44 to 49.
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        // Skips only the line break, so pos stands on the delimiter, as the top of the loop
        // expects.
        pos = next + 2;
    }
    return parts;
}


} // namespace qm::demo
