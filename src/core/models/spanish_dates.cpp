#include "core/models/spanish_dates.h"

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

} // namespace qm
