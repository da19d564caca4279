/*
 * Turns a location text into the chain of routes that show it. parseLocation cuts the text into
 * decoded segments and query items, Matcher walks the route tree depth first over those segments,
 * and matchLocation tries the top-level routes before the shell's branches. stateForChainEntry
 * then narrows the result to one page. The chain holds pointers into the route vectors of the
 * RouteConfig, so the configuration must outlive a match and its vectors must not change
 * meanwhile.
 */
#include "framework/routing/route.h"

#include "framework/routing/percent.h"

namespace qm::routing {

std::optional<QString> RouterState::query(const QString& key) const
{
    // Searches from the back, so for "?a=1&a=2" the key "a" gives "2".
    for (auto it = queryItems.crbegin(); it != queryItems.crend(); ++it)
        if (it->first == key)
            return it->second;
    return std::nullopt;
}

QStringList RouterState::queryAll(const QString& key) const
{
    QStringList out;
    for (const auto& [k, v] : queryItems)
        if (k == key)
            out << v;
    return out;
}

namespace {

// Both forms are needed: "a%2Fb" is one segment that compares as "a/b", but only its raw form can
// go back into a path without becoming two segments.
struct Segment {
    QString raw;      // as written in the location
    QString decoded;
};

struct Parsed {
    QString path;
    std::vector<Segment> segments;
    QList<QPair<QString, QString>> query;
    QString error;
};

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// Splits a location into its path segments and query items. A location with a
// scheme ("telmis://boards/12") is read as an address: its path is matched,
// which leaves the redirect free to turn it into a real location first.
Parsed parseLocation(const QString& location, QUrl* uri)
{
    Parsed p;
    QString rest = location;
    // The fragment is cut first, so a "?" behind "#" starts no query.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest.truncate(hash);
    QString query;
    const qsizetype q = rest.indexOf(u'?');
    if (q >= 0) {
        query = rest.mid(q + 1);
        rest.truncate(q);
    }
    *uri = QUrl(location);
    if (!rest.startsWith(u'/'))
        rest = uri->isValid() ? uri->path(QUrl::FullyEncoded) : QString();
    p.path = withoutTrailingSlash(rest);

    // Splits before decoding, so an escaped "/" stays inside its segment. p.path is already set
    // when an error returns early; Router::go needs it to find the branch of a failed location.
    for (const QString& raw : p.path.split(u'/', Qt::SkipEmptyParts)) {
        auto decoded = percentDecode(raw);
        if (!decoded) {
            p.error = QStringLiteral("malformed location: ") + location;
            return p;
        }
        p.segments.push_back({raw, *decoded});
    }
    for (const QString& item : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq == 0)
            continue;  // no key
        auto key = percentDecode(eq < 0 ? QStringView(item) : QStringView(item).left(eq), true);
        // "k" alone gives an empty value, and "k=a=b" gives "a=b", as only the first "="
        // separates.
        auto value = eq < 0 ? std::optional<QString>(QString()) : percentDecode(QStringView(item).mid(eq + 1), true);
        if (!key || !value) {
            p.error = QStringLiteral("malformed location: ") + location;
            return p;
        }
        p.query.append({*key, *value});
    }
    return p;
}

// An empty child leaves a slash at the end ("/boards" gives "/boards/"), which matchRoutes trims
// off.
QString joinPath(const QString& parent, const QString& child)
{
    if (child.startsWith(u'/'))
        return child;
    if (parent.isEmpty() || parent == u"/")
        return u'/' + child;
    return parent + u'/' + child;
}

// The search state for one location. When matchRoutes fails, chain and params are as they were
// before the call, so one Matcher can try several route lists in turn.
struct Matcher {
    const std::vector<Segment>& segments;
    std::vector<MatchedRoute> chain;
    QHash<QString, QString> params;

    // Tries the routes in declared order and the first full match wins, so a literal route must
    // stand before a ":name" sibling that would also accept it. For "/boards/12", the route
    // "/boards" takes one of two segments, then its child ":id" is tried at position 1 and
    // completes the match.
    bool matchRoutes(const std::vector<Route>& routes, size_t pos, const QString& parentLocation, const QString& parentPattern)
    {
        for (const Route& route : routes) {
            const QStringList pattern = route.path.split(u'/', Qt::SkipEmptyParts);
            // Also keeps the segment index below in range.
            if (pos + size_t(pattern.size()) > segments.size())
                continue;
            QHash<QString, QString> found;
            QStringList raws;
            bool ok = true;
            for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
                const Segment& seg = segments[pos + size_t(i)];
                if (pattern[i].startsWith(u':'))
                    found.insert(pattern[i].mid(1), seg.decoded);
                else
                    ok = pattern[i] == seg.decoded;
                raws << seg.raw;
            }
            if (!ok)
                continue;
            const size_t next = pos + size_t(pattern.size());
            const QString location = pattern.isEmpty() ? joinPath(parentLocation, QString()) : joinPath(parentLocation, raws.join(u'/'));
            const QString fullPath = joinPath(parentPattern, pattern.join(u'/'));
            // A child's parameter replaces a parent's of the same name, so going back needs the
            // whole earlier set, not just a removal of the new names.
            const auto savedParams = params;
            params.insert(found);
            chain.push_back({&route, withoutTrailingSlash(location), withoutTrailingSlash(fullPath)});
            // Copies: the children push onto `chain`, which may move its entries.
            const QString here = chain.back().matchedLocation;
            const QString herePattern = chain.back().fullPath;
            if (next == segments.size() || matchRoutes(route.routes, next, here, herePattern))
                return true;
            chain.pop_back();
            params = savedParams;
        }
        return false;
    }
};

} // namespace

RouteMatch matchLocation(const RouteConfig& config, const QString& location)
{
    RouteMatch m;
    Parsed parsed = parseLocation(location, &m.state.uri);
    m.state.location = location;
    m.state.path = parsed.path;
    m.state.queryItems = parsed.query;
    if (!parsed.error.isEmpty()) {
        m.state.error = parsed.error;
        return m;
    }

    Matcher matcher{parsed.segments, {}, {}};
    bool found = matcher.matchRoutes(config.routes, 0, QString(), QString());
    // m.state.branch is set only here, so a route outside the shell leaves it empty, which is how
    // Router tells the two apart.
    if (!found && config.shell) {
        for (size_t b = 0; b < config.shell->branches.size() && !found; ++b) {
            found = matcher.matchRoutes(config.shell->branches[b].routes, 0, QString(), QString());
            if (found)
                m.state.branch = int(b);
        }
    }
    if (!found) {
        m.state.error = QStringLiteral("no route for location: ") + location;
        return m;
    }
    m.chain = std::move(matcher.chain);
    m.state.pathParams = matcher.params;
    // A successful search has pushed at least one entry, so back() is valid.
    m.state.matchedLocation = m.chain.back().matchedLocation;
    m.state.fullPath = m.chain.back().fullPath;
    return m;
}

// index must be below the chain's size. pathParams and branch stay those of the whole match, so a
// parent page also sees its children's parameters.
RouterState stateForChainEntry(const RouteMatch& match, size_t index)
{
    RouterState s = match.state;
    s.matchedLocation = match.chain[index].matchedLocation;
    s.fullPath = match.chain[index].fullPath;
    if (index + 1 != match.chain.size()) {
        // A parent page stands for its own part of the path: popping back to
        // it shows that location.
        s.location = s.matchedLocation;
        s.path = s.matchedLocation;
        s.uri = QUrl(s.matchedLocation);
        s.queryItems.clear();
        s.extra = QVariant();
    }
    return s;
}

} // namespace qm::routing
