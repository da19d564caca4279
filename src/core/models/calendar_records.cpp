/*
 * Reads the calendar page, the state of the calendar link and the booking form's defaults from
 * JSON maps. BoardRef and DemoHost are the items of lists in the page and the form. Where a struct
 * has a default of its own, such as 45 minutes, that value is passed to the reader, so it is
 * written in the header alone.
 */
#include "core/models/calendar_records.h"

namespace qm {

BoardRef BoardRef::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "BoardRef");
    return {r.anyAsText("id"), r.text("name")};
}

CalendarPayload CalendarPayload::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "CalendarPayload");
    CalendarPayload p;
    p.colorBy = r.text("color_by", p.colorBy);
    p.colors = r.textPairsIfMap("colors");
    p.hosts = r.lenientRecordList<User>("hosts");
    p.boards = r.lenientRecordList<BoardRef>("boards");
    p.demos = r.lenientRecordList<Demo>("demos");
    (void)r.textOrNone("view");
    (void)r.textOrNone("who");
    return p;
}

CalendarConnectionState CalendarConnectionState::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "CalendarConnectionState");
    // The values follow the member order. The first two are both flags, so a swap would compile
    // unnoticed.
    return {r.trueOnly("configured"), r.trueOnly("connected"), r.textOrNone("google_email"),
            r.lenientLocalDate("connected_at")};
}

DemoHost DemoHost::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "DemoHost");
    // Name, email and calendar email share one type: only their order here tells them apart.
    return {r.anyAsText("user_id"), r.textOrNone("name"), r.textOrNone("email"), r.textOrNone("calendar_email")};
}

QString DemoHost::label() const
{
    if (name && !name->isEmpty())
        return *name;
    // Tests presence alone, unlike the name above: with an empty name and an empty email the label
    // is empty, not the user id.
    if (email)
        return *email;
    return userId;
}

DemoBookingForm DemoBookingForm::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "DemoBookingForm");
    DemoBookingForm f;
    f.hosts = r.lenientRecordList<DemoHost>("hosts");
    f.defaultMinutes = r.whole("default_minutes", f.defaultMinutes);
    f.timeZone = r.text("time_zone", f.timeZone);
    f.defaultDate = r.textOrNone("default_date");
    f.defaultTime = r.textOrNone("default_time");
    f.attendeeEmails = r.textListIfList("attendee_emails");
    return f;
}

} // namespace qm
