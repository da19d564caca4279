/*
 * Reads colours from text strictly and picks black or white text to go on a colour.
 */
#include "shared/colors/hex_color.h"

#include "shared/theme/color_scheme.h"

namespace qm {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

std::optional<QColor> sixHexDigitsColor(QStringView digits)
{
    if (digits.size() != 6)
        return std::nullopt;
    // toUInt alone would also take a sign or a "0x" prefix, as in "+12345", which is six
    // characters long too.
    for (const QChar c : digits)
        if (!isHexDigit(c))
            return std::nullopt;
    // The top byte makes it opaque: "FF8000" becomes 0xFFFF8000, red 255, green 128, blue 0.
    return QColor::fromRgb(QRgb(0xFF000000u | digits.toUInt(nullptr, 16)));
}

QString withoutFirstHash(QString text)
{
    // "12#3456" becomes "123456"; a second "#" stays and makes parsing fail.
    if (const auto at = text.indexOf(QLatin1Char('#')); at >= 0)
        text.remove(at, 1);
    return text;
}

std::optional<QColor> parseHexColor(const QString& text)
{
    return sixHexDigitsColor(withoutFirstHash(text));
}

QColor hexColorOr(const std::optional<QString>& text, const QColor& fallback)
{
    if (!text)
        return fallback;
    return parseHexColor(*text).value_or(fallback);
}

QColor foregroundForLuminance(double luminance)
{
    return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor foregroundOn(const QColor& background)
{
    return foregroundForLuminance(theme::relativeLuminance(background));
}

} // namespace qm
