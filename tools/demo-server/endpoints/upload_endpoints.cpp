// Uploads of rich-text attachments and voice notes: a multipart POST with one
// part "file"; the answer's "url" serves the same bytes.
#include "endpoints.h"
#include "uploads.h"

#include <QRegularExpression>

namespace qm::demo {

namespace {

constexpr qsizetype kMaxUpload = 25 * 1024 * 1024;

struct Part {
    QByteArray name, fileName, contentType, data;
};

QByteArray headerParameter(const QByteArray& header, const QByteArray& key)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=(\"([^\"]*)\"|[^;\\s]*)").arg(QString::fromLatin1(key)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(header));
    if (!m.hasMatch())
        return {};
    return (m.captured(2).isNull() ? m.captured(1) : m.captured(2)).toUtf8();
}

// The parts of a multipart/form-data body; throws 422 when it is not one.
std::vector<Part> multipart(const QByteArray& contentType, const QByteArray& body)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        throw unprocessable(QStringLiteral("Send the file as multipart/form-data"));
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty())
        throw unprocessable(QStringLiteral("The multipart boundary is missing"));
    const QByteArray delimiter = "--" + boundary;
    std::vector<Part> parts;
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
        Part part;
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
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        pos = next + 2;
    }
    return parts;
}

HttpResponse upload(Context& ctx)
{
    if (ctx.request.body.size() > kMaxUpload)
        throw errorAnswer(413, QStringLiteral("The file is too large"));
    const auto parts = multipart(ctx.request.header("Content-Type"), ctx.request.body);
    const Part* file = nullptr;
    for (const Part& p : parts)
        if (p.name == "file")
            file = &p;
    if (!file)
        throw unprocessable(QStringLiteral("The part \"file\" is missing"));
    if (file->data.isEmpty())
        throw unprocessable(QStringLiteral("The file is empty"));
    const auto name = ctx.uploads.store(file->data, file->contentType, QString::fromUtf8(file->fileName));
    if (!name)
        throw errorAnswer(500, QStringLiteral("The file could not be stored"));
    return HttpResponse::json(200, json::object{{"url", js(ctx.baseUrl + QStringLiteral("/uploads/") + *name)}});
}

// Uploaded files are served by their unguessable generated name to a signed-in
// session only, as the workspace's media are (the audio player sends the
// session cookie to the server's own address).
HttpResponse download(Context& ctx)
{
    const auto file = ctx.uploads.load(ctx.param(QStringLiteral("name")));
    if (!file)
        throw notFound();
    HttpResponse r;
    r.status = 200;
    r.contentType = file->contentType;
    r.body = file->data;
    r.addHeader("X-Content-Type-Options", "nosniff");
    r.addHeader("Content-Disposition", "attachment");
    return r;
}

} // namespace

void addUploadEndpoints(Router& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/trix_uploads"), Access::SignedIn, upload);
    router.add(QStringLiteral("GET"), QStringLiteral("/uploads/:name"), Access::SignedIn, download);
}

} // namespace qm::demo
