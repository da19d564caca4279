#pragma once

// The rules of the demo booking form: the attendee list, the default time,
// the host's label and the message after a booking. No widgets here.

#include "core/models/calendar_records.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace qm::demos {

// The addresses of the invitees field: split at commas, semicolons and
// blanks, empty pieces dropped, in their order.
QStringList splitAttendeeEmails(const QString& text);
// The form's default start: "HH:mm", a bare hour ("14"), or 09:00 when none;
// an hour that does not read is 9, a minute that does not read is 0.
QTime demoDefaultTime(const std::optional<QString>& text);
// "09:05".
QString hhmm(const QTime& time);
// The host as the dropdown names it: its label, and its calendar address in
// brackets when that differs from its e-mail.
QString demoHostText(const DemoHost& host);
// "Demo agendada." or "Demo agendada. ⚠ a; b".
QString demoBookedMessage(const QStringList& warnings);

} // namespace qm::demos
