#pragma once

// The remote pictures of an opened thread: each address is fetched once,
// however many of its messages show it and however often the screen builds
// its message tiles again, and the pictures are kept while the screen lives,
// up to a byte budget (the oldest go first).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace qm {

class ApiClient;

class RemoteImageCache : public std::enable_shared_from_this<RemoteImageCache> {
public:
    using Done = std::function<void(QByteArray)>;
    static constexpr qsizetype defaultBudget = 32 * 1024 * 1024;

    static std::shared_ptr<RemoteImageCache> create(QPointer<ApiClient> api, qsizetype budget = defaultBudget);

    // Calls `done` with the picture's bytes, or with nothing when the address
    // answers no 200 image. Asked again while a fetch runs, it waits for that
    // fetch. A failure is not kept: the next ask tries again.
    void fetch(const QUrl& url, Done done);

    qsizetype keptBytes() const { return bytes_; }
    const ApiClient* client() const { return api_.data(); }

private:
    RemoteImageCache(QPointer<ApiClient> api, qsizetype budget) : api_(std::move(api)), budget_(budget) {}
    void finish(const QUrl& url, const QByteArray& bytes);

    QPointer<ApiClient> api_;
    qsizetype budget_;
    qsizetype bytes_ = 0;
    QHash<QUrl, QByteArray> kept_;
    QList<QUrl> order_; // oldest first
    QHash<QUrl, QList<Done>> waiting_;
};

} // namespace qm
