#pragma once

// Colours that records carry as text ("#RRGGBB": board, column and label
// colours), and the text colour that reads on them.

#include <QColor>
#include <QString>

#include <optional>

namespace qm {

// Exactly six hexadecimal digits (either case), read as red, green and blue
// of an opaque colour; anything else (a sign, a blank, another length) is none.
std::optional<QColor> sixHexDigitsColor(QStringView digits);
// The text without its first "#", wherever it stands.
QString withoutFirstHash(QString text);
// The first "#" of the text is removed, wherever it stands; what remains must
// be exactly six hexadecimal digits, read as red, green and blue of an opaque
// colour. Anything else is none.
std::optional<QColor> parseHexColor(const QString& text);
// The colour of the text, or `fallback` when it is none or not a colour.
QColor hexColorOr(const std::optional<QString>& text, const QColor& fallback);

// Black above a relative luminance of 0.5, white at 0.5 and below.
QColor foregroundForLuminance(double luminance);
// The black or white that reads on `background` (its WCAG relative luminance).
QColor foregroundOn(const QColor& background);

} // namespace qm
