/*
 * Uses tables of cases to check how text becomes a colour and where the text colour on a
 * background switches between black and white. The parsing cases compare the full ARGB value, so
 * they also require the result to be opaque.
 */
#include "shared/colors/hex_color.h"

#include <gtest/gtest.h>

namespace {

using qm::foregroundForLuminance;
using qm::foregroundOn;
using qm::parseHexColor;

TEST(HexColor, ReadsSixHexDigitsAfterTheFirstHashOnly)
{
    struct Case {
        const char* text;
        std::optional<QRgb> rgb;
    };
    // Once the first "#" is removed, exactly six hex digits must remain: "##0079BF" still has
    // "#0079BF", seven characters, and gives nothing.
    const Case cases[] = {
        {"#0079BF", 0xFF0079BF},
        {"0079BF", 0xFF0079BF},   // no "#"
        {"#0079bf", 0xFF0079BF},  // lower case
        {"00#79BF", 0xFF0079BF},  // the first "#" goes wherever it stands
        {"##0079BF", std::nullopt},
        {"#FFF", std::nullopt},
        {"#12345G", std::nullopt},
        {"#0079BF00", std::nullopt},
        {" #0079BF", std::nullopt},
        {"+079BF0", std::nullopt},  // a sign is no digit
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto color = parseHexColor(QString::fromLatin1(c.text));
        ASSERT_EQ(color.has_value(), c.rgb.has_value()) << c.text;
        if (color) {
            EXPECT_EQ(color->rgba(), *c.rgb) << c.text;
        }
    }
    // The fallback serves unreadable text and absent text alike.
    EXPECT_EQ(qm::hexColorOr(QStringLiteral("#FFF"), QColor(0xFF9E9E9E)).rgba(), 0xFF9E9E9Eu);
    EXPECT_EQ(qm::hexColorOr(std::nullopt, Qt::red), QColor(Qt::red));
}

TEST(HexColor, TextIsBlackOnlyAboveHalfLuminance)
{
    const QColor black(Qt::black), white(Qt::white);
    struct Case {
        double luminance;
        QColor expected;
    };
    // The edge belongs to white: exactly 0.5 is white, and the least bit more is black.
    const Case byLuminance[] = {
        {0.0, white}, {0.24, white}, {0.5, white}, {0.5000001, black}, {0.81, black}, {1.0, black},
    };
    for (const auto& c : byLuminance)
        EXPECT_EQ(foregroundForLuminance(c.luminance), c.expected) << c.luminance;

    struct ColorCase {
        QRgb background;
        QColor expected;
    };
    // The greys show that luminance is not the plain channel value: 0xBB is 187 / 255 = 0.73,
    // which would already ask for black.
    const ColorCase byColor[] = {
        {0xFF1E88E5, white},  // about 0.24
        {0xFFFFEB3B, black},  // about 0.81
        {0xFFBBBBBB, white},  // about 0.493, the grey just below the edge
        {0xFFBCBCBC, black},  // about 0.503, the grey just above it
        {0xFF000000, white},
        {0xFFFFFFFF, black},
    };
    for (const auto& c : byColor)
        EXPECT_EQ(foregroundOn(QColor::fromRgb(c.background)), c.expected) << std::hex << c.background;
}

} // namespace
