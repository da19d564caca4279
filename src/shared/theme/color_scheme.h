#pragma once

#include <QColor>

#include <initializer_list>
#include <iterator>

namespace qm::theme {

// The colour roles every widget draws with, generated from one seed colour.
struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;

    // Tonal palettes in CIELAB: each role is a tone (L*) of the seed's hue at a
    // fixed chroma; light and dark schemes pick different tones of the same
    // palettes, so the two looks match.
    static ColorScheme fromSeed(QColor seed, bool dark);
};

// Every colour of a scheme, in the order of their declaration: the order in
// which the app's two schemes are written down when the program is built.
inline constexpr QColor ColorScheme::* kSchemeColors[] = {
    &ColorScheme::primary,
    &ColorScheme::onPrimary,
    &ColorScheme::primaryContainer,
    &ColorScheme::onPrimaryContainer,
    &ColorScheme::secondary,
    &ColorScheme::onSecondary,
    &ColorScheme::secondaryContainer,
    &ColorScheme::onSecondaryContainer,
    &ColorScheme::tertiary,
    &ColorScheme::onTertiary,
    &ColorScheme::tertiaryContainer,
    &ColorScheme::onTertiaryContainer,
    &ColorScheme::error,
    &ColorScheme::onError,
    &ColorScheme::errorContainer,
    &ColorScheme::onErrorContainer,
    &ColorScheme::surface,
    &ColorScheme::onSurface,
    &ColorScheme::surfaceVariant,
    &ColorScheme::onSurfaceVariant,
    &ColorScheme::surfaceContainerLowest,
    &ColorScheme::surfaceContainerLow,
    &ColorScheme::surfaceContainer,
    &ColorScheme::surfaceContainerHigh,
    &ColorScheme::surfaceContainerHighest,
    &ColorScheme::outline,
    &ColorScheme::outlineVariant,
    &ColorScheme::inverseSurface,
    &ColorScheme::onInverseSurface,
    &ColorScheme::inversePrimary,
    &ColorScheme::shadow,
    &ColorScheme::scrim,
};
// A colour added to the scheme is added to the list too.
static_assert(sizeof(ColorScheme) == alignof(QColor) + std::size(kSchemeColors) * sizeof(QColor));

// The colour of tone (L*, 0..100) at hue (degrees) and chroma (CIELAB), the
// chroma reduced until the colour is displayable.
QColor toneColor(double hueDegrees, double chroma, double tone);

// Relative luminance (sRGB, 0..1).
double relativeLuminance(const QColor& c);

// The contrast ratio of two opaque colours (1 to 21): text reads on its
// background from `textContrast` up.
double contrastRatio(const QColor& a, const QColor& b);
inline constexpr double textContrast = 4.5;

// `top` (with its alpha) drawn over the opaque `bottom`: the opaque colour seen.
QColor composited(const QColor& top, const QColor& bottom);

// A fixed colour of the product (a status, a brand mark, a label's colour) as
// text or marks on these backgrounds: the colour itself when it reads at
// `ratio` on every one, else the same hue taken darker (on light backgrounds)
// or lighter (on dark ones) just until it does; black or white when no tone
// of the hue does. A translucent colour is first composited over the first
// background. Also gives the fill under white or black text: the fill is the
// colour, the text its background.
QColor readableOn(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio = textContrast);

// A light tint (a column's pastel) as the matching tint of the dark theme:
// the same hue, a little more saturated, at a dark tone on which white text
// reads and from which the dark theme's cards stand out.
QColor darkTint(const QColor& lightTint);
inline QColor readableOn(const QColor& color, const QColor& background, double ratio = textContrast)
{
    return readableOn(color, {background}, ratio);
}

} // namespace qm::theme
