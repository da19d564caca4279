#pragma once

// The addresses that may be handed to the desktop from text written by
// others (descriptions, comments, mail): web addresses with a host, mail and
// telephone. A link must never start a program or open a file. Shared by the
// URL launcher plugin and the application's link handling.

#include <QString>
#include <QUrl>

namespace qm::engine {

// A web address: http or https with a host.
inline bool isWebUrl(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

inline bool isLaunchableUrl(const QUrl& url)
{
    if (isWebUrl(url))
        return true;
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

} // namespace qm::engine
