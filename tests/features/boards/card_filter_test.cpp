/*
 * Checks the card filter from its value to its effects: when it counts as active, how it is copied
 * with changes, which query parameters it produces and how the container shares it. The month
 * functions are tested alongside because the filter stores its month as a year-month key. Two
 * rules for dates meet here: the server month converts an instant to a fixed offset, while the
 * recent months and the query dates keep the fields of the date as given. Apart from the provider
 * test, which uses a container, the tests call value functions and share no state.
 */
#include "features/boards/state/card_filter.h"
#include "features/boards/state/card_filter_provider.h"
#include "features/boards/state/month_keys.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace qm;

namespace {

// The fields are taken as UTC, so near the start of a month the expected server month can differ
// from the one written in the case.
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Returns a list rather than a map, so comparing it checks the order of the parameters as well as
// their values. Full decoding lets the tables hold plain text.
QList<QPair<QString, QString>> items(const CardFilter& filter)
{
    return archivedMatchQuery(filter).queryItems(QUrl::FullyDecoded);
}

} // namespace

// Text queries count only when something is left after trimming, but an optional field counts as
// soon as it is set, even to an empty string. The month mode only qualifies a month and filters
// nothing by itself. A column alone is active although it adds nothing to the query, as the query
// table below shows.
TEST(CardFilter, ActiveFiltersByTable)
{
    const CardFilter none;
    const struct {
        const char* what;
        CardFilter filter;
        bool active;
    } cases[] = {
        {"default", none, false},
        {"only managed month mode", none.copyWith({.monthMode = QStringLiteral("managed")}), false},
        {"title of three spaces", none.copyWith({.titleQuery = QStringLiteral("   ")}), false},
        {"phone of blanks", none.copyWith({.phoneQuery = QStringLiteral(" \t")}), false},
        {"empty label id still filters", none.copyWith({.labelId = QString()}), true},
        {"title with text", none.copyWith({.titleQuery = QStringLiteral(" a ")}), true},
        {"column alone", none.copyWith({.columnName = QStringLiteral("Done")}), true},
        {"due", none.copyWith({.due = QStringLiteral("late")}), true},
        {"month", none.copyWith({.month = QStringLiteral("2025-03")}), true},
        {"hold", none.copyWith({.holdStatus = QStringLiteral("hold")}), true},
        {"date to", none.copyWith({.dateTo = utc(2025, 1, 1, 0, 0)}), true},
        {"creator", none.copyWith({.creatorId = QStringLiteral("u1")}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter.hasActiveFilters(), c.active) << c.what;
}

TEST(CardFilter, CopyWithSetsClearsAndKeeps)
{
    // The values are positional and most are strings, so swapping two string fields in CardFilter
    // would still compile here while putting the values in the wrong places.
    const CardFilter full{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("l"), QStringLiteral("p"),
                          QStringLiteral("hold"), utc(2025, 1, 1, 0, 0), utc(2025, 1, 31, 0, 0), QStringLiteral("t"),
                          QStringLiteral("57"), QStringLiteral("Done"), QStringLiteral("today"),
                          QStringLiteral("2025-01"), QStringLiteral("managed")};

    // The expected value is built without copyWith, and comparing the whole filter also catches a
    // change to a field that should have been kept.
    CardFilter expected = full;
    expected.labelId.reset();
    EXPECT_EQ(full.copyWith({.labelId = cleared<QString>()}), expected);

    // A field left out of the argument keeps its value. That is why removing one needs the
    // explicit cleared marker: an omitted field could not be told apart from it.
    EXPECT_EQ(full.copyWith({}), full);
    EXPECT_EQ(full.copyWith({.month = QStringLiteral("2024-12")}).month, QStringLiteral("2024-12"));
    EXPECT_EQ(full.copyWith({.dateFrom = cleared<QDateTime>()}).dateFrom, std::nullopt);
    EXPECT_EQ(full.copyWith({.monthMode = QStringLiteral("created")}).monthMode, "created");
    EXPECT_EQ(full.copyWith({.due = cleared<QString>()}).monthMode, "managed");
}

// Five hours are taken from the UTC instant before the month is read: 04:59 on 1 January is still
// 23:59 on 31 December, and 05:00 is midnight of the new year. For 23:30 on 28 February at -8, UTC
// is 07:30 on 1 March and the server time 02:30, hence March.
TEST(MonthKeys, ServerMonthAtFixedOffset)
{
    const struct {
        QDateTime instant;
        // The year is padded to four digits, so 999 gives 0999.
        const char* key;
    } cases[] = {
        {utc(2025, 1, 1, 4, 59), "2024-12"},
        {utc(2025, 1, 1, 5, 0), "2025-01"},
        {utc(2025, 4, 1, 3, 0), "2025-03"},
        {utc(2025, 4, 1, 5, 0), "2025-04"},
        // Summer time elsewhere changes nothing: the offset stays −5.
        {utc(2025, 7, 1, 4, 30), "2025-06"},
        // An instant given in another zone is converted first.
        {QDateTime(QDate(2025, 3, 1), QTime(1, 0), QTimeZone(3600)), "2025-02"},
        {QDateTime(QDate(2025, 2, 28), QTime(23, 30), QTimeZone(-8 * 3600)), "2025-03"},
        {utc(999, 6, 15, 12, 0), "0999-06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bogotaMonth(c.instant), c.key) << c.instant.toString(Qt::ISODate).toStdString();
}

TEST(MonthKeys, RecentMonthsUseTheDatesOwnFields)
{
    // Thirteen keys, newest first, so the list ends with the same month one year earlier.
    const QList<QString> march = {"2025-03", "2025-02", "2025-01", "2024-12", "2024-11", "2024-10", "2024-09",
                                  "2024-08", "2024-07", "2024-06", "2024-05", "2024-04", "2024-03"};
    // Day 31 matters because most earlier months are shorter or end differently; stepping back
    // from it must neither skip nor repeat a month.
    for (int day : {1, 15, 31})
        EXPECT_EQ(recentMonths(utc(2025, 3, day, 0, 0)), march) << day;
    // Late on the last day in a zone west of UTC−5 is still that zone's March.
    EXPECT_EQ(recentMonths(QDateTime(QDate(2025, 3, 31), QTime(23, 59), QTimeZone(-10 * 3600))),
              march);
    // Local wall-clock time gives its own month without conversion.
    EXPECT_EQ(recentMonths(QDateTime(QDate(2025, 3, 1), QTime(0, 0))).first(), "2025-03");
    // Starting in January makes the very first step back cross the year.
    const auto january = recentMonths(utc(2025, 1, 10, 0, 0));
    EXPECT_EQ(january.size(), 13);
    EXPECT_EQ(january.at(1), "2024-12");
    EXPECT_EQ(january.last(), "2024-01");
}

// A label comes out for any of these keys instead of a failure. The month number is held within 1
// to 12, so 13 reads as December and 00 as January, and a missing or unreadable month also falls
// back to January. The year is the text before the first dash, which for an empty key leaves the
// month name and a trailing space.
TEST(MonthKeys, SpanishLabelsByTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03", "marzo 2025"},  {"2025-13", "diciembre 2025"}, {"2025-00", "enero 2025"},
        {"2025-xx", "enero 2025"},  {"2025", "enero 2025"},         {"2024-09", "septiembre 2024"},
        {"2025-12", "diciembre 2025"}, {"2025-1-extra", "enero 2025"}, {"", "enero "},
    };
    for (const auto& [key, label] : cases)
        EXPECT_EQ(monthLabelEs(QString::fromUtf8(key)), QString::fromUtf8(label)) << key;
}

// The order is not that of the fields: label and project come before creator. Text is trimmed and
// left out when blank. The hold status becomes a boolean, hold giving true and active false, and
// another value sends nothing. The mode is sent only with a month and only when it is managed.
TEST(ArchivedMatchQuery, ParametersInTheServersOrder)
{
    const CardFilter none;
    using Items = QList<QPair<QString, QString>>;
    const struct {
        const char* what;
        CardFilter filter;
        // In the full case the start date is 23:30 on 3 February at -5, already 4 February in UTC,
        // yet 2025-02-03 is expected: the date is sent as its own zone writes it.
        Items expected;
    } cases[] = {
        {"active hold and padded title",
         none.copyWith({.holdStatus = QStringLiteral("active"), .titleQuery = QStringLiteral("  foo  ")}),
         {{"on_hold", "false"}, {"q", "foo"}}},
        {"created month sends no mode", none.copyWith({.month = QStringLiteral("2025-03")}), {{"month", "2025-03"}}},
        {"managed month",
         none.copyWith({.month = QStringLiteral("2025-03"), .monthMode = QStringLiteral("managed")}),
         {{"month", "2025-03"}, {"month_mode", "managed"}}},
        {"managed mode without month sends nothing", none.copyWith({.monthMode = QStringLiteral("managed")}), {}},
        {"column alone sends nothing", none.copyWith({.columnName = QStringLiteral("Done")}), {}},
        {"blank phone is left out", none.copyWith({.phoneQuery = QStringLiteral("  "), .due = QStringLiteral("late")}),
         {{"due", "late"}}},
        {"everything",
         none.copyWith({.assigneeId = QStringLiteral("a"),
                        .creatorId = QStringLiteral("c"),
                        .labelId = QStringLiteral("l"),
                        .projectId = QStringLiteral("p"),
                        .holdStatus = QStringLiteral("hold"),
                        .dateFrom = QDateTime(QDate(2025, 2, 3), QTime(23, 30), QTimeZone(-5 * 3600)),
                        .dateTo = utc(2025, 2, 28, 0, 0),
                        .titleQuery = QStringLiteral("x"),
                        .phoneQuery = QStringLiteral(" +57 300 "),
                        .due = QStringLiteral("today"),
                        .month = QStringLiteral("2025-02")}),
         {{"assignee", "a"},
          {"label", "l"},
          {"project", "p"},
          {"creator", "c"},
          {"on_hold", "true"},
          {"created_from", "2025-02-03"},
          {"created_to", "2025-02-28"},
          {"q", "x"},
          {"phone", "+57 300"},
          {"due", "today"},
          {"month", "2025-02"}}},
        {"unknown hold status is not sent", none.copyWith({.holdStatus = QStringLiteral("other")}), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(items(c.filter), c.expected) << c.what;
}

TEST(ArchivedMatchQuery, ValuesAreEncodedNotSpliced)
{
    // Joined in as raw text, the ampersand would start a second parameter named month and the hash
    // would cut off the rest as a fragment.
    const CardFilter filter = CardFilter{}.copyWith({.titleQuery = QStringLiteral("a&month=1 #x")});
    EXPECT_EQ(items(filter), (QList<QPair<QString, QString>>{{"q", "a&month=1 #x"}}));
    QUrl url(QStringLiteral("http://127.0.0.1/boards/b/archived_matches.json"));
    // Passing through a real URL shows that the encoding survives there too, not just inside the
    // query object.
    url.setQuery(archivedMatchQuery(filter));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), "a&month=1 #x");
    EXPECT_FALSE(QUrlQuery(url).hasQueryItem(QStringLiteral("month")));
}

TEST(CardFilterProvider, OneFilterForTheWholeContainer)
{
    state::Container container;
    EXPECT_EQ(container.read(cardFilterProvider), CardFilter{});
    // Declared before the subscription, the counter is destroyed after it, so the reference held
    // by the callback stays valid.
    int notices = 0;
    auto sub = container.listen(cardFilterProvider, [&](const auto&, const auto&) { ++notices; });
    container.notifier(cardFilterProvider).set(CardFilter{}.copyWith({.labelId = QStringLiteral("l")}));
    EXPECT_EQ(container.read(cardFilterProvider).labelId, QStringLiteral("l"));
    container.notifier(cardFilterProvider).clear();
    EXPECT_FALSE(container.read(cardFilterProvider).hasActiveFilters());
    // One notice for the set and one for the clear; listening does not itself report the current
    // value.
    EXPECT_EQ(notices, 2);
}
