#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace qm {

// The session's cookie jar. Persistent when it has a folder: every change is
// written at once to "cookies.json" in it, atomically and readable by the
// user alone; session cookies (no expiry) are kept across launches, expired
// ones are dropped. Without a folder it lives in memory only.
//
// A cookie is kept only for the host that set it unless its Domain is that
// host or a true parent domain of it; a host given as an IP address only ever
// gets host-only cookies (a Domain such as ".0.0.1" would hand the session to
// every address ending the same way). A domain cookie also needs a domain of
// two labels or more that is not a public suffix ("Domain=corp" or
// "Domain=co.uk." is refused); domains are compared without a final dot, and
// a one-label Domain naming the host itself makes a host-only cookie.
class PersistentCookieJar : public QNetworkCookieJar {
    Q_OBJECT
public:
    // In memory only.
    PersistentCookieJar();
    // Opens the jar kept in `folder` (made when missing). Fails with a short
    // reason when the folder cannot be made or written. A damaged file gives
    // an empty jar and a debug line.
    static std::unique_ptr<PersistentCookieJar> open(const QString& folder, QString* failure);

    bool isPersistent() const { return !filePath_.isEmpty(); }
    QString filePath() const { return filePath_; }
    QList<QNetworkCookie> cookies() const { return allCookies(); }

    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url) override;
    bool insertCookie(const QNetworkCookie& cookie) override;
    bool updateCookie(const QNetworkCookie& cookie) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;
    // Removes every cookie (and empties the file).
    void clear();

protected:
    bool validateCookie(const QNetworkCookie& cookie, const QUrl& url) const override;

private:
    explicit PersistentCookieJar(QString filePath);
    void load();
    void save();
    void dropExpired();
    // Saves after a single change (a batch saves once at its end).
    bool savedIf(bool changed);

    QString filePath_;
    bool batching_ = false;
};

// One place the jar's folder may live: a name for the log and the look-up
// that yields the folder (empty when there is none). The look-up runs on a
// worker thread so a hang can time out.
struct CookieFolderCandidate {
    QString name;
    std::function<QString()> lookup;
};

// The application documents, support and temporary folders, in that order.
QList<CookieFolderCandidate> defaultCookieFolderCandidates();

inline constexpr std::chrono::milliseconds kCookieFolderLookupLimit{8000};

// Opens the jar in ".cookies" under the first candidate whose look-up ends
// within `limit` and whose folder can be used; logs each failed candidate and
// falls back to a memory jar when all fail.
QCoro::Task<std::shared_ptr<PersistentCookieJar>> openCookieJar(
    QList<CookieFolderCandidate> candidates = defaultCookieFolderCandidates(),
    std::chrono::milliseconds limit = kCookieFolderLookupLimit);

} // namespace qm
