#pragma once

// A booked sales demo (a meeting with a lead).

#include "core/models/basic_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

struct Demo {
    QString id = {};                            // text form of "id"
    std::optional<QString> title = {};
    std::optional<QDateTime> startAt = {};      // lenient, in local time
    std::optional<QString> startLabel = {};     // the start as the server words it
    std::optional<qint64> durationMinutes;
    QString status = QStringLiteral("scheduled");
    std::optional<QString> source = {};
    std::optional<QString> meetLink = {};       // the video-call address
    std::optional<QString> htmlLink = {};       // the event in the outside calendar
    std::optional<User> host = {};              // read without failing; none when not a map
    std::optional<QString> boardId = {};        // text form, none when missing
    std::optional<QString> cardId = {};         // text form, none when missing
    std::optional<QString> cardTitle = {};
    std::optional<QString> cardColumn = {};
    QList<Label> cardLabels = {};               // map items with a non-null "name", read without failing
    bool canCancel = false;

    static Demo fromJson(const boost::json::object& map);
    bool isCancelled() const { return status == QLatin1String("cancelled"); }

    // The lenient person and label readings of a demo (never fail).
    static User personFromJson(const boost::json::object& map);
    static Label labelFromJson(const boost::json::object& map);
};

} // namespace qm
