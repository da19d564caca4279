#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace qm {

// The program's own address scheme.
inline constexpr auto kTelmisScheme = "telmis";

// Whether a text taken from a link may be used as a record id: 1 to 128
// letters, digits, "_" or "-" (what the server's ids are made of).
bool isLinkId(const QString& id);

// A link as text, read strictly: none when it is no absolute address, its
// scheme is not telmis, http or https, it has no host, or a "%" escape in
// its path or query is broken.
std::optional<QUrl> parseLink(const QString& text);

// The location for a telmis address, by its host: "boards" gives "/boards",
// or "/boards/<first segment>" with "?column=<value>" when the query names a
// non-empty column; "cards" gives "/cards/<first segment>", or none without
// one; any other host gives "/boards". A segment or column that is no valid
// id is dropped (a board link then gives none, a column is left out).
std::optional<QString> pathForTelmisUri(const QUrl& uri);

// The location a link opens, or none to ignore it: a telmis "cards" link,
// any accepted address whose path is /cards/<id> (its query dropped), or a
// telmis "boards" link with a board id (and its column).
std::optional<QString> extractPath(const QUrl& uri);

} // namespace qm
