/*
 * Looks up request headers and cookies, builds responses and picks the route for a request. Router
 * keeps routes in the order they were added and returns the first that fits, so a literal path
 * must be added before a pattern that would also match it. Access is only stored here, not
 * checked.
 */
#include "http.h"

#include <QUrl>

namespace qm::demo {

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpRequest::cookie(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& part : value.split(';')) {
            const QByteArray item = part.trimmed();
            const qsizetype eq = item.indexOf('=');
            // Splits at the first equals sign only, so a value may contain more of them; an item
            // without a name is skipped.
            if (eq > 0 && item.left(eq) == name)
                return QString::fromLatin1(item.mid(eq + 1));
        }
    }
    return {};
}

HttpResponse HttpResponse::json(int status, const json::value& body)
{
    HttpResponse r;
    r.status = status;
    r.body = toBytes(body);
    return r;
}

HttpResponse HttpResponse::noContent()
{
    HttpResponse r;
    r.status = 204;
    r.contentType.clear();
    return r;
}

void Router::add(const QString& method, const QString& pattern, Access access, Handler handler)
{
    routes_.push_back(Route{method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), access, std::move(handler)});
}

namespace {

// For the pattern ":id.json" the name is "id" and the suffix ".json", so "b1.json" captures "b1"
// while a bare ".json" is refused. Decoding comes after the path was split, so an encoded slash
// stays inside its value.
bool matchSegment(const QString& pattern, const QString& encoded, QMap<QString, QString>& params)
{
    if (!pattern.startsWith(QLatin1Char(':')))
        return pattern == encoded;
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString name = pattern.mid(1, dot < 0 ? -1 : dot - 1);
    const QString suffix = dot < 0 ? QString() : pattern.mid(dot);
    if (!encoded.endsWith(suffix) || encoded.size() == suffix.size())
        return false;
    const QString value = QUrl::fromPercentEncoding(encoded.left(encoded.size() - suffix.size()).toUtf8());
    if (value.isEmpty())
        return false;
    params.insert(name, value);
    return true;
}

} // namespace

Router::Match Router::match(const QString& method, const QString& encodedPath) const
{
    const QStringList segments = encodedPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const Route& route : routes_) {
        if (route.method != method || route.pattern.size() != segments.size())
            continue;
        // Fresh for each route, as a failed attempt may already have captured parameters.
        Match m;
        bool ok = true;
        for (qsizetype i = 0; ok && i < segments.size(); ++i)
            ok = matchSegment(route.pattern[i], segments[i], m.params);
        if (ok) {
            // Points into routes_, so a later add() can invalidate it.
            m.route = &route;
            return m;
        }
    }
    return {};
}

} // namespace qm::demo
