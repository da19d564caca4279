#pragma once

// Month keys ("YYYY-MM") as the workspace server counts months: at the fixed
// offset UTC−5, without daylight saving.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qm {

// The key of the month in which `instant` falls at UTC−5.
QString bogotaMonth(const QDateTime& instant);

// 13 keys, newest first: the month of `date` as its own calendar fields (no
// zone conversion) and the twelve before it.
QList<QString> recentMonths(const QDateTime& date);

// "marzo 2025" for "2025-03"; an unreadable month reads as 1, a month out of
// 1..12 is clamped into it; the year is the key's first piece as written.
QString monthLabelEs(const QString& key);

// The date as YYYY-MM-DD.
QString formatDate(const QDate& date);

} // namespace qm
