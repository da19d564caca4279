#include "shared/theme/theme.h"

#include "shared/theme/built_schemes.h"

#include <QApplication>
#include <QPointer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <QPushButton>
#include <QStyle>

#include <iterator>
#include <vector>

namespace qm::theme {

namespace {

const AppTheme* g_current = nullptr;

QString css(const QColor& c)
{
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

} // namespace

QFont AppTheme::font(qreal pixelSize, int weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont AppTheme::font(TextRole role) const
{
    switch (role) {
    case TextRole::titleLarge: return font(22, 400);
    case TextRole::titleMedium: return font(16, 500);
    case TextRole::titleSmall: return font(14, 500);
    case TextRole::bodyLarge: return font(16, 400);
    case TextRole::bodyMedium: return font(14, 400);
    case TextRole::bodySmall: return font(12, 400);
    case TextRole::labelLarge: return font(14, 500);
    case TextRole::labelMedium: return font(12, 500);
    case TextRole::labelSmall: return font(11, 500);
    }
    return font(14, 400);
}

QPalette AppTheme::palette() const
{
    const ColorScheme& c = colors;
    QPalette p;
    p.setColor(QPalette::Window, c.surface);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, c.surfaceContainerLowest);
    p.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    p.setColor(QPalette::Button, c.surfaceContainerLow);
    p.setColor(QPalette::ButtonText, c.primary);
    p.setColor(QPalette::BrightText, c.error);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.tertiary);
    p.setColor(QPalette::ToolTipBase, c.inverseSurface);
    p.setColor(QPalette::ToolTipText, c.onInverseSurface);
    p.setColor(QPalette::Light, c.surfaceContainerHighest);
    p.setColor(QPalette::Midlight, c.outlineVariant);
    p.setColor(QPalette::Mid, c.outline);
    p.setColor(QPalette::Dark, c.outline);
    p.setColor(QPalette::Shadow, c.shadow);
    const QColor disabled = withAlpha(c.onSurface, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

QString AppTheme::styleSheet() const
{
    const ColorScheme& c = colors;
    const QColor disabledBg = withAlpha(c.onSurface, 0.12);
    const QColor disabledFg = withAlpha(c.onSurface, 0.38);
    QString s;
    s += QStringLiteral(
             "QPushButton[qmButton=\"filled\"], QPushButton[qmButton=\"destructive\"] {"
             " border: none; border-radius: 20px; padding: 0 24px; min-height: %1px;"
             " font-weight: 500; background: %2; color: %3; }"
             "QPushButton[qmButton=\"destructive\"] { background: %4; color: %5; }"
             "QPushButton[qmButton=\"filled\"]:hover { background: %6; }"
             // The focus ring takes its width from the padding, so the label
             // keeps the room it was measured with.
             "QPushButton[qmButton=\"filled\"]:focus, QPushButton[qmButton=\"destructive\"]:focus,"
             " QPushButton[qmButton=\"outlined\"]:focus, QPushButton[qmButton=\"text\"]:focus {"
             " outline: none; border: 2px solid %7; }"
             "QPushButton[qmButton=\"filled\"]:focus, QPushButton[qmButton=\"destructive\"]:focus { padding: 0 22px; }"
             "QPushButton[qmButton=\"outlined\"]:focus { padding: 0 23px; }"
             "QPushButton[qmButton=\"text\"]:focus { padding: 0 10px; }"
             "QPushButton[qmButton=\"filled\"]:disabled, QPushButton[qmButton=\"destructive\"]:disabled {"
             " background: %8; color: %9; }")
             .arg(filledButtonHeight)
             .arg(css(c.primary), css(c.onPrimary), css(c.error), css(c.onError),
                 css(c.primary.lighter(112)), css(c.onSurface), css(disabledBg), css(disabledFg));
    s += QStringLiteral(
             "QPushButton[qmButton=\"outlined\"] { border: 1px solid %1; border-radius: 20px;"
             " padding: 0 24px; min-height: 40px; background: transparent; color: %2; font-weight: 500; }"
             "QPushButton[qmButton=\"text\"] { border: none; border-radius: 20px; padding: 0 12px;"
             " min-height: 40px; background: transparent; color: %2; font-weight: 500; }"
             "QPushButton[qmButton=\"outlined\"]:hover, QPushButton[qmButton=\"text\"]:hover { background: %3; }"
             "QPushButton[qmButton=\"outlined\"]:checked { background: %6; border-color: %2; }"
             "QPushButton[qmButton=\"outlined\"]:disabled, QPushButton[qmButton=\"text\"]:disabled { color: %4; border-color: %5; }")
             .arg(css(c.outline), css(c.primary), css(withAlpha(c.primary, 0.08)), css(disabledFg), css(disabledBg),
                  css(withAlpha(c.primary, 0.18)));
    s += QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit { border: 1px solid %1; border-radius: %2px;"
             " padding: %3px %4px; background: transparent; color: %5; selection-background-color: %6; }"
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid %6; }"
             "QProgressBar { border: none; background: %7; border-radius: 2px; max-height: 4px; }"
             "QProgressBar::chunk { background: %8; border-radius: 2px; }")
             .arg(css(c.outline))
             .arg(fieldRadius)
             .arg(fieldPadding.top())
             .arg(fieldPadding.left())
             .arg(css(c.onSurface), css(c.primary), css(c.surfaceContainerHighest), css(QColor::fromRgba(named::seed)));
    // A field its owner made frameless (a subject line, a message body, an
    // inline title) has neither the field's border nor its padding: it sits
    // in a row that draws its own lines and lines its text up itself.
    s += QStringLiteral(
        "QLineEdit[frame=\"false\"], QLineEdit[frame=\"false\"]:focus,"
        " QPlainTextEdit[frameShape=\"NoFrame\"], QPlainTextEdit[frameShape=\"NoFrame\"]:focus,"
        " QTextEdit[frameShape=\"NoFrame\"], QTextEdit[frameShape=\"NoFrame\"]:focus { border: none; padding: 0; }");
    // Drop-down fields stand as tall as the text fields beside them, with the
    // arrow in a slot of its own at the end that the text never runs under.
    s += QStringLiteral(
             "QComboBox { border: 1px solid %1; border-radius: %2px; padding: 0 %3px 0 %4px; min-height: %5px;"
             " background: transparent; color: %6; selection-background-color: %7; }"
             "QComboBox:focus { border: 2px solid %7; padding: 0 %8px 0 %9px; }"
             "QComboBox:disabled { color: %10; border-color: %11; }")
             .arg(css(c.outline))
             .arg(fieldRadius)
             .arg(comboArrowWidth)
             .arg(fieldPadding.left() - 4)
             .arg(fieldHeight - 2)
             .arg(css(c.onSurface), css(c.primary))
             .arg(comboArrowWidth - 1)
             .arg(fieldPadding.left() - 5)
             .arg(css(disabledFg), css(disabledBg));
    // Scroll bars: a faint track and a handle in the text colour, so the
    // handle always stands out from its track (darker on light pages, lighter
    // on dark ones) over any background, including a board's own colour.
    // No arrow buttons; the handle keeps a length that can be grabbed.
    s += QStringLiteral(
             "QScrollBar { background: %1; border: none; margin: 0; }"
             "QScrollBar:vertical { width: %3px; }"
             "QScrollBar:horizontal { height: %3px; }"
             "QScrollBar::handle { background: %2; border-radius: %4px; margin: 2px; }"
             "QScrollBar::handle:vertical { min-height: %5px; }"
             "QScrollBar::handle:horizontal { min-width: %5px; }"
             "QScrollBar::handle:hover { background: %6; }"
             "QScrollBar::handle:pressed { background: %7; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
             .arg(css(withAlpha(c.onSurface, 0.06)), css(withAlpha(c.onSurface, 0.38)))
             .arg(scrollBarThickness)
             .arg(scrollBarThickness / 2 - 2)
             .arg(32)
             .arg(css(withAlpha(c.onSurface, 0.52)), css(withAlpha(c.onSurface, 0.64)));
    // Qt's style sheet parser keeps the tokens of the last sheet it read for
    // the life of the program, every blank among them.
    return compactStyleSheet(s);
}

QString compactStyleSheet(const QString& sheet)
{
    // A blank after "{", "}", ";", ":" or "," or before "{", "}", ";" or ","
    // means nothing; one before ":" may (a descendant's pseudo-state), and
    // one inside quotes is text.
    const auto after = [](QChar c) { return c == u'{' || c == u'}' || c == u';' || c == u':' || c == u','; };
    const auto before = [](QChar c) { return c == u'{' || c == u'}' || c == u';' || c == u',' || c == u' '; };
    QString out;
    out.reserve(sheet.size());
    QChar quote;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u' ' && ((!out.isEmpty() && after(out.back())) || (i + 1 < sheet.size() && before(sheet.at(i + 1))))) {
            continue;
        }
        out += c;
    }
    return out;
}

namespace {

// The scheme ColorScheme::fromSeed makes of the seed, as the build wrote it
// down (shared/theme/built_schemes.h): the seed never changes, so the start
// reads its colours instead of working them out again.
ColorScheme builtScheme(bool dark)
{
    const auto& colours = dark ? built::darkScheme : built::lightScheme;
    static_assert(std::size(built::lightScheme) == std::size(kSchemeColors)
                  && std::size(built::darkScheme) == std::size(kSchemeColors));
    ColorScheme scheme;
    scheme.dark = dark;
    for (size_t i = 0; i < std::size(kSchemeColors); ++i)
        scheme.*kSchemeColors[i] = QColor::fromRgba64(colours[i]);
    return scheme;
}

} // namespace

const AppTheme& appTheme()
{
    static const AppTheme theme{builtScheme(false)};
    return theme;
}

const AppTheme& appDarkTheme()
{
    static const AppTheme theme{builtScheme(true)};
    return theme;
}

const AppTheme& currentTheme()
{
    return g_current ? *g_current : appTheme();
}

void setCurrentTheme(const AppTheme& theme)
{
    g_current = &theme;
}

namespace {

// The product colours readableText was asked for: what a widget kept of one
// theme's reading is found in the other's.
QSet<QRgb>& readableInputs()
{
    static QSet<QRgb> inputs;
    return inputs;
}

} // namespace

QColor readableText(const QColor& color, const AppTheme& theme)
{
    readableInputs().insert(color.rgba());
    const ColorScheme& c = theme.colors;
    return readableOn(color, {c.surface, c.surfaceContainerLowest, c.surfaceContainerLow, c.surfaceContainer,
                              c.surfaceContainerHigh, c.surfaceContainerHighest});
}

namespace {

// Where two roles share a colour in one theme (a container of the primary
// and of the secondary palette, the highest container and the variant
// surface), the one widgets take far more often comes first.
constexpr ColorRole kRoles[] = {
    &ColorScheme::onSurface,          &ColorScheme::onSurfaceVariant,
    &ColorScheme::primary,            &ColorScheme::onPrimary,
    &ColorScheme::primaryContainer,   &ColorScheme::onPrimaryContainer,
    &ColorScheme::secondary,          &ColorScheme::onSecondary,
    &ColorScheme::secondaryContainer, &ColorScheme::onSecondaryContainer,
    &ColorScheme::tertiary,           &ColorScheme::onTertiary,
    &ColorScheme::tertiaryContainer,  &ColorScheme::onTertiaryContainer,
    &ColorScheme::error,              &ColorScheme::onError,
    &ColorScheme::errorContainer,     &ColorScheme::onErrorContainer,
    &ColorScheme::outline,            &ColorScheme::outlineVariant,
    &ColorScheme::onInverseSurface,   &ColorScheme::inversePrimary,
    &ColorScheme::surface,            &ColorScheme::inverseSurface,
    &ColorScheme::surfaceContainerLowest, &ColorScheme::surfaceContainerLow,
    &ColorScheme::surfaceContainer,   &ColorScheme::surfaceContainerHigh,
    &ColorScheme::surfaceContainerHighest, &ColorScheme::surfaceVariant,
};

// What follow() keeps: each context with its style.
struct ThemeFollowers {
    static ThemeFollowers& get()
    {
        // Never destroyed: no style may run after main.
        static auto* one = new ThemeFollowers;
        return *one;
    }
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers;
};

} // namespace

ColorRole roleOf(const QColor& color, const AppTheme& theme)
{
    const QRgb rgb = color.rgb();
    if (rgb == QColor(Qt::white).rgb() || rgb == QColor(Qt::black).rgb())
        return nullptr;
    for (ColorRole r : kRoles)
        if ((theme.colors.*r).rgb() == rgb)
            return r;
    return nullptr;
}

QColor roleColor(ColorRole role, qreal alpha, const AppTheme& theme)
{
    return withAlpha(theme.colors.*role, alpha);
}

namespace {

// A style sheet's colours (#rrggbb, #aarrggbb, rgb(), rgba()) through the map.
QString recolourSheet(const QString& sheet, const Recolour& map)
{
    static const QRegularExpression colour(QStringLiteral(
        R"(#([0-9a-fA-F]{8}|[0-9a-fA-F]{6})\b|rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(,\s*[\d.]+%?\s*)?\))"));
    QString out;
    qsizetype last = 0;
    for (auto it = colour.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QColor c;
        QString alphaPart;
        if (!m.captured(1).isEmpty())
            c = QColor::fromString(QLatin1Char('#') + m.captured(1));
        else {
            c = QColor(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            alphaPart = m.captured(5);
        }
        const std::optional<QColor> to = c.isValid() ? map(c) : std::nullopt;
        if (!to)
            continue;
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        if (!m.captured(1).isEmpty())
            out += to->name(m.captured(1).size() == 8 ? QColor::HexArgb : QColor::HexRgb);
        else
            out += QStringLiteral("rgba(%1,%2,%3%4)")
                       .arg(to->red())
                       .arg(to->green())
                       .arg(to->blue())
                       .arg(alphaPart.isEmpty() ? QStringLiteral(",255") : alphaPart);
        last = m.capturedEnd();
    }
    if (last == 0)
        return sheet;
    out += QStringView(sheet).mid(last);
    return out;
}

} // namespace

std::function<void()> recolourTree(QWidget* root, const Recolour& map, const char* lookKey, int look)
{
    struct Entry {
        QPointer<QWidget> widget;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor was, now;
    };
    std::vector<Entry> entries;
    QList<QWidget*> order{root};
    for (qsizetype i = 0; i < order.size(); ++i)
        for (QObject* child : order[i]->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                order << w;
    for (QWidget* w : order) {
        if (const QVariant was = w->property(lookKey); was.isValid() && was.toInt() == look)
            continue;
        w->setProperty(lookKey, look);
        // The palette is noted before the style sheet turns: a new sheet
        // polishes the widget with the new look's colours at once.
        if (w->testAttribute(Qt::WA_SetPalette)) {
            const QPalette p = w->palette();
            for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                for (int r = 0; r < QPalette::NColorRoles; ++r) {
                    const auto role = QPalette::ColorRole(r);
                    const QColor c = p.color(g, role);
                    if (const std::optional<QColor> to = map(c); to && *to != c)
                        entries.push_back({w, g, role, c, *to});
                }
        }
        if (const QString sheet = w->styleSheet(); !sheet.isEmpty())
            if (const QString again = recolourSheet(sheet, map); again != sheet)
                w->setStyleSheet(again);
    }
    // A colour still as it was once the new look is applied is the widget's
    // own; one it took from its parent or the application, or that the new
    // look's style sheet gave it, has changed and is left.
    return [entries = std::move(entries)] {
        for (size_t i = 0; i < entries.size();) {
            QWidget* w = entries[i].widget;
            QPalette p = w ? w->palette() : QPalette();
            bool changed = false;
            size_t j = i;
            for (; j < entries.size() && entries[j].widget == entries[i].widget; ++j)
                if (w && p.color(entries[j].group, entries[j].role) == entries[j].was) {
                    p.setColor(entries[j].group, entries[j].role, entries[j].now);
                    changed = true;
                }
            if (changed)
                w->setPalette(p);
            i = j;
        }
    };
}

Recolour themeRecolour(const AppTheme& from, const AppTheme& to)
{
    // A product colour as read on one theme, to the same colour as read on the other.
    QHash<QRgb, QColor> products;
    const QSet<QRgb> inputs = readableInputs(); // readableText below adds to it
    for (const QRgb input : inputs) {
        const QColor was = readableText(QColor::fromRgba(input), from);
        if (was.rgb() != QColor(Qt::white).rgb() && was.rgb() != QColor(Qt::black).rgb())
            products.insert(was.rgb(), readableText(QColor::fromRgba(input), to));
    }
    return [&from, &to, products](const QColor& c) -> std::optional<QColor> {
        if (const ColorRole role = roleOf(c, from))
            return roleColor(role, c.alphaF(), to);
        if (const auto it = products.constFind(c.rgb()); it != products.constEnd())
            return withAlpha(*it, c.alphaF() * it->alphaF());
        return std::nullopt;
    };
}

void follow(QObject* context, std::function<void()> style)
{
    style();
    auto& followers = ThemeFollowers::get().followers;
    // Forget those whose context is gone, so the list stays as long as the shown widgets.
    std::erase_if(followers, [](const auto& f) { return f.first.isNull(); });
    followers.emplace_back(context, std::move(style));
}

void announceThemeApplied()
{
    // A style may add followers (a widget it builds); those already have the new look.
    auto now = ThemeFollowers::get().followers;
    for (auto& [context, style] : now)
        if (context)
            style();
}

void styleButton(QPushButton* button, ButtonKind kind)
{
    static const char* names[] = {"filled", "outlined", "text", "destructive"};
    button->setProperty("qmButton", QString::fromLatin1(names[int(kind)]));
    button->setFocusPolicy(Qt::StrongFocus);
    if (kind == ButtonKind::filled || kind == ButtonKind::destructive)
        button->setMinimumHeight(AppTheme::filledButtonHeight);
    // A button not polished yet takes its look when it is first shown.
    if (button->testAttribute(Qt::WA_WState_Polished)) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

} // namespace qm::theme
