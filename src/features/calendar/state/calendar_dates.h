#pragma once

// The calendar's dates: the Spanish day and month forms, the week that holds
// a day (Monday to Sunday), the month grid's first day, the period label and
// the step from one period to the next. Every step counts calendar days
// (QDate), never hours, so a change of daylight-saving time cannot move a day.

#include "core/models/demo.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qm::calendar {

// The three views of the calendar page, as the server names them.
extern const QString viewWeek;
extern const QString viewMonth;
extern const QString viewAgenda;

// "2025-02-03": the day key and the "date" request parameter.
QString ymd(const QDate& day);
// "lun 3 feb".
QString weekdayDayMonth(const QDate& day);
// "3 feb".
QString shortDayMonth(const QDate& day);
// "febrero 2025".
QString monthYear(const QDate& day);

// The Monday on or before the day.
QDate startOfWeek(const QDate& day);
// The Monday on or before the 1st of the day's month: the month grid's first cell.
QDate monthGridStart(const QDate& anchor);
inline constexpr int monthGridDays = 42;

// The header's text for the view and anchor: "febrero 2025" for the month,
// "3 feb – 2 mar" (28 days from the week's Monday) for the agenda, "3 feb –
// 9 feb" for the week (any other view).
QString periodLabel(const QString& view, const QDate& anchor);
// The anchor one period on (delta +1) or back (-1): the 1st of the next or
// previous month for the month view (rolling over the year), 28 days for the
// agenda, 7 days for the week; week and agenda keep the anchor's weekday.
QDate stepAnchor(const QString& view, const QDate& anchor, int delta);

// The local day of a demo's start; none when it has no start.
std::optional<QDate> demoDay(const Demo& demo);

// Demos by local day: the keys ("yyyy-MM-dd") in first-seen order, each with
// the indexes of its demos in answer order. Demos without a start are left out.
struct DayGroups {
    QList<std::pair<QString, QList<qsizetype>>> groups;
    QHash<QString, qsizetype> index;  // key -> place in groups

    // The demos of a day, or none when it has none.
    const QList<qsizetype>* find(const QString& key) const;
};
DayGroups groupByDay(const QList<Demo>& demos);

// A "yyyy-MM-dd" key read back as a day (invalid when it does not read).
QDate dayOfKey(const QString& key);

} // namespace qm::calendar
