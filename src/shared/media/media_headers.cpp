#include "shared/media/media_headers.h"

#include "app/api_providers.h"
#include "app/server_config.h"

#include <QNetworkCookie>

#include <stdexcept>

namespace qm {

namespace {

MediaHeaderMap& snapshot()
{
    static MediaHeaderMap headers;
    return headers;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

} // namespace

MediaHeaderMap MediaHeaders::headers()
{
    if (cached_)
        return *cached_;
    if (!jar_)
        throw std::runtime_error("the cookie jar is gone");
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

MediaHeaderMap mediaHeadersSnapshotFor(const QUrl& url)
{
    return sameOrigin(url, serverBaseUrl()) ? snapshot() : MediaHeaderMap();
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
    container.read(mediaHeadersProvider)->reset();
    setMediaHeadersSnapshot({});
}

} // namespace qm
