/*
 * Does the calendar's date arithmetic and puts demos into local days. periodLabel(), stepAnchor()
 * and monthGridStart() build on the Monday-based week or on month numbers, and any view value
 * other than month or agenda is treated as a week. groupByDay() joins demoDay() and ymd() to make
 * the keys that DayGroups::find() looks up.
 */
#include "features/calendar/state/calendar_dates.h"

#include "core/models/spanish_dates.h"

namespace qm::calendar {

const QString viewWeek = QStringLiteral("week");
const QString viewMonth = QStringLiteral("month");
const QString viewAgenda = QStringLiteral("agenda");

QString ymd(const QDate& day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString weekdayDayMonth(const QDate& day)
{
    return spanishWeekdayAbbreviation(day.dayOfWeek()) + QLatin1Char(' ') + shortDayMonth(day);
}

QString shortDayMonth(const QDate& day)
{
    return QString::number(day.day()) + QLatin1Char(' ') + spanishMonthAbbreviation(day.month());
}

QString monthYear(const QDate& day)
{
    return spanishMonthName(day.month()) + QLatin1Char(' ') + QString::number(day.year());
}

QDate startOfWeek(const QDate& day)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Sunday 9 Feb 2025 goes back six days
    // to 3 Feb and a Monday stays put.
    return day.addDays(-(day.dayOfWeek() - 1));
}

QDate monthGridStart(const QDate& anchor)
{
    // For February 2025 the 1st is a Saturday, so the grid starts on 27 January.
    return startOfWeek(QDate(anchor.year(), anchor.month(), 1));
}

QString periodLabel(const QString& view, const QDate& anchor)
{
    if (view == viewMonth)
        return monthYear(anchor);
    const QDate start = startOfWeek(anchor);
    // The last day is included, hence one less than the 28 and 7 days of stepAnchor().
    const int span = view == viewAgenda ? 27 : 6;
    return shortDayMonth(start) + QStringLiteral(" – ") + shortDayMonth(start.addDays(span));
}

QDate stepAnchor(const QString& view, const QDate& anchor, int delta)
{
    if (view == viewMonth) {
        // Month numbers past December or before January roll into the next
        // or previous year.
        const int months = anchor.year() * 12 + (anchor.month() - 1) + delta;
        // January 2025 with delta -1 gives 24299 months, so year 2024 and month 12. Division
        // truncates towards zero, so negative counts are shifted by 11 to round down. Landing on
        // the 1st avoids dates such as 31 February.
        const int year = months >= 0 ? months / 12 : (months - 11) / 12;
        return QDate(year, months - year * 12 + 1, 1);
    }
    return anchor.addDays(qint64(delta) * (view == viewAgenda ? 28 : 7));
}

std::optional<QDate> demoDay(const Demo& demo)
{
    if (!demo.startAt || !demo.startAt->isValid())
        return std::nullopt;
    // Local time decides the day: a start at 23:30 UTC on 3 Feb belongs to 4 Feb in a zone one
    // hour ahead.
    return demo.startAt->toLocalTime().date();
}

const QList<qsizetype>* DayGroups::find(const QString& key) const
{
    const auto it = index.find(key);
    // The pointer leads into groups and holds only while that list is unchanged.
    return it == index.end() ? nullptr : &groups[*it].second;
}

DayGroups groupByDay(const QList<Demo>& demos)
{
    DayGroups out;
    for (qsizetype i = 0; i < demos.size(); ++i) {
        const auto day = demoDay(demos[i]);
        if (!day)
            continue;
        const QString key = ymd(*day);
        auto it = out.index.find(key);
        if (it == out.index.end()) {
            // The size before the append is the place the new group will take, so these two steps
            // must stay in this order. Demos on 4, 3 and 4 Feb give the 4th with indexes 0 and 2,
            // then the 3rd with 1.
            it = out.index.insert(key, out.groups.size());
            out.groups.append({key, {}});
        }
        out.groups[*it].second.append(i);
    }
    return out;
}

QDate dayOfKey(const QString& key)
{
    return QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
}

} // namespace qm::calendar
