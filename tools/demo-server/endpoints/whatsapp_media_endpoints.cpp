// The media files of the demo's chat messages ("/whatsapp/media/<name>"):
// pictures, a sticker, voice notes and a document, for signed-in clients.
#include "endpoints.h"
#include "whatsapp_media_seed.h"

namespace qm::demo {

namespace {

HttpResponse media(Context& ctx)
{
    QByteArray type;
    const QByteArray body = demoMedia(ctx.param(QStringLiteral("name")), &type);
    if (body.isEmpty())
        throw notFound();
    HttpResponse r;
    r.contentType = type;
    r.body = body;
    return r;
}

} // namespace

void addWhatsappMediaEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/whatsapp/media/:name"), Access::SignedIn, media);
}

} // namespace qm::demo
