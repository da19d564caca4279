/*
 * Builds the Cookie header from the jar's cookies for the server and holds it twice: in each
 * MediaHeaders object's cache and in one process-wide snapshot. Priming copies the first into the
 * second, and mediaHeadersSnapshotFor() gives the snapshot to the server's own origin only. Until
 * it is primed or set, the snapshot is an empty map.
 */
#include "shared/media/media_headers.h"

#include "core/api_providers.h"
#include "core/server_config.h"
#include "core/server_url.h"

#include <QNetworkCookie>

#include <stdexcept>

namespace qm {

const state::Provider<std::shared_ptr<MediaHeaders>> mediaHeadersProvider{
    QStringLiteral("mediaHeadersProvider"), &buildMediaHeaders};

namespace {

MediaHeaderMap& snapshot()
{
    static MediaHeaderMap headers;
    return headers;
}

} // namespace

MediaHeaderMap MediaHeaders::headers()
{
    // The cache is looked at before the jar, so a cookie that changes later is not seen until
    // reset().
    if (cached_)
        return *cached_;
    if (!jar_)
        throw std::runtime_error("the cookie jar is gone");
    // Two cookies a=1 and b=2 become "a=1; b=2".
    QStringList parts;
    for (const QNetworkCookie& cookie : jar_->cookiesForUrl(serverBaseUrl()))
        parts << QString::fromUtf8(cookie.name() + '=' + cookie.value());
    if (parts.isEmpty())
        return {};  // the session may not have its cookie yet: ask again next time
    cached_ = MediaHeaderMap{{QStringLiteral("Cookie"), parts.join(QStringLiteral("; "))}};
    return *cached_;
}

std::shared_ptr<MediaHeaders> buildMediaHeaders(state::Ref& ref)
{
    return std::make_shared<MediaHeaders>(ref.read(cookieJarProvider));
}

MediaHeaderMap mediaHeadersSnapshot()
{
    return snapshot();
}

void setMediaHeadersSnapshot(MediaHeaderMap headers)
{
    snapshot() = std::move(headers);
}

bool isServerOrigin(const QUrl& url)
{
    return isSameOrigin(url, serverBaseUrl());
}

MediaHeaderMap mediaHeadersSnapshotFor(const QUrl& url)
{
    return isServerOrigin(url) ? snapshot() : MediaHeaderMap();
}

void primeMediaHeaders(state::Ref& ref)
{
    setMediaHeadersSnapshot(ref.read(mediaHeadersProvider)->headers());
}

void primeMediaHeaders(state::Container& container)
{
    setMediaHeadersSnapshot(container.read(mediaHeadersProvider)->headers());
}

void resetMediaHeaders(state::Container& container)
{
    // Both must go: a cache left behind would put the old cookie back into the snapshot at the
    // next priming.
    container.read(mediaHeadersProvider)->reset();
    setMediaHeadersSnapshot({});
}

} // namespace qm
