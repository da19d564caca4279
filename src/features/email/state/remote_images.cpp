/*
 * Fetches remote pictures and shares each answer among all callers waiting for the same address. A
 * request is answered from the kept bytes, joins a running fetch, or starts one, whose result
 * comes back through finish.
 */
#include "features/email/state/remote_images.h"

#include "core/api_client.h"
#include "shared/media/picture_decoder.h"

#include <qcoro/qcorotask.h>

namespace qm {

namespace {

// One fetch of a remote picture through the app's client (which sends the
// session's headers only to the workspace server, never to another host).
QCoro::Task<void> fetchOnce(QPointer<ApiClient> api, QUrl url, std::function<void(QByteArray)> done)
{
    QByteArray bytes;
    try {
        if (api) {
            ApiRequest request;
            request.method = QByteArrayLiteral("GET");
            request.url = url;
            request.setHeader(QByteArrayLiteral("Accept"), QByteArray(pictureAccept));
            const ApiResponse answer = co_await api->send(std::move(request));
            if (answer.status == 200 && answer.header("content-type").trimmed().toLower().startsWith("image/"))
                bytes = answer.body;
        }
    } catch (...) {
        // A failed picture stays out; the text shows its alternative.
    }
    done(bytes);
}

} // namespace

std::shared_ptr<RemoteImageCache> RemoteImageCache::create(QPointer<ApiClient> api, qsizetype budget)
{
    // The constructor is private, out of reach of make_shared. The cache must be owned by a
    // shared_ptr for weak_from_this to work in fetch.
    return std::shared_ptr<RemoteImageCache>(new RemoteImageCache(std::move(api), budget));
}

void RemoteImageCache::fetch(const QUrl& url, Done done)
{
    if (const auto it = kept_.constFind(url); it != kept_.cend()) {
        done(*it);
        return;
    }
    auto waiting = waiting_.find(url);
    if (waiting != waiting_.end()) {
        waiting->push_back(std::move(done));
        return;
    }
    // The caller is entered before the fetch starts: without a client the answer comes back at
    // once, and finish must find it here. If the cache is gone by then, the waiting callers are
    // not called.
    waiting_.insert(url, {std::move(done)});
    std::weak_ptr<RemoteImageCache> self = weak_from_this();
    fetchOnce(api_, url, [self, url](QByteArray bytes) {
        if (const auto cache = self.lock())
            cache->finish(url, bytes);
    });
}

void RemoteImageCache::finish(const QUrl& url, const QByteArray& bytes)
{
    const QList<Done> callers = waiting_.take(url);
    // A picture larger than the whole budget is delivered but not kept. With a budget of 10,
    // keeping 6 and then 5 makes 11, so the 6 is dropped.
    if (!bytes.isEmpty() && bytes.size() <= budget_) {
        kept_.insert(url, bytes);
        order_.push_back(url);
        bytes_ += bytes.size();
        while (bytes_ > budget_ && !order_.isEmpty())
            bytes_ -= kept_.take(order_.takeFirst()).size();
    }
    for (const Done& done : callers)
        done(bytes);
}

} // namespace qm
