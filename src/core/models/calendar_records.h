#pragma once

// The calendar page (demos by board or host), the state of its link to an
// outside calendar, and the defaults of a card's demo booking form.

#include "core/models/basic_records.h"
#include "core/models/demo.h"
#include "core/models/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

struct BoardRef {
    QString id = {};                       // text form of "id"
    QString name = {};

    static BoardRef fromJson(const boost::json::object& map);
};

// The data of one calendar page.
struct CalendarPayload {
    QString colorBy = QStringLiteral("board");  // what the colours stand for
    TextPairs colors = {};                 // colour by board or host id, in order
    QList<User> hosts = {};
    QList<BoardRef> boards = {};
    QList<Demo> demos = {};

    static CalendarPayload fromJson(const boost::json::object& map);
};

struct CalendarConnectionState {
    bool configured = false;               // the server has the calendar integration set up
    bool connected = false;
    std::optional<QString> googleEmail = {};   // the linked account
    std::optional<QDateTime> connectedAt = {}; // local time

    static CalendarConnectionState fromJson(const boost::json::object& map);
};

// A user who can host a demo.
struct DemoHost {
    QString userId = {};                   // text form of "user_id"
    std::optional<QString> name = {};
    std::optional<QString> email = {};
    std::optional<QString> calendarEmail = {};  // the account whose calendar receives the demo

    static DemoHost fromJson(const boost::json::object& map);
    // name when non-empty; else email when present (even empty); else userId.
    QString label() const;
};

// The defaults of the demo booking form of a card.
struct DemoBookingForm {
    QList<DemoHost> hosts = {};
    qint64 defaultMinutes = 45;
    QString timeZone = QStringLiteral("America/Bogota");
    std::optional<QString> defaultDate = {};
    std::optional<QString> defaultTime = {};
    QStringList attendeeEmails = {};

    static DemoBookingForm fromJson(const boost::json::object& map);
};

} // namespace qm
