#pragma once

#include <QColor>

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

// The colour of tone (L*, 0..100) at hue (degrees) and chroma (CIELAB), the
// chroma reduced until the colour is displayable.
QColor toneColor(double hueDegrees, double chroma, double tone);

// Relative luminance (sRGB, 0..1).
double relativeLuminance(const QColor& c);

} // namespace qm::theme
