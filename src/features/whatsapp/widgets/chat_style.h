#pragma once

// The look of a chat thread in one place: the chat typography ("Helvetica
// Neue", then "Helvetica" and "Arial"), the bubble colours of the light and
// the dark theme, and the fixed colour of each sender's name.

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>

class QWidget;

namespace qm::chat {

// The chat family with its fallbacks, letter spacing 0.
QStringList chatFontFamilies();
// A chat font at a pixel size and weight (400 regular, 500 medium, 600 semi-bold).
QFont chatFont(qreal pixelSize, int weight = 400, bool italic = false);

// Gives a part of the interface the chat family, keeping its sizes, weights
// and colours (what the stand-alone chat page and the chat list are wrapped in).
void applyWaTypography(QWidget* widget);

// The body style: white (dark) or 0xFF111B21 (light), 14.2 px, 19 px lines.
QTextCharFormat waBodyStyle(bool dark);
// The body style in the link colour, underlined.
QTextCharFormat waLinkStyle(bool dark);
inline constexpr qreal kBodyPixelSize = 14.2;
inline constexpr qreal kBodyLineHeight = 19.0;  // 14.2 × 1.3380281690140845

// Material greys.
inline constexpr QRgb grey300 = 0xFFE0E0E0;
inline constexpr QRgb grey400 = 0xFFBDBDBD;
inline constexpr QRgb grey600 = 0xFF757575;
inline constexpr QRgb grey700 = 0xFF616161;

struct ChatColors {
    QColor ownBubble, otherBubble, highlight;
    QColor muted;         // grey 400 dark, grey 600 light
    QColor body;          // the body text
    QColor strongText;    // white / black at 87 %
    QColor onBubbleFaint; // sent-by name: white / black at 60 %
    QColor tagText, tagFill;
    QColor quoteFill, quoteText;
    QColor failedRed;
    QColor chipText, chipFill, chipBorder;
    QColor mediaFill;     // loading boxes, document cards: white / black at 6 %
    QColor readTick;      // the two blue checks
    QColor pendingClock;
    QColor link;
};
const ChatColors& chatColors(bool dark);

// The fixed colour of a sender's name: the same name always gets the same
// colour, in every run (a hash of our own, never a per-process seeded one).
QColor senderColor(const QString& name);
// The hash behind it: 31·h + c over the UTF-16 units, as a 32-bit integer.
qint32 stableNameHash(const QString& name);

} // namespace qm::chat
