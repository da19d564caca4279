#include "shared/due_date_rule.h"

#include "core/models/json_reader.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <ctime>

using namespace qm;

namespace {

// Runs the test in a time zone five hours behind UTC, as the sales team's, and
// puts the process's own back after.
class InBogota {
public:
    InBogota() : before_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "America/Bogota");
        tzset();
    }
    ~InBogota()
    {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray before_;
    bool had_;
};

QDateTime read(const char* text)
{
    return parseIsoDate(text).value_or(QDateTime());
}

} // namespace

TEST(DueDateRule, ReadsTheDueDayAgainstTodayAtTheDaysEdgesInTheUsersZone)
{
    const InBogota zone;
    const struct {
        const char* due;  // as the server sends it
        QDate today;
        DueState state;
    } cases[] = {
        {"2027-03-01", QDate(2027, 3, 1), DueState::soon},      // due today: near, not late
        {"2027-03-01", QDate(2027, 3, 2), DueState::overdue},   // the day after
        {"2027-03-01", QDate(2027, 2, 27), DueState::soon},     // two days ahead
        {"2027-03-01", QDate(2027, 2, 26), DueState::plain},    // three days ahead
        {"2027-03-01T23:59:59", QDate(2027, 3, 1), DueState::soon},
        // An instant given in UTC counts on the user's own calendar day.
        {"2027-03-01T04:59:59Z", QDate(2027, 3, 1), DueState::overdue},  // 28 Feb, 23:59:59 here
        {"2027-03-01T05:00:00Z", QDate(2027, 3, 1), DueState::soon},     // 1 Mar, 00:00 here
        {"2027-03-04T04:59:59Z", QDate(2027, 3, 1), DueState::soon},     // 3 Mar here
        {"2027-03-04T05:00:00Z", QDate(2027, 3, 1), DueState::plain},    // 4 Mar here
    };
    for (const auto& c : cases)
        EXPECT_EQ(dueStateFor(read(c.due), c.today), c.state) << c.due << " on " << c.today.toString().toStdString();
    EXPECT_EQ(dueStateFor(QDateTime(), QDate(2027, 3, 1)), DueState::plain);

    // Today: the board's date when it gives one, else the device's local date.
    const struct {
        std::optional<QDateTime> boardToday;
        const char* now;
        QDate today;
    } days[] = {
        {read("2027-03-01"), "2027-03-05T12:00:00Z", QDate(2027, 3, 1)},
        {std::nullopt, "2027-03-02T04:59:59Z", QDate(2027, 3, 1)},  // still the 1st here
        {std::nullopt, "2027-03-02T05:00:00Z", QDate(2027, 3, 2)},
        {QDateTime(), "2027-03-02T05:00:00Z", QDate(2027, 3, 2)},   // an unreadable board date
    };
    for (const auto& d : days)
        EXPECT_EQ(dueToday(d.boardToday, read(d.now)), d.today) << d.now;
}
