/*
 * Keeps the session's cookies in a JSON file so that they outlast the process. openCookieJar()
 * tries the candidate folders in order, looking each one up on its own thread under a time limit,
 * and the first folder that opens yields a jar loaded from its file. From then on the base class
 * holds the cookies in memory, and changes made through the overrides or clear() rewrite the whole
 * file through save(). When no folder works, the jar has an empty path and lives in memory only.
 */
#include "core/cookie_jar.h"

#include "framework/log/log.h"
#include "framework/paths/app_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureInterface>
#include <QHostAddress>
#include <QNetworkCookie>
#include <QSaveFile>
#include <QTimer>

#include <boost/json.hpp>
#include <qcoro/qcorofuture.h>

#include <mutex>
#include <thread>

namespace qm {
namespace {

const QString kTag = QStringLiteral("api");
const QString kFileName = QStringLiteral("cookies.json");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::string text(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A missing key and a value that is not a string both give an empty array, which fromJson() turns
// into a refusal for the name and into an empty field for the others.
QByteArray bytesOf(const boost::json::object& o, const char* key)
{
    if (const auto* v = o.if_contains(key); v && v->is_string())
        return QByteArray(v->as_string().data(), static_cast<qsizetype>(v->as_string().size()));
    return {};
}

boost::json::object toJson(const QNetworkCookie& c)
{
    boost::json::object o;
    // Names and values are bytes; base64 keeps them exact in the JSON text.
    o["name"] = text(c.name().toBase64());
    o["value"] = text(c.value().toBase64());
    o["domain"] = c.domain().toStdString();
    o["path"] = c.path().toStdString();
    // A session cookie gets no "expires" key, and its absence is what makes fromJson() restore it
    // as a session cookie.
    if (!c.isSessionCookie())
        o["expires"] = c.expirationDate().toMSecsSinceEpoch();
    o["secure"] = c.isSecure();
    o["httpOnly"] = c.isHttpOnly();
    o["sameSite"] = static_cast<int>(c.sameSitePolicy());
    return o;
}

// Only the name is required. Every other field is taken when its type fits and otherwise keeps
// what an empty or untouched QNetworkCookie has, so one odd field does not lose the cookie.
std::optional<QNetworkCookie> fromJson(const boost::json::value& v)
{
    const auto* o = v.if_object();
    if (!o)
        return std::nullopt;
    QNetworkCookie c(QByteArray::fromBase64(bytesOf(*o, "name")), QByteArray::fromBase64(bytesOf(*o, "value")));
    if (c.name().isEmpty())
        return std::nullopt;
    c.setDomain(QString::fromUtf8(bytesOf(*o, "domain")));
    c.setPath(QString::fromUtf8(bytesOf(*o, "path")));
    if (const auto* e = o->if_contains("expires"); e && e->is_int64())
        c.setExpirationDate(QDateTime::fromMSecsSinceEpoch(e->as_int64(), Qt::UTC));
    if (const auto* s = o->if_contains("secure"); s && s->is_bool())
        c.setSecure(s->as_bool());
    if (const auto* h = o->if_contains("httpOnly"); h && h->is_bool())
        c.setHttpOnly(h->as_bool());
    if (const auto* p = o->if_contains("sameSite"); p && p->is_int64())
        c.setSameSitePolicy(static_cast<QNetworkCookie::SameSite>(p->as_int64()));
    return c;
}

QString withoutFinalDot(QString name)
{
    // The size check leaves a lone "." as it is, while "co.uk.." becomes "co.uk".
    while (name.size() > 1 && name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

bool expired(const QNetworkCookie& c, const QDateTime& now)
{
    // A cookie whose expiry equals `now` already counts as expired; session cookies have no date
    // to compare.
    return !c.isSessionCookie() && c.expirationDate() <= now;
}

} // namespace

PersistentCookieJar::PersistentCookieJar() = default;

PersistentCookieJar::PersistentCookieJar(QString filePath)
    : filePath_(std::move(filePath))
{
}

// Returns null when the folder cannot be used, with the reason in `*failure` if the caller passed
// one. A damaged or unreadable cookie file is no failure: the jar then starts empty.
std::unique_ptr<PersistentCookieJar> PersistentCookieJar::open(const QString& folder, QString* failure)
{
    auto fail = [&](const QString& why) {
        if (failure)
            *failure = why;
        return nullptr;
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("no folder"));
    if (!paths::ensureFolder(folder))
        return fail(QStringLiteral("cannot create folder %1").arg(folder));
    // A folder needs the execute bit to be entered, so the owner gets it besides read and write.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return fail(QStringLiteral("folder %1 is not writable").arg(folder));
    std::unique_ptr<PersistentCookieJar> jar(new PersistentCookieJar(QDir(folder).filePath(kFileName)));
    jar->load();
    return jar;
}

void PersistentCookieJar::load()
{
    QFile f(filePath_);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        log::debug(kTag, QStringLiteral("cookie file unreadable, starting empty: %1").arg(f.errorString()));
        return;
    }
    const QByteArray data = f.readAll();
    boost::system::error_code ec;
    const boost::json::value doc = boost::json::parse(std::string_view(data.constData(), static_cast<size_t>(data.size())), ec);
    // Stays null for a parse error, a root that is not an object, a missing "cookies" key or one
    // that is not an array, so the single check below covers all four.
    const boost::json::array* list = nullptr;
    if (!ec)
        if (const auto* o = doc.if_object())
            if (const auto* c = o->if_contains("cookies"))
                list = c->if_array();
    if (!list) {
        log::debug(kTag, QStringLiteral("cookie file damaged, starting with an empty jar"));
        return;
    }
    QList<QNetworkCookie> cookies;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Entries are dropped one by one. With 5 in the file and 1 unreadable, 4 are kept, and the
    // difference in size makes the file be rewritten without it.
    for (const auto& entry : *list)
        if (const auto c = fromJson(entry); c && !expired(*c, now))
            cookies.append(*c);
    // Replaces the base class's list directly, without passing insertCookie(), so loading does not
    // save once per cookie.
    setAllCookies(cookies);
    // Rewrites the file when it held expired cookies or had a looser mode.
    if (cookies.size() != static_cast<qsizetype>(list->size()) || QFile::permissions(filePath_) != kOwnerOnly)
        save();
}

void PersistentCookieJar::dropExpired()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> kept = allCookies();
    // setAllCookies() does not go through the saving overrides, so save() can call this without
    // calling itself again.
    if (kept.removeIf([&](const QNetworkCookie& c) { return expired(c, now); }) > 0)
        setAllCookies(kept);
}

// Writes the jar's whole content, not a change to it. A jar without a path returns at once and
// stays in memory.
void PersistentCookieJar::save()
{
    if (filePath_.isEmpty())
        return;
    dropExpired();
    boost::json::array list;
    for (const QNetworkCookie& c : allCookies())
        list.push_back(toJson(c));
    boost::json::object doc;
    doc["version"] = 1;
    doc["cookies"] = std::move(list);
    const std::string data = boost::json::serialize(doc);

    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failure on
    // the way leaves the previous cookies on disk.
    QSaveFile f(filePath_);
    if (!f.open(QIODevice::WriteOnly)) {
        log::debug(kTag, QStringLiteral("cookie file not saved: %1").arg(f.errorString()));
        return;
    }
    // Owner only before a byte is written: the file holds the session.
    f.setPermissions(kOwnerOnly);
    // A failed write is remembered by QSaveFile and makes commit() return false, so it is logged
    // there.
    f.write(data.data(), static_cast<qint64>(data.size()));
    if (!f.commit())
        log::debug(kTag, QStringLiteral("cookie file not saved: %1").arg(f.errorString()));
}

bool PersistentCookieJar::setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url)
{
    // Domains are compared without a final dot ("co.uk." is "co.uk", which
    // the toolkit then knows as a public suffix), and a one-label Domain that
    // names the host itself ("localhost") makes a host-only cookie.
    const QString host = withoutFinalDot(url.host().toLower());
    QList<QNetworkCookie> adjusted = cookieList;
    for (QNetworkCookie& c : adjusted) {
        // Parsed domains carry a leading dot, so `bare` is what gets compared. For host
        // "localhost", ".localhost" has the bare form "localhost" and is emptied, and the base
        // class then fills in the host; ".Example.com." becomes ".example.com".
        const QString domain = withoutFinalDot(c.domain().toLower());
        const QString bare = domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
        if (bare.isEmpty())
            continue; // "Domain=." stays as it is, and is refused
        if (!bare.contains(QLatin1Char('.')) && bare == host)
            c.setDomain(QString());
        else
            c.setDomain(domain);
    }
    // The base class stores each cookie through the virtual insertCookie(), which would save every
    // time. While this is set savedIf() does not write, so an answer with ten cookies costs one
    // write.
    batching_ = true;
    const bool changed = QNetworkCookieJar::setCookiesFromUrl(adjusted, url);
    batching_ = false;
    // Also saves when a cookie was only removed (an expiry in the past).
    save();
    return changed;
}

// Only narrows the toolkit's own check. The base class calls it for each cookie handed to
// setCookiesFromUrl(), after the domains were adjusted there.
bool PersistentCookieJar::validateCookie(const QNetworkCookie& cookie, const QUrl& url) const
{
    if (!QNetworkCookieJar::validateCookie(cookie, url))
        return false;
    const QString host = withoutFinalDot(url.host().toLower());
    const QString domain = withoutFinalDot(cookie.domain().toLower());
    if (host.isEmpty())
        return false;
    // Without a leading dot the cookie is host-only: it must be this host's.
    if (!domain.startsWith(QLatin1Char('.')))
        return domain == host;
    // A domain cookie: never for an address, and only for this host or a
    // parent of it (the toolkit also accepts children and address suffixes).
    if (!QHostAddress(host).isNull())
        return false;
    // Nor for a domain of one label ("corp", "local", "test"): the toolkit's
    // list of public suffixes has no rule for names it does not know, so a
    // top-level name would otherwise pass as a parent.
    const QString parent = domain.mid(1);
    // ".corp" is refused for having no inner dot, "..example.com" because its parent still starts
    // with one.
    if (parent.isEmpty() || !QHostAddress(parent).isNull() || !parent.contains(QLatin1Char('.')) ||
        parent.startsWith(QLatin1Char('.')) || parent.contains(QStringLiteral("..")))
        return false;
    // `domain` keeps its leading dot, so the match falls on a label boundary: ".example.com" fits
    // "app.example.com" but not "badexample.com". The host "example.com" itself is caught by the
    // first comparison.
    return host == parent || host.endsWith(domain);
}

bool PersistentCookieJar::savedIf(bool changed)
{
    // During a batch the write is left to setCookiesFromUrl(), which saves once at its end.
    if (changed && !batching_)
        save();
    return changed;
}

bool PersistentCookieJar::insertCookie(const QNetworkCookie& cookie)
{
    return savedIf(QNetworkCookieJar::insertCookie(cookie));
}

bool PersistentCookieJar::updateCookie(const QNetworkCookie& cookie)
{
    return savedIf(QNetworkCookieJar::updateCookie(cookie));
}

bool PersistentCookieJar::deleteCookie(const QNetworkCookie& cookie)
{
    return savedIf(QNetworkCookieJar::deleteCookie(cookie));
}

void PersistentCookieJar::clear()
{
    setAllCookies({});
    // Writes an empty list over the old one, or the cookies would be back at the next load.
    save();
}

// The order is the order of preference. The paths are wrapped in functions so that each is looked
// up only when its turn comes, on the worker thread.
QList<CookieFolderCandidate> defaultCookieFolderCandidates()
{
    return {
        {QStringLiteral("documents"), [] { return paths::documents(); }},
        {QStringLiteral("support"), [] { return paths::support(); }},
        {QStringLiteral("temporary"), [] { return paths::temporary(); }},
    };
}

namespace {

// What a look-up left behind; shared with its worker thread, which may
// outlive the wait when the look-up hangs.
struct LookupState {
    std::mutex mutex;
    // Unset together with an empty error is read as a time-out. The mutex guards both fields,
    // since the worker may still write while the waiting side reads.
    std::optional<QString> folder;
    QString error;
};

// Runs the look-up on its own thread and waits at most `limit` for it.
QCoro::Task<std::optional<QString>> lookUpWithin(std::function<QString()> lookup, std::chrono::milliseconds limit,
                                                 QString* failure)
{
    auto state = std::make_shared<LookupState>();
    // Copies share one state, so the worker and the timer finish the same future. Whichever comes
    // first ends the wait, and the second report has no effect.
    QFutureInterface<void> done;
    done.reportStarted();
    // Detached because joining would wait for a look-up that hangs. The thread owns its share of
    // the state and its own look-up, and it catches everything, since an exception leaving a
    // thread function ends the process.
    std::thread([state, done, lookup = std::move(lookup)]() mutable {
        try {
            // Runs before the lock is taken, so a hanging look-up does not hold the mutex the
            // waiting side needs.
            QString folder = lookup();
            std::lock_guard lock(state->mutex);
            state->folder = std::move(folder);
        } catch (const std::exception& e) {
            std::lock_guard lock(state->mutex);
            state->error = QString::fromUtf8(e.what());
        } catch (...) {
            std::lock_guard lock(state->mutex);
            state->error = QStringLiteral("look-up failed");
        }
        // Reported only after the result is stored, so a waiter woken by it finds the folder or
        // the error.
        done.reportFinished();
    }).detach();

    QTimer timer;
    timer.setSingleShot(true);
    // Fires from the event loop of the waiting thread, which therefore has to be running during
    // the wait.
    QObject::connect(&timer, &QTimer::timeout, [done]() mutable { done.reportFinished(); });
    timer.start(limit);
    auto watched = qCoro(done.future());
    QCoro::Task<> finished = watched.waitForFinished();
    co_await finished;
    timer.stop();

    // Decides by what was stored and not by who ended the wait, so a folder that arrives just as
    // the limit runs out is still used.
    std::lock_guard lock(state->mutex);
    if (state->folder)
        co_return state->folder;
    *failure = state->error.isEmpty()
                   ? QStringLiteral("folder look-up timed out after %1 ms").arg(limit.count())
                   : state->error;
    co_return std::nullopt;
}

} // namespace

// Never yields null. The candidates are taken by value because the coroutine reads them after it
// has been suspended. The limit holds for each look-up: three that hang at 2000 ms each take about
// 6000 ms in all.
QCoro::Task<std::shared_ptr<PersistentCookieJar>> openCookieJar(QList<CookieFolderCandidate> candidates,
                                                               std::chrono::milliseconds limit)
{
    for (const auto& candidate : candidates) {
        QString failure;
        const std::optional<QString> base = co_await lookUpWithin(candidate.lookup, limit, &failure);
        // Without a value, lookUpWithin() has already filled in `failure`; the branches below fill
        // it for an empty path and for a folder that does not open.
        if (base) {
            if (base->isEmpty())
                failure = QStringLiteral("%1 folder not available").arg(candidate.name);
            else if (auto jar = PersistentCookieJar::open(*base + QStringLiteral("/.cookies"), &failure))
                co_return std::shared_ptr<PersistentCookieJar>(std::move(jar));
        }
        log::debug(kTag, QStringLiteral("cookie dir candidate failed (%1) — trying next").arg(failure));
    }
    log::debug(kTag, QStringLiteral("ALL persistent cookie dirs failed — session will NOT survive relaunch"));
    // No file path, so save() does nothing and the cookies last as long as this object.
    co_return std::make_shared<PersistentCookieJar>();
}

} // namespace qm
