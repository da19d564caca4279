#pragma once

// The one place for the application's look: colour scheme, named colours,
// spacing and fonts, light and dark. Widgets take their colours from here.

#include "engine/launch_screen.h"
#include "shared/theme/color_scheme.h"

#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QString>

#include <functional>
#include <optional>

class QPushButton;
class QWidget;

namespace qm::theme {

// The colour at `alpha` opacity (0 to 1).
inline QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Colours that do not come from the scheme: fixed marks of the product.
namespace named {
inline constexpr QRgb seed = 0xFF0079BF;          // brand blue, also every progress indicator
// The splash's arc: the launch screen the program draws before the app loads has it too.
inline constexpr QRgb splashProgress = engine::launch::kArcColor;
inline constexpr QRgb whatsappGreen = 0xFF25D366;
inline constexpr QRgb offlineOrange = 0xFFEF6C00;  // orange 800
inline constexpr QRgb amber = 0xFFFFC107;
inline constexpr QRgb amber800 = 0xFFFF8F00;
inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb green800 = 0xFF2E7D32;        // dark green text on a green tint
inline constexpr QRgb red = 0xFFF44336;
inline constexpr QRgb grey = 0xFF9E9E9E;           // also the label fallback
inline constexpr QRgb snackError = 0xFFD32F2F;
inline constexpr QRgb snackSuccess = 0xFF388E3C;
inline constexpr QRgb shimmerLightBase = 0xFFE0E0E0;
inline constexpr QRgb shimmerLightHighlight = 0xFFF5F5F5;
inline constexpr QRgb shimmerDarkBase = 0xFF616161;
inline constexpr QRgb shimmerDarkHighlight = 0xFF757575;
} // namespace named

// Spacing steps in device-independent pixels.
namespace spacing {
inline constexpr int xs = 4;
inline constexpr int s = 8;
inline constexpr int m = 12;
inline constexpr int l = 16;
inline constexpr int xl = 24;
inline constexpr int xxl = 32;
} // namespace spacing

// The widest a form or a column of text runs on a wide window: lines beyond
// it are hard to follow and fields look like bars.
inline constexpr int readableWidth = 640;

enum class TextRole {
    titleLarge,   // 22
    titleMedium,  // 16, weight 500
    titleSmall,   // 14, weight 500
    bodyLarge,    // 16
    bodyMedium,   // 14
    bodySmall,    // 12
    labelLarge,   // 14, weight 500
    labelMedium,  // 12, weight 500
    labelSmall,   // 11, weight 500
};

struct AppTheme {
    ColorScheme colors;

    bool dark() const { return colors.dark; }
    QFont font(TextRole role) const;
    // The same font at another pixel size and weight (e.g. a badge's 11 / 500).
    static QFont font(qreal pixelSize, int weight);
    QPalette palette() const;
    QString styleSheet() const;

    // Filled buttons are at least 48 high.
    static constexpr int filledButtonHeight = 48;
    static constexpr int fieldRadius = 4;
    static constexpr int scrollBarThickness = 10;
    static constexpr QMargins fieldPadding{16, 12, 16, 12};
    // The height of a one-line field (text or drop-down) and the slot a
    // drop-down keeps for its arrow.
    static constexpr int fieldHeight = 40;
    static constexpr int comboArrowWidth = 32;
    static constexpr int cardElevation = 1;
    static constexpr QMargins cardMargins{16, 6, 16, 6};
};

const AppTheme& appTheme();
const AppTheme& appDarkTheme();

// `sheet` without the blanks that mean nothing in a style sheet (those that
// touch its punctuation, outside quotes); it reads the same.
QString compactStyleSheet(const QString& sheet);

// The theme in force (set by ThemeController; the light one until then).
const AppTheme& currentTheme();
void setCurrentTheme(const AppTheme& theme);

// One of the scheme's colour roles.
using ColorRole = QColor ColorScheme::*;
// The role whose colour `color` is (its opacity aside) in `theme`, or none.
// Plain white and black are never taken for a role: they are fixed marks
// (a tick on a coloured fill, a play mark on a picture). A widget given a
// role's colour takes that role again when the theme changes.
ColorRole roleOf(const QColor& color, const AppTheme& theme = currentTheme());
// The role's colour in `theme` at `alpha` opacity (0 to 1).
QColor roleColor(ColorRole role, qreal alpha = 1, const AppTheme& theme = currentTheme());

// Maps a colour a widget kept of an old look to the new look's colour, or
// to none when it is not one of the old look's.
using Recolour = std::function<std::optional<QColor>(const QColor&)>;
// Turns the colours of the old look that widgets under `root` (and `root`)
// keep of their own, in their palettes and style sheets, into the new
// look's: a colour a widget set once at construction from a role follows a
// change of theme like one it takes at paint time. The style sheets turn at
// once; the palettes by the step answered, to run once the new look's
// palettes and style sheet are applied: a colour that changed meanwhile (one
// the widget takes from its parent, or from a style sheet) is not its own. Each widget is turned once to a look: `look` names
// it (a widget already turned to it, from an outer tree, is left).
[[nodiscard]] std::function<void()> recolourTree(QWidget* root, const Recolour& map, const char* lookKey, int look);
// The map of the app's themes: a role's colour of `from` (at any opacity) to
// the role's colour of `to` at that opacity.
Recolour themeRecolour(const AppTheme& from, const AppTheme& to);

// Runs `style` now and again each time a new theme is in force (its palette
// and style sheet already applied), for as long as `context` lives: for the
// colours a widget keeps of its own (a style sheet, a palette, a pixmap).
void follow(QObject* context, std::function<void()> style);
// Tells everything that follows the theme that a new one is in force (the
// theme controller, once it has applied it).
void announceThemeApplied();

// A fixed colour of the product as text (or an icon beside text) on the
// theme's pages, panels and cards: readable on every surface container of
// the theme, keeping its hue (see readableOn). Take it again when the
// theme changes.
QColor readableText(const QColor& color, const AppTheme& theme = currentTheme());
inline QColor readableText(QRgb color, const AppTheme& theme = currentTheme())
{
    return readableText(QColor::fromRgba(color), theme);
}

// Button looks of the style sheet, chosen per button.
enum class ButtonKind { filled, outlined, text, destructive };
void styleButton(QPushButton* button, ButtonKind kind);

} // namespace qm::theme
