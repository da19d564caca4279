/*
 * Builds the colour roles from a seed and adjusts single colours for contrast, working in CIELAB,
 * where lightness, chroma and hue can be changed separately. A colour goes from sRGB through
 * linear light and XYZ to Lab, and comes back the same way. toneColor makes the return trip and
 * fits the result to the displayable range; fromSeed, readableOn and darkTint get their shades
 * through it. The functions keep no shared state, so each result depends only on its arguments.
 */
#include "shared/theme/color_scheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm::theme {

namespace {

// XYZ of the D65 white point. Dividing by it gives white equal fx, fy and fz, so greys come out
// with a and b near zero.
constexpr double kWhiteX = 0.95047, kWhiteY = 1.0, kWhiteZ = 1.08883;

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    // The cube root and the straight line meet at e: both give 24/116, about 0.207. labFInv must
    // keep the same e and k to undo this.
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double labFInv(double f)
{
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    const double f3 = f * f * f;
    return f3 > e ? f3 : (116.0 * f - 16.0) / k;
}

struct Lab {
    double l, a, b;
};

Lab toLab(const QColor& c)
{
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kWhiteX), fy = labF(y / kWhiteY), fz = labF(z / kWhiteZ);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Linear sRGB of a Lab colour; false when outside the displayable range.
bool fromLab(const Lab& lab, double rgb[3])
{
    const double fy = (lab.l + 16.0) / 116.0;
    const double fx = fy + lab.a / 500.0, fz = fy - lab.b / 200.0;
    const double x = labFInv(fx) * kWhiteX, y = labFInv(fy) * kWhiteY, z = labFInv(fz) * kWhiteZ;
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    // The matrices are rounded, so white or a pure primary can land a hair outside 0..1; without
    // the slack it would count as not displayable. rgb is filled in even when the answer is false.
    constexpr double eps = 1e-4;
    return std::all_of(rgb, rgb + 3, [](double v) { return v >= -eps && v <= 1.0 + eps; });
}

QColor rgbColor(const double rgb[3])
{
    // The inner clamp removes the slack fromLab allows, before the power curve is applied.
    auto channel = [](double v) { return std::clamp(fromLinear(std::clamp(v, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])));
}

struct Palette {
    double hue, chroma;
    QColor operator()(double tone) const { return toneColor(hue, chroma, tone); }
};

} // namespace

QColor toneColor(double hueDegrees, double chroma, double tone)
{
    const double h = hueDegrees * std::numbers::pi / 180.0;
    double rgb[3];
    if (fromLab({tone, chroma * std::cos(h), chroma * std::sin(h)}, rgb))
        return rgbColor(rgb);
    // Bisection on chroma: hi has failed and lo is the highest value known to fit, starting from
    // grey. From chroma 84, 24 halvings leave a gap of about 0.000005.
    double lo = 0.0, hi = chroma;
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (fromLab({tone, mid * std::cos(h), mid * std::sin(h)}, rgb))
            lo = mid;
        else
            hi = mid;
    }
    // The last probe may have been one that failed, so rgb is worked out again from lo.
    fromLab({tone, lo * std::cos(h), lo * std::sin(h)}, rgb);
    return rgbColor(rgb);
}

double relativeLuminance(const QColor& c)
{
    return 0.2126 * toLinear(c.redF()) + 0.7152 * toLinear(c.greenF()) + 0.0722 * toLinear(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    if (la < lb)
        std::swap(la, lb);
    // The lighter colour must be on top. The 0.05 keeps black from dividing by zero: white on
    // black gives 1.05 / 0.05 = 21.
    return (la + 0.05) / (lb + 0.05);
}

QColor composited(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    // Mixes the encoded 8-bit values, not linear light: black at alpha 128 over white gives 127.
    const auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1.0 - a))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

QColor readableOn(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio)
{
    if (backgrounds.size() == 0)
        return color;
    const QColor first = *backgrounds.begin();
    const QColor opaque = color.alpha() == 255 ? color : composited(color, first);
    const auto reads = [&](const QColor& c) {
        return std::all_of(backgrounds.begin(), backgrounds.end(),
                           [&](const QColor& bg) { return contrastRatio(c, bg) >= ratio; });
    };
    if (reads(opaque))
        return opaque;
    // Away from the backgrounds' brightness: darker where black reads better
    // than white on them.
    double towardsBlack = 0;
    for (const QColor& bg : backgrounds)
        towardsBlack += contrastRatio(Qt::black, bg) - contrastRatio(Qt::white, bg);
    // A white background adds 21 - 1 = 20 to the sum and a black one takes 20 away; a tie goes
    // darker.
    const bool darker = towardsBlack >= 0;
    const Lab lab = toLab(opaque);
    const double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    const double chroma = std::hypot(lab.a, lab.b);
    // Half-tone steps from the colour's own tone: one of tone 70 on white stops at 49.5, the first
    // step to reach 4.5:1.
    for (double tone = lab.l; darker ? tone > 0.0 : tone < 100.0; tone += darker ? -0.5 : 0.5) {
        const QColor c = toneColor(hue, chroma, tone);
        if (reads(c))
            return c;
    }
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

QColor darkTint(const QColor& lightTint)
{
    const Lab lab = toLab(lightTint);
    const double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    // Chroma 12 becomes 18, while 25 would become 37.5 and is held at 30.
    const double chroma = std::min(std::hypot(lab.a, lab.b) * 1.5, 30.0);
    // Tone 27: above the dark cards' tone 17, far under white.
    return toneColor(hue, chroma, 27.0);
}

ColorScheme ColorScheme::fromSeed(QColor seed, bool dark)
{
    const Lab lab = toLab(seed);
    double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    // atan2 gives -180..180. Folded to 0..360, the hue suits the fmod below, where 330 + 60 wraps
    // to 30.
    if (hue < 0)
        hue += 360.0;
    const double seedChroma = std::hypot(lab.a, lab.b);
    // Only the seed's hue and chroma are used, not its lightness. A dull seed of chroma 20 is
    // raised to 48; one of 70 keeps its own.
    const Palette p{hue, std::max(seedChroma, 48.0)};
    const Palette s{hue, 16.0};
    const Palette t{std::fmod(hue + 60.0, 360.0), 24.0};
    const Palette n{hue, 4.0};
    const Palette nv{hue, 8.0};
    // Fixed, so errors look the same whatever the seed.
    const Palette e{25.0, 84.0};

    ColorScheme c;
    c.dark = dark;
    // Light tones, then dark tones, for each accent role family.
    auto accent = [dark](const Palette& pal, QColor& role, QColor& on, QColor& container, QColor& onContainer) {
        // Luminance follows tone alone, so these pairs contrast alike for any hue: 40 with 100
        // gives about 6.5:1, 80 with 20 about 7.7:1.
        role = pal(dark ? 80 : 40);
        on = pal(dark ? 20 : 100);
        container = pal(dark ? 30 : 90);
        onContainer = pal(dark ? 90 : 10);
    };
    accent(p, c.primary, c.onPrimary, c.primaryContainer, c.onPrimaryContainer);
    accent(s, c.secondary, c.onSecondary, c.secondaryContainer, c.onSecondaryContainer);
    accent(t, c.tertiary, c.onTertiary, c.tertiaryContainer, c.onTertiaryContainer);
    accent(e, c.error, c.onError, c.errorContainer, c.onErrorContainer);
    c.surface = n(dark ? 6 : 98);
    c.onSurface = n(dark ? 90 : 10);
    c.surfaceVariant = nv(dark ? 30 : 90);
    c.onSurfaceVariant = nv(dark ? 80 : 30);
    // From lowest to highest, containers darken in the light scheme (100 to 90) and lighten in the
    // dark one (4 to 22).
    c.surfaceContainerLowest = n(dark ? 4 : 100);
    c.surfaceContainerLow = n(dark ? 10 : 96);
    c.surfaceContainer = n(dark ? 12 : 94);
    c.surfaceContainerHigh = n(dark ? 17 : 92);
    c.surfaceContainerHighest = n(dark ? 22 : 90);
    // Also the app's muted text: tones that read at 4.5:1 on every surface
    // container of their brightness (tone 90 light, tone 22 dark).
    c.outline = nv(dark ? 66 : 42);
    c.outlineVariant = nv(dark ? 30 : 80);
    c.inverseSurface = n(dark ? 90 : 20);
    c.onInverseSurface = n(dark ? 20 : 95);
    // The primary tone of the opposite scheme, since inverseSurface has the opposite brightness.
    c.inversePrimary = p(dark ? 40 : 80);
    c.shadow = QColor(0, 0, 0);
    c.scrim = QColor(0, 0, 0);
    return c;
}

} // namespace qm::theme
