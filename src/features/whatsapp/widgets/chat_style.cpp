/*
 * Supplies the fonts, text formats and colours of the chat, in a light and a dark variant chosen
 * by the caller's flag. The text formats build on chatFont(), and the link format takes its colour
 * from the shared palette. Sender colours are derived from the name alone, so the same name gets
 * the same colour in both variants and in every run.
 */
#include "features/whatsapp/widgets/chat_style.h"

#include <QTextFormat>
#include <QWidget>

#include <cstdlib>

namespace qm::chat {

QStringList chatFontFamilies()
{
    return {QStringLiteral("Helvetica Neue"), QStringLiteral("Helvetica"), QStringLiteral("Arial")};
}

QFont chatFont(qreal pixelSize, int weight, bool italic)
{
    QFont f;
    f.setFamilies(chatFontFamilies());
    // QFont accepts only pixel sizes above zero, so a size such as 0.3, which rounds to 0, is
    // raised to 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void applyWaTypography(QWidget* widget)
{
    // Starts from the widget's own font so that its size, weight and slant survive; only the
    // families and the letter spacing are replaced.
    QFont f = widget->font();
    f.setFamilies(chatFontFamilies());
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    widget->setFont(f);
}

QTextCharFormat waBodyStyle(bool dark)
{
    QTextCharFormat f;
    f.setFont(chatFont(kBodyPixelSize), QTextCharFormat::FontPropertiesAll);
    f.setForeground(dark ? QColor(Qt::white) : QColor(0xFF111B21));
    return f;
}

QTextCharFormat waLinkStyle(bool dark)
{
    // Copies the body format first, so links keep its font and differ only in colour and
    // underline. The underline must be set after that copy.
    QTextCharFormat f = waBodyStyle(dark);
    f.setForeground(chatColors(dark).link);
    f.setFontUnderline(true);
    return f;
}

namespace {

// QColor's constructor from a QRgb ignores the alpha byte, so translucent colours go through here.
// The 0xFF in the argument is overwritten by a.
QColor alpha(QRgb rgb, qreal a)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(a));
    return c;
}

ChatColors makeColors(bool dark)
{
    ChatColors c;
    c.ownBubble = dark ? QColor(0xFF1B5E20) : QColor(0xFFDCF8C6);
    c.otherBubble = dark ? QColor(0xFF303030) : QColor(Qt::white);
    c.highlight = dark ? alpha(0xFFFFC107, 0.28) : alpha(0xFFFFE082, 0.55);  // amber / amber 200
    c.muted = dark ? QColor(grey400) : QColor(grey600);
    c.body = dark ? QColor(Qt::white) : QColor(0xFF111B21);
    c.strongText = dark ? QColor(Qt::white) : alpha(0xFF000000, 0.87);
    c.onBubbleFaint = dark ? alpha(0xFFFFFFFF, 0.60) : alpha(0xFF000000, 0.60);
    c.tagText = dark ? alpha(0xFFFFFFFF, 0.65) : alpha(0xFF000000, 0.65);
    c.tagFill = dark ? alpha(0xFFFFFFFF, 0.08) : alpha(0xFF000000, 0.08);
    c.quoteFill = dark ? alpha(0xFFFFFFFF, 0.07) : alpha(0xFF000000, 0.07);
    c.quoteText = dark ? QColor(grey300) : QColor(grey700);
    c.failedRed = dark ? QColor(0xFFEF9A9A) : QColor(0xFFD32F2F);
    c.chipText = dark ? QColor(grey300) : QColor(grey700);
    c.chipFill = dark ? alpha(0xFF000000, 0.25) : QColor(Qt::white);
    c.chipBorder = dark ? alpha(0xFFFFFFFF, 0.18) : QColor(grey300);
    c.mediaFill = dark ? alpha(0xFFFFFFFF, 0.06) : alpha(0xFF000000, 0.06);
    c.readTick = QColor(0xFF2196F3);
    c.pendingClock = dark ? alpha(0xFFFFFFFF, 0.60) : alpha(0xFF000000, 0.45);
    c.link = dark ? QColor(0xFF40C4FF) : QColor(0xFF027EB5);  // light-blue accent / fixed blue
    return c;
}

} // namespace

const ChatColors& chatColors(bool dark)
{
    // Both palettes are built on the first call and live until the program ends, so callers may
    // keep the reference and painting does not rebuild them.
    static const ChatColors light = makeColors(false);
    static const ChatColors darkColors = makeColors(true);
    return dark ? darkColors : light;
}

qint32 stableNameHash(const QString& name)
{
    // Unsigned arithmetic makes overflow wrap in a defined way, where a signed sum would be
    // undefined. "Al" gives 65 * 31 + 108 = 2123, and an empty name gives 0.
    quint32 h = 0;
    for (const QChar ch : name)
        h = h * 31u + ch.unicode();
    return qint32(h);
}

QColor senderColor(const QString& name)
{
    static constexpr QRgb palette[] = {0xFF1B5E20, 0xFF0D47A1, 0xFFBF360C, 0xFF4A148C,
                                       0xFFE65100, 0xFF006064, 0xFF880E4F};
    // The hash can be negative, which would give a negative index. It is widened to 64 bits before
    // the absolute value because the lowest 32-bit value has no positive counterpart. For "Al",
    // 2123 % 7 is 2, the third colour.
    const qint64 h = std::llabs(qint64(stableNameHash(name)));
    return QColor(palette[h % 7]);
}

} // namespace qm::chat
