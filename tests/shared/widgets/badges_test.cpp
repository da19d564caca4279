/*
 * Checks the small widgets that show people, labels, statuses, due dates and estimates, mostly by
 * what their accessors return rather than by painted pixels. Many of the tests walk a table of
 * inputs and expected results, with SCOPED_TRACE naming the row so that a failure tells which one
 * broke. Avatar pictures go through a fake image loader, which is set on the class rather than on
 * one avatar and so has to be taken out again when its test ends.
 */
#include "core/models/basic_records.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/user_avatar.h"
#include "shared/theme/theme.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

using namespace qm;

// The initials are the first character of the first word and of the last, in capitals, so the
// middle word of "ana maría lópez" is skipped. A name of nothing but white space gives a question
// mark. A character is what a reader sees as one, even when it is made of three code points like
// the last emoji here.
TEST(UserAvatar, Initials)
{
    struct Row {
        const char* name;
        const char* initials;
    };
    const Row rows[] = {
        {"  ana   maría  \t lópez  ", "AL"},
        {"ana", "A"},
        {"", "?"},
        {" \n\t ", "?"},
        {"émile zola", "ÉZ"},
        {"e\u0301mile", "E\u0301"},                  // a letter and a combining accent count as one
        {"\U0001F600 grin", "\U0001F600G"},          // an emoji is one character
        {"\U0001F469\u200D\U0001F4BB dev ops", "\U0001F469\u200D\U0001F4BBO"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UserAvatar::initials(QString::fromUtf8(row.name)), QString::fromUtf8(row.initials));
    }
}

TEST(UserAvatar, ColourComesFromTheSeed)
{
    // "a" is 97, 97 % 8 = 1: the second colour; "ab" is 195 % 8 = 3.
    EXPECT_EQ(UserAvatar::paletteColor("a"), QColor::fromRgba(0xFF2ECC71));
    // The character codes are added up before the remainder is taken: 97 + 98 = 195.
    EXPECT_EQ(UserAvatar::paletteColor("ab"), QColor::fromRgba(0xFF9B59B6));
    EXPECT_EQ(UserAvatar::paletteColor(""), QColor::fromRgba(0xFF1ABC9C));

    // The same seed gives the same colour whatever the name is; without a seed the name takes its
    // place.
    UserAvatar one("Ana López", QStringLiteral("ana@example.com"));
    UserAvatar two("Someone Else", QStringLiteral("ana@example.com"));
    UserAvatar unseeded("Ana López");
    EXPECT_EQ(one.background(), two.background());
    EXPECT_EQ(unseeded.background(), UserAvatar::paletteColor("Ana López"));
    EXPECT_EQ(one.shownInitials(), "AL");
}

TEST(UserAvatar, PictureReplacesInitialsOnlyWhenItLoads)
{
    // The fake loader only keeps the callbacks, so the test decides when each picture arrives.
    // They are stored in the order the avatars are built, which is what the indexes 0 to 2 below
    // rely on.
    QList<std::function<void(QPixmap)>> pending;
    UserAvatar::setImageLoader([&pending](const QUrl&, QObject*, std::function<void(QPixmap)> done) { pending << done; });
    UserAvatar ok("A B", std::nullopt, QUrl("https://example.com/a.png"), 32);
    UserAvatar failing("A B", std::nullopt, QUrl("https://example.com/b.png"), 32);
    auto gone = std::make_unique<UserAvatar>("A B", std::nullopt, QUrl("https://example.com/c.png"), 32);
    ASSERT_EQ(pending.size(), 3);
    EXPECT_FALSE(ok.showsPicture());
    QPixmap picture(10, 10);
    picture.fill(Qt::red);
    pending[0](picture);
    pending[1](QPixmap());
    // The callback stays in the list after its avatar is destroyed, as with a slow download, so it
    // has to notice by itself that the widget no longer exists.
    gone.reset();
    pending[2](picture);  // the avatar is gone: nothing happens
    EXPECT_TRUE(ok.showsPicture());
    EXPECT_FALSE(failing.showsPicture());
    // The loader holds a reference to the local list, so it must be removed before the list goes
    // out of scope.
    UserAvatar::setImageLoader(nullptr);
}

// The label's colour (or grey when it cannot be read) under its name in
// white or black; a colour the name would not read on (4.5:1) is taken
// darker or lighter in its own hue until it does.
TEST(LabelChip, Colours)
{
    struct Row {
        const char* colorText;
        QRgb colour; // the label's colour as read
        QRgb text;
        bool kept;   // the fill is the colour itself
    };
    // Six hex digits are read as a colour, with or without one leading #. Three digits, eight
    // digits, a doubled # or a letter that is not hex fall back to the grey 9E9E9E. White on that
    // grey has a contrast of only about 2.7, so the fill is darkened and kept is false.
    const Row rows[] = {
        {"ffffff", 0xFFFFFFFF, 0xFF000000, true},
        {"#ffffff", 0xFFFFFFFF, 0xFF000000, true},
        {"#fff", 0xFF9E9E9E, 0xFFFFFFFF, false},
        {"#000000", 0xFF000000, 0xFFFFFFFF, true},
        {"#0079BF", 0xFF0079BF, 0xFFFFFFFF, true},
        {"#FFEB3B", 0xFFFFEB3B, 0xFF000000, true},
        {"#EB5A46", 0xFFEB5A46, 0xFFFFFFFF, false},
        {"", 0xFF9E9E9E, 0xFFFFFFFF, false},
        {"##ffffff", 0xFF9E9E9E, 0xFFFFFFFF, false},
        {"#ggffff", 0xFF9E9E9E, 0xFFFFFFFF, false},
        {"#ffffff00", 0xFF9E9E9E, 0xFFFFFFFF, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colorText);
        LabelChip chip("Hot", QString::fromUtf8(row.colorText));
        EXPECT_EQ(chip.textColor(), QColor::fromRgba(row.text));
        EXPECT_GE(theme::contrastRatio(chip.background(), chip.textColor()), theme::textContrast);
        const QColor colour = QColor::fromRgba(row.colour);
        // A fill that was moved is compared by hue alone, since its lightness is what changed;
        // 0.03 of the full circle is about 11 degrees. Qt gives a grey the hue -1, so a darkened
        // grey has to stay grey.
        if (row.kept)
            EXPECT_EQ(chip.background(), colour);
        else
            EXPECT_NEAR(chip.background().hslHueF(), colour.hslHueF(), 0.03);
    }
}

TEST(LabelChip, ShowsTheLabelRecord)
{
    // Black text reads well on this yellow, so the fill is expected to be exactly the record's
    // colour.
    const Label label{"7", "Cliente VIP", "#FFEB3B"};
    LabelChip chip(label, nullptr, true, LabelChipSize::small);
    EXPECT_EQ(chip.name(), "Cliente VIP");
    EXPECT_EQ(chip.background(), QColor::fromRgba(0xFFFFEB3B));
    EXPECT_TRUE(chip.selected());
}

TEST(LabelChip, SizesAndTaps)
{
    EXPECT_EQ(LabelChip::metrics(LabelChipSize::small).height, 20);
    EXPECT_EQ(LabelChip::metrics(LabelChipSize::medium).height, 28);
    LabelChip plain("Hot", "#ff0000", nullptr, false, LabelChipSize::small);
    LabelChip checked("Hot", "#ff0000", nullptr, true, LabelChipSize::small);
    EXPECT_EQ(plain.sizeHint().height(), 20);
    // Both chips have the same text and size, so the 14 extra pixels come from being selected
    // alone.
    EXPECT_EQ(checked.sizeHint().width(), plain.sizeHint().width() + 12 + 2);
    // Without a tap handler a chip takes no focus; with one it does, and then both a click and the
    // space bar count as a tap.
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus);

    int taps = 0;
    LabelChip tappable("Hot", "#ff0000", [&taps] { ++taps; });
    EXPECT_NE(tappable.focusPolicy(), Qt::NoFocus);
    // The chip is not in a layout, so it gets its size by hand; the click goes to the middle of
    // that size.
    tappable.resize(tappable.sizeHint());
    QTest::mouseClick(&tappable, Qt::LeftButton);
    QTest::keyClick(&tappable, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
}

// The dot ignores the case of the status, so "QR" and "qr" are both amber, while the text keeps
// the spelling it was given.
TEST(StatusBadge, DotColour)
{
    struct Row {
        const char* status;
        QRgb dot;
    };
    const Row rows[] = {
        {"connected", 0xFF4CAF50}, {"CONNECTED", 0xFF4CAF50}, {"Connecting", 0xFFFFC107},
        {"qr", 0xFFFFC107}, {"QR", 0xFFFFC107}, {"disconnected", 0xFF9E9E9E}, {"", 0xFF9E9E9E},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        StatusBadge badge(QString::fromUtf8(row.status));
        EXPECT_EQ(badge.dot(), QColor::fromRgba(row.dot));
        EXPECT_EQ(badge.text(), QString::fromUtf8(row.status));
    }
}

TEST(DueDateBadge, StatusTextAndColour)
{
    // A fixed day serves as today, so the rows do not depend on the clock. Only the dates count,
    // not the times: March 10 to 12 are soon, March 13 is plain from midnight on, and March 9 is
    // overdue even at 23:59.
    const QDate today(2026, 3, 10);
    struct Row {
        QDateTime due;
        DueDateBadge::Status status;
        QRgb color;  // 0: the body colour
        const char* word;
    };
    const Row rows[] = {
        {QDateTime(today, QTime(0, 0)), DueState::soon, 0xFFFF8F00, "Due soon"},  // today's date
        {QDateTime(today.addDays(2), QTime(23, 59)), DueState::soon, 0xFFFF8F00, "Due soon"},
        {QDateTime(today.addDays(3), QTime(0, 0)), DueState::plain, 0, ""},
        {QDateTime(today.addDays(-1), QTime(23, 59)), DueState::overdue, 0xFFF44336, "Overdue"},
        {QDateTime(today.addDays(-40), QTime(9, 0)), DueState::overdue, 0xFFF44336, "Overdue"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.due.toString().toStdString());
        DueDateBadge badge(row.due, today);
        EXPECT_EQ(badge.status(), row.status);
        // Here 0 is a marker and not an expected colour, so the plain row skips the comparison.
        if (row.color) {
            EXPECT_EQ(badge.color(), QColor::fromRgba(row.color));
        }
        const QString date = DueDateBadge::dateText(row.due);
        EXPECT_EQ(badge.text(), *row.word ? date + " " + row.word : date);
    }
    EXPECT_EQ(DueDateBadge::dateText(QDateTime(QDate(2026, 1, 5), QTime(9, 0))), "January 5, 2026");
    // An invalid date has no day to compare and counts as plain, not as overdue.
    EXPECT_EQ(DueDateBadge::statusFor(QDateTime(), today), DueDateBadge::Status::plain);
}

TEST(EstimationBadge, Formatting)
{
    struct Row {
        double hours;
        const char* text;
    };
    // Under 1 hour the text is in minutes, under 7 in hours, and from 7 on in days of 7 hours:
    // 10.5 / 7 is 1.5d, and 8 / 7 = 1.14 is shown as 1.1d. The unit is chosen before rounding, so
    // 6.99 gives 7.0h and not 1d. NaN and minus infinity give 0m, while a huge negative number
    // stops at the lowest 64-bit integer.
    const Row rows[] = {
        {0.5, "30m"}, {0, "0m"}, {0.0125, "1m"}, {0.99, "59m"}, {1, "1h"}, {2.5, "2.5h"}, {6.99, "7.0h"},
        {7, "1d"}, {10.5, "1.5d"}, {8, "1.1d"}, {14, "2d"}, {std::nan(""), "0m"},
        // Hostile values from outside: held, never an out-of-range conversion.
        {-1e300, "-9223372036854775808m"}, {-HUGE_VAL, "0m"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hours);
        EXPECT_EQ(EstimationBadge::format(row.hours), row.text);
    }
    EXPECT_EQ(EstimationBadge(2.5).text(), "2.5h");
}

TEST(OfficialBadge, TextAndColour)
{
    OfficialBadge badge;
    EXPECT_EQ(badge.text(), "Oficial");
    // WhatsApp's green, dark enough for its white text.
    const QColor green = OfficialBadge::background();
    // The hue is compared in degrees with a leeway of 12, since a darker green differs in
    // brightness but should still be the same green.
    EXPECT_NEAR(green.hsvHueF() * 360, QColor(0xFF25D366).hsvHueF() * 360, 12);
    EXPECT_GE(theme::contrastRatio(green, Qt::white), 4.5);
    badge.adjustSize();
    EXPECT_EQ(badge.height(), 20);
}
