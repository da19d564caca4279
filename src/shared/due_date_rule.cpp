/*
 * Reduces due moments to local calendar days and compares only the days, so the hour plays no
 * part.
 */
#include "shared/due_date_rule.h"

namespace qm {

QDate dueToday(const std::optional<QDateTime>& boardToday, const QDateTime& now)
{
    if (boardToday && boardToday->isValid())
        return boardToday->toLocalTime().date();
    return now.toLocalTime().date();
}

DueState dueStateFor(const QDateTime& due, const QDate& today)
{
    if (!due.isValid() || !today.isValid())
        return DueState::plain;
    const QDate day = due.toLocalTime().date();
    if (day < today)
        return DueState::overdue;
    // With today the 10th the limit is the 13th: the 10th to the 12th are soon, the 13th is plain.
    return day < today.addDays(3) ? DueState::soon : DueState::plain;
}

} // namespace qm
