// Uploads of rich-text attachments and voice notes: a multipart POST with one
// part "file"; the answer's "url" serves the same bytes.
#include "endpoints.h"
#include "multipart.h"
#include "uploads.h"

namespace qm::demo {

namespace {

constexpr qsizetype kMaxUpload = 25 * 1024 * 1024;

HttpResponse upload(Context& ctx)
{
    if (ctx.request.body.size() > kMaxUpload)
        throw errorAnswer(413, QStringLiteral("The file is too large"));
    const auto parts = multipart(ctx.request.header("Content-Type"), ctx.request.body);
    const MultipartPart* file = nullptr;
    for (const MultipartPart& p : parts)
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
    return storedFileAnswer(ctx, ctx.param(QStringLiteral("name")), true);
}

} // namespace

HttpResponse storedFileAnswer(Context& ctx, const QString& name, bool attachment)
{
    const auto file = ctx.uploads.load(name);
    if (!file)
        throw notFound();
    HttpResponse r;
    r.status = 200;
    r.contentType = file->contentType;
    r.body = file->data;
    r.addHeader("X-Content-Type-Options", "nosniff");
    if (attachment)
        r.addHeader("Content-Disposition", "attachment");
    return r;
}

void addUploadEndpoints(Router& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/trix_uploads"), Access::SignedIn, upload);
    router.add(QStringLiteral("GET"), QStringLiteral("/uploads/:name"), Access::SignedIn, download);
}

} // namespace qm::demo
