#include "features/boards/state/month_keys.h"

#include "core/models/spanish_dates.h"

#include <QTimeZone>

#include <algorithm>

namespace qm {

namespace {

constexpr qint64 kServerOffsetSeconds = -5 * 3600;

QString padded(int value, int width)
{
    // Negative years (never sent by the server) keep their sign before the digits.
    const QString digits = QString::number(std::abs(value)).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString monthKey(int year, int month)
{
    return padded(year, 4) + QLatin1Char('-') + padded(month, 2);
}

} // namespace

QString bogotaMonth(const QDateTime& instant)
{
    const QDate day = instant.toUTC().addSecs(kServerOffsetSeconds).date();
    return monthKey(day.year(), day.month());
}

QList<QString> recentMonths(const QDateTime& date)
{
    const QDate own = date.date();
    QList<QString> keys;
    keys.reserve(13);
    for (int i = 0; i <= 12; ++i) {
        // Months counted from year 0 so that going below January wraps into
        // the years before.
        const int index = own.year() * 12 + (own.month() - 1) - i;
        const int year = index >= 0 ? index / 12 : (index - 11) / 12;
        const int month = index - year * 12 + 1;
        const QDateTime mid(QDate(year, month, 15), QTime(12, 0), Qt::UTC);
        keys.append(bogotaMonth(mid));
    }
    return keys;
}

QString monthLabelEs(const QString& key)
{
    const QStringList pieces = key.split(QLatin1Char('-'));
    int month = 1;
    if (pieces.size() > 1) {
        bool ok = false;
        const int read = pieces.at(1).toInt(&ok);
        if (ok)
            month = read;
    }
    month = std::clamp(month, 1, 12);
    return spanishMonthName(month) + QLatin1Char(' ') + pieces.at(0);
}

QString formatDate(const QDate& date)
{
    return padded(date.year(), 4) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-')
           + padded(date.day(), 2);
}

} // namespace qm
