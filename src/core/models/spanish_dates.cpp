#include "core/models/spanish_dates.h"

#include <QLocale>

namespace qm {

QString spanishMonthAbbreviation(int month)
{
    static const char* const names[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                        "jul", "ago", "sep", "oct", "nov", "dic"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString spanishMonthName(int month)
{
    static const char* const names[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                        "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString spanishWeekdayAbbreviation(int weekday)
{
    static const char* const names[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
    return weekday >= 1 && weekday <= 7 ? QString::fromUtf8(names[weekday - 1]) : QString();
}

namespace {

// The pattern with every month of three letters or more written out as a
// quoted Spanish word; quoted text stays as it is.
QString withSpanishMonths(const QString& pattern, int month)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern[i];
        if (ch == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close + 1;
            out += pattern.mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch)
            ++run;
        if (ch == u'M' && run >= 3)
            out += u'\'' + (run == 3 ? spanishMonthAbbreviation(month) : spanishMonthName(month)) + u'\'';
        else
            out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

} // namespace

QString spanishDate(const QDate& date, const QString& pattern)
{
    return date.isValid() ? QLocale::c().toString(date, withSpanishMonths(pattern, date.month())) : QString();
}

QString spanishDate(const QDateTime& moment, const QString& pattern)
{
    return moment.isValid() ? QLocale::c().toString(moment, withSpanishMonths(pattern, moment.date().month())) : QString();
}

} // namespace qm
