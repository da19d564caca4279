#pragma once

// The session's cookie header for media requests that do not go through the
// HTTP client (picture views that fetch with their own request headers).

#include "framework/state/providers.h"

#include <QMap>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

namespace qm {

using MediaHeaderMap = QMap<QString, QString>;

// Computes {"Cookie": "name=value; …"} from the jar's cookies for the server's
// base address, and keeps it once there is a cookie.
class MediaHeaders {
public:
    explicit MediaHeaders(QNetworkCookieJar* jar) : jar_(jar) {}

    // The cached map, or the map computed now; empty (and not cached) while
    // the jar holds no cookie for the server. Throws when the jar is gone.
    MediaHeaderMap headers();
    // Forgets the cached map: the next headers() reads the jar again.
    void reset() { cached_.reset(); }

private:
    QPointer<QNetworkCookieJar> jar_;
    std::optional<MediaHeaderMap> cached_;
};

// One per root container, with the session's cookie jar; a new container
// starts with an empty cache.
std::shared_ptr<MediaHeaders> buildMediaHeaders(state::Ref& ref);
extern const state::Provider<std::shared_ptr<MediaHeaders>> mediaHeadersProvider;

// The last primed header map, for code that must read it synchronously. It
// outlives container restarts and is replaced as a whole.
MediaHeaderMap mediaHeadersSnapshot();
void setMediaHeadersSnapshot(MediaHeaderMap headers);

// Whether `url` goes to the workspace server's own scheme, host and port
// (the only address that may see the session's headers).
bool isServerOrigin(const QUrl& url);

// The snapshot for a request to `url`: the session cookie goes to the
// server's own scheme, host and port only; any other address gets no header.
// Every media request made outside the HTTP client (pictures, voice notes)
// takes its headers from here, hop by hop when it follows redirects.
MediaHeaderMap mediaHeadersSnapshotFor(const QUrl& url);

// Reads the container's MediaHeaders and stores its headers() in the
// snapshot. A failure of the jar propagates and leaves the snapshot as it was.
void primeMediaHeaders(state::Ref& ref);
void primeMediaHeaders(state::Container& container);

// At sign-out: forgets the cached map and empties the snapshot.
void resetMediaHeaders(state::Container& container);

} // namespace qm
