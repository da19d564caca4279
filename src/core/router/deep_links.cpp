/*
 * Turns links from outside into locations for the router. Text goes through parseLink, which
 * accepts or refuses the address as a whole; pathForTelmisUri and extractPath then map the
 * resulting QUrl to a location. Both take ids only through isLinkId, and most refusals leave a
 * debug log line with the reason.
 */
#include "core/router/deep_links.h"

#include "framework/log/log.h"
#include "framework/routing/percent.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm {

namespace {

void ignored(const QString& why, const QUrl& uri)
{
    // toDisplayString leaves out a password held in the address, so it does not reach the log.
    log::debug(QStringLiteral("deeplink"), QStringLiteral("ignored ") + uri.toDisplayString() + QStringLiteral(": ") + why);
}

// The decoded path segments (empty ones dropped); none on a broken escape.
std::optional<QStringList> segmentsOf(const QUrl& uri)
{
    QStringList out;
    // The path is split while still encoded and decoded piece by piece, so an escaped slash cannot
    // create a segment: "/cards/a%2Fb" gives "cards" and "a/b", and isLinkId then refuses the
    // second.
    for (const QString& raw : uri.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts)) {
        const std::optional<QString> decoded = routing::percentDecode(raw);
        if (!decoded)
            return std::nullopt;
        out << *decoded;
    }
    return out;
}

// The value of one query key, decoded; none when absent or broken.
std::optional<QString> queryValue(const QUrl& uri, const QString& key)
{
    // A later duplicate overwrites an earlier one: "column=a&column=b" gives "b", and a broken
    // last value gives none.
    std::optional<QString> found;
    for (const QString& item : uri.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        const std::optional<QString> k = routing::percentDecode(eq < 0 ? item : item.left(eq), true);
        if (!k || *k != key)
            continue;
        // A key without "=" counts as present with an empty value, which boardLocation treats like
        // no column.
        found = eq < 0 ? std::optional<QString>(QString()) : routing::percentDecode(item.mid(eq + 1), true);
    }
    return found;
}

bool isTelmis(const QUrl& uri)
{
    return uri.scheme().compare(QLatin1String(kTelmisScheme), Qt::CaseInsensitive) == 0;
}

// Expects a board id that has already passed isLinkId. Ids hold no character with a meaning in an
// address, so both go into the location without escaping.
QString boardLocation(const QString& boardId, const QUrl& uri)
{
    QString out = QStringLiteral("/boards/") + boardId;
    const std::optional<QString> column = queryValue(uri, QStringLiteral("column"));
    if (column && !column->isEmpty()) {
        if (isLinkId(*column))
            out += QStringLiteral("?column=") + *column;
        else
            ignored(QStringLiteral("column is no id"), uri);
    }
    return out;
}

} // namespace

bool isLinkId(const QString& id)
{
    // \A and \z: "$" would also match before a final newline ("abc\n").
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9_-]{1,128}\\z"));
    // The pattern is anchored at both ends, so an empty text, a slash or a 129th character makes
    // the whole id fail.
    return pattern.match(id).hasMatch();
}

std::optional<QUrl> parseLink(const QString& text)
{
    const QUrl uri(text.trimmed(), QUrl::StrictMode);
    const QString scheme = uri.scheme().toLower();
    if (!uri.isValid() || uri.isRelative()) {
        ignored(QStringLiteral("not an address"), uri);
        return std::nullopt;
    }
    if (scheme != QLatin1String(kTelmisScheme) && scheme != u"https" && scheme != u"http") {
        ignored(QStringLiteral("scheme not accepted"), uri);
        return std::nullopt;
    }
    if (uri.host().isEmpty()) {
        ignored(QStringLiteral("no host"), uri);
        return std::nullopt;
    }
    // Path and query are decoded here only to find broken escapes; the results are thrown away and
    // the QUrl is returned still holding the original encoding.
    if (!segmentsOf(uri) || (uri.hasQuery() && !routing::percentDecode(uri.query(QUrl::FullyEncoded), true))) {
        ignored(QStringLiteral("broken escape"), uri);
        return std::nullopt;
    }
    return uri;
}

std::optional<QString> pathForTelmisUri(const QUrl& uri)
{
    // Checked again because a QUrl that never went through parseLink can be passed in.
    const std::optional<QStringList> segments = segmentsOf(uri);
    if (!segments) {
        ignored(QStringLiteral("broken escape"), uri);
        return std::nullopt;
    }
    const QString host = uri.host().toLower();
    if (host == u"boards") {
        if (segments->isEmpty())
            return QStringLiteral("/boards");
        if (!isLinkId(segments->first())) {
            ignored(QStringLiteral("board is no id"), uri);
            return std::nullopt;
        }
        return boardLocation(segments->first(), uri);
    }
    if (host == u"cards") {
        if (segments->isEmpty())
            return std::nullopt;
        if (!isLinkId(segments->first())) {
            ignored(QStringLiteral("card is no id"), uri);
            return std::nullopt;
        }
        return QStringLiteral("/cards/") + segments->first();
    }
    return QStringLiteral("/boards");
}

// Stricter than pathForTelmisUri: an address that matches no page gives none instead of the board
// list, and so does a "boards" link without an id.
std::optional<QString> extractPath(const QUrl& uri)
{
    const std::optional<QStringList> segments = segmentsOf(uri);
    if (!segments) {
        ignored(QStringLiteral("broken escape"), uri);
        return std::nullopt;
    }
    const bool telmis = isTelmis(uri);
    const QString host = uri.host().toLower();
    auto card = [&uri](const QString& id) -> std::optional<QString> {
        if (!isLinkId(id)) {
            ignored(QStringLiteral("card is no id"), uri);
            return std::nullopt;
        }
        return QStringLiteral("/cards/") + id;
    };
    if (telmis && host == u"cards" && !segments->isEmpty())
        return card(segments->first());
    // A card's page address (telmis or the server's web address): exactly
    // /cards/<id>, so no deeper or broken page is opened.
    if (uri.path().startsWith(QStringLiteral("/cards/"))) {
        // "/cards/abc/edit" has three segments and is refused, while "/cards/abc/" still has two
        // because empty ones are dropped.
        if (segments->size() != 2) {
            ignored(QStringLiteral("not a card's page"), uri);
            return std::nullopt;
        }
        return card(segments->at(1));
    }
    if (telmis && host == u"boards" && !segments->isEmpty()) {
        if (!isLinkId(segments->first())) {
            ignored(QStringLiteral("board is no id"), uri);
            return std::nullopt;
        }
        return boardLocation(segments->first(), uri);
    }
    ignored(QStringLiteral("no page for it"), uri);
    return std::nullopt;
}

} // namespace qm
