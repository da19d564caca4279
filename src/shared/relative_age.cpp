/*
 * Divides the age down unit by unit, dropping remainders, and returns the first unit that fits.
 */
#include "shared/relative_age.h"

namespace qm {

std::optional<QString> shortRelativeAge(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("just now");
    // 7199 seconds become 119 minutes and then 1 hour, giving "1h".
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QLatin1Char('h');
    const qint64 days = hours / 24;
    if (days < 7)
        return QString::number(days) + QLatin1Char('d');
    return std::nullopt;
}

} // namespace qm
