/*
 * Turns an id into text that stays a single segment of a request path.
 */
#include "core/api_path.h"

#include <QUrl>

namespace qm {

QString encodePathSegment(const QString& value)
{
    // toPercentEncoding keeps dots, so these two are replaced here: ".." gives "%2E%2E".
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace qm
