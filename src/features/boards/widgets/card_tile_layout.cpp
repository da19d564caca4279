/*
 * Turns one card and a width into the list of boxes, texts and colours that make up its tile, with
 * no widget involved. The sections run top to bottom along one cursor, the Builder's y: a section
 * reads it as its top, appends its items and leaves it one row gap below its own bottom, so a
 * section with nothing to show takes no height. Widths are measured with the fonts stored in the
 * items. Two lists of shaped texts run parallel to the items by index, and a final pass fills what
 * was not shaped while measuring.
 */
#include "features/boards/widgets/card_tile_layout.h"

#include "shared/theme/theme.h"
#include "shared/widgets/user_avatar.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace qm::boards {

namespace {

using Kind = TileItem::Kind;
using ui::Icon;
namespace tm = tile_metrics;

// Glyph size and gap are also subtracted from the room left for the text beside a glyph, so a
// text's width and its wrapping follow from them.
constexpr qreal glyphSize = 14;
constexpr qreal glyphGap = 4;
constexpr qreal chipHeight = 20;
constexpr qreal chipInset = 6;
constexpr qreal chunkGap = 10;

QFont smallFont() { return theme::AppTheme::font(12, 400); }
QFont titleFont() { return theme::AppTheme::font(14, 500); }
QFont chipFont() { return theme::AppTheme::font(11, 500); }

// Lines of `text` within `width`, at most maxLines, the last one elided when
// the text does not fit. `boldPrefix` characters at the start are semi-bold.
struct Line {
    QString text;
    // Counts characters of this line, not of the whole text; 0 when the bold prefix ended on an
    // earlier line.
    int boldChars = 0;
};

// The text is first broken into all its lines, since only the full count tells whether the last
// shown line must be elided. A width of 1 or less gives no lines, so the caller's cursor does not
// move.
QList<Line> wrap(const QString& text, const QFont& font, qreal width, int maxLines, int boldPrefix = 0)
{
    QList<Line> out;
    if (width <= 1)
        return out;
    QFont bold = font;
    bold.setWeight(QFont::DemiBold);
    QTextLayout layout(text, font);
    // The prefix is measured in its bold font, which is wider; measured in the normal font, a line
    // could break too late and overflow once painted.
    if (boldPrefix > 0) {
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = boldPrefix;
        range.format.setFont(bold);
        layout.setFormats({range});
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's start and length are read, as it decides where
        // the line breaks.
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    for (int i = 0; i < spans.size() && i < maxLines; ++i) {
        const auto [start, length] = spans[i];
        Line l;
        if (i == maxLines - 1 && spans.size() > maxLines) {
            // The last shown line takes the rest of the text, elided.
            const QString rest = text.mid(start).simplified();
            // The remainder is measured in one font only: bold when the line starts inside the
            // prefix, else the normal one.
            const QFontMetricsF fm(start < boldPrefix ? bold : font);
            l.text = fm.elidedText(rest, Qt::ElideRight, width);
        } else {
            l.text = text.mid(start, length);
            // The space at which the line broke belongs to its span; it is dropped so that it is
            // not part of the painted text.
            while (l.text.endsWith(QLatin1Char(' ')) || l.text.endsWith(QLatin1Char('\n')))
                l.text.chop(1);
        }
        // With a prefix of 6, a line starting at 0 gets 6 bold characters and one starting at 4
        // gets 2; a line starting at 6 or later gets 0. The upper limit is the text after chopping
        // or eliding, so the count stays within the string.
        l.boldChars = std::clamp(boldPrefix - start, 0, int(l.text.size()));
        out.append(l);
    }
    return out;
}

QStaticText plainStaticText(const QString& text)
{
    QStaticText shaped(text);
    // QStaticText guesses the format by default, so a card title holding markup would be rendered
    // as rich text; here it is shown literally.
    shaped.setTextFormat(Qt::PlainText);
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    return shaped;
}

QStaticText shapedText(const QString& text, const QFont& font)
{
    QStaticText shaped = plainStaticText(text);
    // Preparing with the font makes size() answer for that font; without it the size would be that
    // of the default font. The painter has to draw with the same font to reuse this shaping.
    shaped.prepare(QTransform(), font);
    return shaped;
}

// Places boxes left to right, wrapping to a new line when one does not fit.
struct Flow {
    qreal left, width, gap, lineGap;
    qreal x, y, lineHeight = 0;
    bool empty = true;

    Flow(qreal left, qreal top, qreal width, qreal gap, qreal lineGap = 4)
        : left(left), width(width), gap(gap), lineGap(lineGap), x(left), y(top)
    {
    }
    // Returns the top left corner for a box and moves on past it. Width is the caller's to limit:
    // a box wider than the flow is placed at the left edge and sticks out.
    QPointF place(qreal w, qreal h)
    {
        // With left 0, width 100 and gap 4, a first box 60 wide goes to x 0 and leaves x at 64. A
        // second one of 60 would end at 124, so it starts the next line. The very first box never
        // wraps, which avoids an empty line above it.
        if (!empty && x + w > left + width) {
            y += lineHeight + lineGap;
            x = left;
            lineHeight = 0;
        }
        const QPointF at(x, y);
        x += w + gap;
        // The tallest box so far sets the line's height, so boxes of mixed heights do not overlap
        // the next line.
        lineHeight = std::max(lineHeight, h);
        empty = false;
        return at;
    }
    // Two lines of 20 with a line gap of 4 end 44 below the top; without boxes the bottom is the
    // top itself.
    qreal bottom() const { return empty ? y : y + lineHeight; }
};

// Appends to a layout it holds by reference, so that layout must outlive it. line(), text() and
// chunks() move y themselves, while chunk() only paints where it is told and leaves y to its
// caller.
class Builder {
public:
    Builder(CardTileLayout& out, qreal left, qreal width) : out_(out), left_(left), width_(width) {}

    // A glyph and a one-line text, elided to the chunk's width `w`; the text
    // is shaped once, for its width and for its paint (`measured`, when the
    // caller measured it already).
    void chunk(const QString& role, Icon glyph, const QString& text, const QFont& font, const QColor& color,
               const QPointF& at, qreal w, qreal h, std::optional<QStaticText> measured = std::nullopt)
    {
        const qreal gy = at.y() + (h - glyphSize) / 2;
        out_.items.append({Kind::glyph, role + QStringLiteral("-icon"), QRectF(at.x(), gy, glyphSize, glyphSize),
                           {}, color, {}, {}, glyph, {}, 0});
        const qreal tx = at.x() + glyphSize + glyphGap;
        // Clamped at 0, as a chunk narrower than its glyph and gap would give the text box a
        // negative width.
        const qreal tw = std::max<qreal>(0, w - glyphSize - glyphGap);
        QStaticText shaped = measured ? *measured : shapedText(text, font);
        QString shown = text;
        // Only a text that is too wide is elided and shaped a second time; the usual one keeps its
        // first shaping.
        if (shaped.size().width() > tw) {
            shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, tw);
            shaped = shapedText(shown, font);
        }
        out_.items.append({Kind::text, role, QRectF(tx, at.y(), tw, h), shown, color, {}, font, glyph, {}, 0});
        // The glyph and any items appended since the last chunk get empty entries here, which puts
        // this text's shaping at the index of its item. The final pass recognises the empty ones
        // and fills them.
        out_.shaped.resize(size_t(out_.items.size()));
        out_.shaped.back() = std::move(shaped);
    }

    // One full-width line: a glyph and an elided text.
    void line(const QString& role, Icon glyph, const QString& text, const QColor& color)
    {
        const QFont font = smallFont();
        const qreal h = std::max(glyphSize, QFontMetricsF(font).height());
        chunk(role, glyph, text, font, color, QPointF(left_, y), width_, h);
        y += h + tm::rowGap;
    }

    // Wrapped text lines from y.
    void text(const QString& role, const QList<Line>& lines, const QFont& font, const QColor& color, qreal x,
              qreal width)
    {
        // Advances by line heights alone, so the caller adds the row gap after the block. The
        // lines stay unshaped here and are handled in the final pass.
        const qreal h = QFontMetricsF(font).height();
        for (const Line& l : lines) {
            out_.items.append({Kind::text, role, QRectF(x, y, width, h), l.text, color, {}, font, Icon::check, {},
                               l.boldChars});
            y += h;
        }
    }

    // A row of glyph-and-text chunks that wraps.
    struct Chunk {
        QString role;
        Icon glyph;
        QString text;
        QColor color;
        QFont font = smallFont();
    };
    void chunks(const QList<Chunk>& list)
    {
        // Without this return an empty row would still add a row gap to the tile's height.
        if (list.isEmpty())
            return;
        Flow flow(left_, y, width_, chunkGap);
        for (const Chunk& c : list) {
            const qreal h = std::max(glyphSize, QFontMetricsF(c.font).height());
            QStaticText shaped = shapedText(c.text, c.font);
            // The extra 1 keeps rounding from eliding a text that fits: for a text 50 wide the
            // chunk is 14 + 4 + 50 + 1 = 69, leaving 51 for the text. A chunk capped at the full
            // width is elided in chunk().
            const qreal w = std::min(width_, glyphSize + glyphGap + shaped.size().width() + 1);
            chunk(c.role, c.glyph, c.text, c.font, c.color, flow.place(w, h), w, h, std::move(shaped));
        }
        y = flow.bottom() + tm::rowGap;
    }

    // Top of the next section, in tile coordinates; it has to be set to the top padding before the
    // first section is added.
    qreal y = 0;

private:
    CardTileLayout& out_;
    qreal left_, width_;
};

} // namespace

// Gives the first match only, though roles such as "label" or a wrapped "title" repeat. The
// pointer goes into the item list and is invalid once that list changes; null when the role is not
// there.
const TileItem* CardTileLayout::find(const QString& role) const
{
    for (const TileItem& item : items)
        if (item.role == role)
            return &item;
    return nullptr;
}

bool CardTileLayout::looksLike(const CardTileLayout& other) const
{
    // The shaped texts are left out, as they follow entirely from the items.
    return items == other.items && holdButton == other.holdButton && holdIsButton == other.holdIsButton
           && moveButton == other.moveButton && audioPlayer == other.audioPlayer
           && audioSource == other.audioSource && height == other.height && width == other.width
           && onHold == other.onHold;
}

// One entry per item, so a title wrapped to three lines gives three strings, as shown and possibly
// elided.
QStringList CardTileLayout::texts(const QString& role) const
{
    QStringList out;
    for (const TileItem& item : items)
        if (item.role == role && (item.kind != Kind::glyph))
            out.append(item.text);
    return out;
}

// The time since the last message and the due date look are worked out from `now` and stored as
// finished text, so a kept layout does not age by itself; it has to be made again to update them.
CardTileLayout layoutCardTile(const CardTileInputs& in, qreal width, const QDateTime& now)
{
    CardTileLayout out;
    out.width = width;
    const CardData& card = in.card.data();
    out.onHold = card.isOnHold;
    const qreal left = tm::padding;
    // At least 20, so that later widths stay positive on a tile that is very narrow or has no
    // width yet; the content is then wider than the tile.
    const qreal inner = std::max<qreal>(20, width - 2 * tm::padding);
    const QColor secondary = secondaryTextColor(in.isDark);
    const QColor primaryText = in.isDark ? QColor(Qt::white) : theme::appTheme().colors.onSurface;
    Builder b(out, left, inner);
    b.y = tm::padding;

    // 1. Parent.
    if (card.extras().parentCardTitle && !card.extras().parentCardTitle->isEmpty())
        b.line(QStringLiteral("parent"), Icon::subItemArrow, *card.extras().parentCardTitle, secondary);

    // 2. Agent state.
    if (card.extras().agentState) {
        // A state without a badge look adds neither a pill nor height.
        if (const auto look = agentBadgeLook(*card.extras().agentState)) {
            const QFont font = chipFont();
            // Side padding of 8, a glyph of 12, a gap of 4, the text and 8 again, capped at the
            // content width.
            const qreal w = std::min(inner, 8 + 12 + 4 + QFontMetricsF(font).horizontalAdvance(look->text) + 8);
            const QRectF pill(left, b.y, w, chipHeight);
            const Icon glyph = look->tone == AgentTone::red     ? Icon::raisedHand
                                : look->tone == AgentTone::green ? Icon::checkCircle
                                                                 : Icon::robot;
            out.items.append({Kind::pill, QStringLiteral("agent"), pill, look->text, agentInk(look->tone),
                              agentFill(look->tone), font, glyph, look->tooltip, 0});
            b.y += chipHeight + tm::rowGap;
        }
    }

    // 3. Title with the hold and move controls at its right.
    qreal controls = 0;
    const bool holdButton = in.canEdit && !in.inClosingColumn;
    // Where the hold state cannot be toggled, a held card still shows it as a mere mark; it takes
    // the same place as the button, and holdIsButton tells the two apart.
    const bool holdMark = !holdButton && card.isOnHold;
    // With a single column there is nowhere to move the card to.
    const bool moveButton = in.canMove && in.columns.size() > 1;
    if (holdButton || holdMark)
        controls += tm::controlSize;
    if (moveButton)
        controls += tm::controlSize;
    // The controls take their width from all title lines, not just the first, so the text never
    // runs under them; 4 more separates the two.
    const qreal titleWidth = inner - controls - (controls > 0 ? 4 : 0);
    const QFont tf = titleFont();
    // Kept because adding the title moves y, while the controls line up with the title's first
    // line.
    const qreal titleTop = b.y;
    b.text(QStringLiteral("title"), wrap(card.title, tf, titleWidth, 4), tf,
           card.isOnHold ? onHoldTitleColor(in.isDark) : primaryText, left, titleWidth);
    // The controls are packed against the right edge, hold before move, so a lone control sits at
    // the very right.
    qreal cx = left + inner - controls;
    // Centres the controls on the first title line; where they are taller than it, they start a
    // little above the title.
    const qreal cy = titleTop + (QFontMetricsF(tf).height() - tm::controlSize) / 2;
    if (holdButton || holdMark) {
        out.holdButton = QRectF(cx, cy, tm::controlSize, tm::controlSize);
        out.holdIsButton = holdButton;
        cx += tm::controlSize;
    }
    if (moveButton)
        out.moveButton = QRectF(cx, cy, tm::controlSize, tm::controlSize);
    // A one-line title can be shorter than the controls, so the lower of the two bottoms counts;
    // otherwise the next section would overlap them.
    b.y = std::max(b.y, controls > 0 ? cy + tm::controlSize : b.y) + tm::rowGap;

    // 4. Voice note.
    if (const auto src = audioUrlFromHtml(card.description)) {
        out.audioSource = *src;
        // Only the place of the player is reserved here, with a fixed height of 40.
        out.audioPlayer = QRectF(left, b.y, inner, 40);
        b.y += 40 + tm::rowGap;
    }

    // 5. Outcome, else the next step.
    if (card.outcomeValue) {
        // The colon and space belong to the bold prefix: "Dato: " makes 6 bold characters. An
        // outcome that is set but empty still shows its label and still hides the next step.
        const QString label = card.outcomeLabel.value_or(QStringLiteral("Dato")) + QStringLiteral(": ");
        const QFont f = smallFont();
        b.text(QStringLiteral("outcome"), wrap(label + *card.outcomeValue, f, inner, 2, int(label.size())), f,
               primaryText, left, inner);
        b.y += tm::rowGap;
    } else if (card.nextStep) {
        const QColor color = card.nextStepLate ? dueToneColor(DueTone::overdue, in.isDark) : secondary;
        QFont f = smallFont();
        // Set before measuring and wrapping, as semi-bold text is wider.
        if (card.nextStepLate)
            f.setWeight(QFont::DemiBold);
        const qreal textLeft = left + glyphSize + glyphGap;
        const qreal top = b.y;
        const qreal h = QFontMetricsF(f).height();
        // The glyph is centred on the first line and not on the whole block, which may have two
        // lines.
        out.items.append({Kind::glyph, QStringLiteral("nextStep-icon"),
                          QRectF(left, top + (h - glyphSize) / 2, glyphSize, glyphSize), {}, color, {}, {},
                          Icon::arrowCircleRight, {}, 0});
        b.text(QStringLiteral("nextStep"), wrap(*card.nextStep, f, inner - glyphSize - glyphGap, 2), f, color,
               textLeft, inner - glyphSize - glyphGap);
        b.y += tm::rowGap;
    }

    // 6. Labels.
    if (!card.labels.isEmpty()) {
        const QFont f = chipFont();
        const QFontMetricsF fm(f);
        Flow flow(left, b.y, inner, 4);
        for (const Label& label : card.labels) {
            const qreal advance = fm.horizontalAdvance(label.name);
            const qreal w = std::min(inner, advance + 2 * chipInset + 1);
            const QColor fill = parseLabelColor(label.color);
            const QPointF at = flow.place(w, chipHeight);
            // Compares with the plain advance to skip eliding where it is not needed. An advance
            // of 50 gives a chip of 50 + 12 + 1 = 63 with room for 51, so the name stays whole;
            // with an advance of 120 in a content width of 100 the room is 88 and the name is
            // elided. The full name goes along as the tooltip.
            const QString shown = advance <= w - 2 * chipInset ? label.name
                                                               : fm.elidedText(label.name, Qt::ElideRight, w - 2 * chipInset);
            out.items.append({Kind::chip, QStringLiteral("label"), QRectF(at, QSizeF(w, chipHeight)), shown,
                              textColorOnFill(fill),
                              fill, f, Icon::check, label.name, 0});
        }
        b.y = flow.bottom() + tm::rowGap;
    }

    // 7. Assignees.
    if (!card.assignedUsers.isEmpty()) {
        qreal x = left;
        // At most three avatars and a counter, in one row that does not wrap: five users give
        // three avatars and "+2".
        const int shown = int(std::min<qsizetype>(3, card.assignedUsers.size()));
        const QFont f = theme::AppTheme::font(tm::avatarSize * 0.38, 600);
        for (int i = 0; i < shown; ++i) {
            const User& u = card.assignedUsers[i];
            const QString name = u.name.isEmpty() ? u.email : u.name;
            // The colour comes from the email where there is one, so it stays the same when the
            // user is renamed.
            out.items.append({Kind::avatar, QStringLiteral("assignee"), QRectF(x, b.y, tm::avatarSize, tm::avatarSize),
                              UserAvatar::initials(name), Qt::white, UserAvatar::paletteColor(u.email.isEmpty() ? name : u.email), f,
                              Icon::check, name, 0});
            x += tm::avatarSize + 4;
        }
        if (card.assignedUsers.size() > 3) {
            const QColor fill = in.isDark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
            out.items.append({Kind::counter, QStringLiteral("moreAssignees"),
                              QRectF(x, b.y, tm::avatarSize, tm::avatarSize),
                              QStringLiteral("+%1").arg(card.assignedUsers.size() - 3), primaryText, fill,
                              theme::AppTheme::font(10, 600), Icon::check, {}, 0});
        }
        b.y += tm::avatarSize + tm::rowGap;
    }

    // 8. Creator.
    if (card.creatorUserName && !card.creatorUserName->isEmpty())
        b.line(QStringLiteral("creator"), Icon::person, *card.creatorUserName, secondary);

    // 9. Last WhatsApp message, with how long ago at the right.
    if (card.lastWhatsappText && !card.lastWhatsappText->trimmed().isEmpty()) {
        const QFont f = smallFont();
        const QFontMetricsF fm(f);
        QString ago;
        qreal agoWidth = 0;
        if (card.lastWhatsappAt) {
            ago = shortAgo(*card.lastWhatsappAt, now);
            // The age is measured first because the message gets what is left of the line. Without
            // a timestamp the width stays 0 and the message takes the full line.
            agoWidth = fm.horizontalAdvance(ago) + 1;
        }
        const qreal h = std::max(glyphSize, fm.height());
        const Icon glyph = card.lastWhatsappFromMe.value_or(false) ? Icon::reply : Icon::person;
        b.chunk(QStringLiteral("lastMessage"), glyph, card.lastWhatsappText->trimmed(), f, secondary,
                QPointF(left, b.y), inner - (agoWidth > 0 ? agoWidth + 6 : 0), h);
        if (!ago.isEmpty())
            out.items.append({Kind::text, QStringLiteral("lastMessageAgo"),
                              QRectF(left + inner - agoWidth, b.y, agoWidth, h), ago, secondary, {}, f, Icon::check,
                              {}, 0});
        b.y += h + tm::rowGap;
    }

    // 10. Hours.
    {
        // A missing amount counts as 0, and reading the optional afterwards relies on
        // showsHoursAmount refusing 0.
        QList<Builder::Chunk> row;
        // An amount that reads as nothing ("0m", a card just created) is not shown.
        if (showsHoursAmount(card.workingHours.value_or(0)))
            row.append({QStringLiteral("workingHours"), Icon::work, formatHoursAmount(*card.workingHours), secondary});
        if (showsHoursAmount(card.calendarHours.value_or(0)))
            row.append({QStringLiteral("calendarHours"), Icon::clock, formatHoursAmount(*card.calendarHours),
                        secondary});
        b.chunks(row);
    }

    // 11. Estimation and subtasks.
    {
        QList<Builder::Chunk> row;
        if (showsHoursAmount(card.estimation.value_or(0)))
            row.append({QStringLiteral("estimation"), Icon::hourglass,
                        QStringLiteral("Est: ") + formatHoursAmount(*card.estimation), secondary});
        if (card.subtaskTotal.value_or(0) > 0)
            row.append({QStringLiteral("subtasks"), Icon::tree, subtaskText(in.card),
                        subtasksDone(in.card) ? QColor::fromRgb(theme::named::green) : secondary});
        b.chunks(row);
    }

    // 12. Due date and stage deadline.
    {
        QList<Builder::Chunk> row;
        if (card.dueDate) {
            const DueDateLook look = dueDateLook(*card.dueDate, in.board, now);
            row.append({QStringLiteral("due"), Icon::calendar, look.text, dueToneColor(look.tone, in.isDark)});
        }
        if (card.stageSlaStatus) {
            const SlaLook look = slaLook(*card.stageSlaStatus, card.daysInStage);
            // The chunk carries its own font, so a semi-bold text is also measured as semi-bold.
            QFont f = smallFont();
            if (look.semiBold)
                f.setWeight(QFont::DemiBold);
            row.append({QStringLiteral("sla"), Icon::timer, look.text,
                        theme::readableText(look.color, in.isDark ? theme::appDarkTheme() : theme::appTheme()), f});
        }
        b.chunks(row);
    }

    // 13. Projects.
    if (in.projectsEnabled && !card.extras().projects.isEmpty()) {
        const QFont f = chipFont();
        const QFontMetricsF fm(f);
        const QColor fill = in.isDark ? QColor(0x4A, 0x14, 0x8C, 0x66) : QColor(0xF3, 0xE5, 0xF5);
        const QColor ink = in.isDark ? QColor(0xCE, 0x93, 0xD8) : QColor(0x6A, 0x1B, 0x9A);
        Flow flow(left, b.y, inner, 4);
        for (const VexaProject& project : card.extras().projects) {
            // The 16 taken off again when eliding is the glyph of 12 and its gap of 4. A name 80
            // wide gives a pill of 6 + 12 + 4 + 80 + 6 + 1 = 109 and room for 81, so it is not
            // cut.
            const qreal w = std::min(inner, chipInset + 12 + 4 + fm.horizontalAdvance(project.name) + chipInset + 1);
            const QPointF at = flow.place(w, chipHeight);
            out.items.append({Kind::pill, QStringLiteral("project"), QRectF(at, QSizeF(w, chipHeight)),
                              fm.elidedText(project.name, Qt::ElideRight, w - 2 * chipInset - 16), ink, fill, f,
                              Icon::business, project.name, 0});
        }
        b.y = flow.bottom() + tm::rowGap;
    }

    // The title section adds a row gap even on a bare card, so there is one after the last section
    // to swap for the bottom padding. Rounded up, since a fraction cut off would clip the last
    // row.
    out.height = std::ceil(b.y - tm::rowGap + tm::padding);
    // The texts not shaped while measuring are shaped on their first paint,
    // in the font they are drawn in; those drawn in the middle of their box
    // (chips, avatars, counters) are shaped now, as their width places them.
    out.shaped.resize(size_t(out.items.size()));
    // Gets one entry per item in the loop below, so the same index serves the item, its shaped
    // text and its lead.
    out.shapedLeads.reserve(size_t(out.items.size()));
    for (qsizetype i = 0; i < out.items.size(); ++i) {
        const TileItem& item = out.items[i];
        const bool lead = item.kind == Kind::text && item.boldPrefix > 0;
        const bool centred = item.kind == Kind::chip || item.kind == Kind::avatar || item.kind == Kind::counter;
        QStaticText& shaped = out.shaped[size_t(i)];
        // Still empty means that chunk() did not shape this item; the texts it did shape are kept
        // as they are.
        if (shaped.text().isEmpty() && centred)
            shaped = shapedText(item.text, item.font);
        else if (shaped.text().isEmpty())
            shaped = plainStaticText(lead ? item.text.mid(item.boldPrefix) : item.text);
        // A line with a bold start is kept in two parts, as one static text is drawn in one font:
        // "Dato: 1200" becomes the lead "Dato: " and the rest "1200". Other items get an empty
        // lead to keep the indexes aligned.
        out.shapedLeads.push_back(lead ? plainStaticText(item.text.left(item.boldPrefix)) : QStaticText());
    }
    return out;
}

SharedTileLayout sharedCardTileLayout(const CardTileInputs& inputs, qreal width)
{
    // The layout is const behind the pointer, so several holders can share it without one changing
    // it for the others; a new width or new inputs need a new layout.
    return std::make_shared<const CardTileLayout>(layoutCardTile(inputs, width));
}

} // namespace qm::boards
