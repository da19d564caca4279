/*
 * These functions turn the booking form's raw text and records into values, and values back into
 * display text. They raise no errors of their own: input that does not read falls back to a
 * default or is dropped. The booking screen uses the default time and the host text while it fills
 * the form, then the address splitter and the time format when it builds the booking.
 */
#include "features/demos/demo_booking_rules.h"

#include <QRegularExpression>

namespace qm::demos {

QStringList splitAttendeeEmails(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral(R"([,;\s]+)"));
    QStringList out;
    for (const QString& piece : text.split(separators)) {
        const QString email = piece.trimmed();
        if (!email.isEmpty())
            out << email;
    }
    return out;
}

QTime demoDefaultTime(const std::optional<QString>& text)
{
    const QStringList pieces = text.value_or(QStringLiteral("09:00")).split(QLatin1Char(':'));
    bool ok = false;
    int hour = pieces.value(0).trimmed().toInt(&ok);
    if (!ok)
        hour = 9;
    int minute = 0;
    if (pieces.size() >= 2) {
        minute = pieces[1].trimmed().toInt(&ok);
        if (!ok)
            minute = 0;
    }
    // Both numbers can read and still be out of range: "14:75" gives an invalid QTime, so the
    // result is 09:00 and not 14:00.
    const QTime time(hour, minute);
    return time.isValid() ? time : QTime(9, 0);
}

QString hhmm(const QTime& time)
{
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString demoHostText(const DemoHost& host)
{
    QString text = host.label();
    if (host.calendarEmail && host.calendarEmail != host.email)
        text += QStringLiteral(" (") + *host.calendarEmail + QLatin1Char(')');
    return text;
}

QString demoBookedMessage(const QStringList& warnings)
{
    if (warnings.isEmpty())
        return QStringLiteral("Demo agendada.");
    return QStringLiteral("Demo agendada. ⚠ ") + warnings.join(QStringLiteral("; "));
}

} // namespace qm::demos
