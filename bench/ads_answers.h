#pragma once

// Parts of the ads pages' answers that the ads benchmarks share.

#include <QDate>

#include <boost/json.hpp>

// 90 days of Meta daily insights from 1 October 2026, six metrics a day.
inline boost::json::array adsNinetyDays()
{
    boost::json::array days;
    const QDate start(2026, 10, 1);
    for (int i = 0; i < 90; ++i)
        days.push_back({{"date", start.addDays(i).toString(Qt::ISODate).toStdString()},
                        {"currency", "USD"},
                        {"impressions", 1000 + i * 7},
                        {"clicks", 20 + i % 13},
                        {"ctr", 2.1 + (i % 5) * 0.1},
                        {"spend", 30.5 + i},
                        {"cpc", 1.2},
                        {"cpm", 14.3},
                        {"reach", 800 + i}});
    return days;
}
