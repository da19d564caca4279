#pragma once

#include <QString>

#include <cstddef>

namespace qm {

// Encodes one value as exactly one path segment: every byte outside the
// unreserved set is percent-encoded ("/" and "?" included), and the dot
// segments "." and ".." are encoded too, so an id can never climb or split
// the path it is put into.
QString encodePathSegment(const QString& value);

namespace detail {
template <std::size_t N>
void appendPathPart(QString& out, const char (&literal)[N])
{
    out += QLatin1StringView(literal, static_cast<qsizetype>(N - 1));
}
inline void appendPathPart(QString& out, const QString& id) { out += encodePathSegment(id); }
} // namespace detail

// Builds a request path from fixed text and ids: string literals are the
// path's own text and go in unchanged, every QString is an id and goes in as
// one encoded segment.
//   apiPath("/columns/", columnId, "/cards/", cardId, "/move")
//   apiPath("/boards/", boardId, ".json")
template <typename... Parts>
QString apiPath(const Parts&... parts)
{
    QString out;
    (detail::appendPathPart(out, parts), ...);
    return out;
}

} // namespace qm
