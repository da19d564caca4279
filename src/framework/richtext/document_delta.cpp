/*
 * Carries a Delta into a QTextDocument and back. Writing goes from splitLines through writeLines,
 * which formats one block for each line and hands its pieces to insertPiece; documentDelta walks
 * the blocks and fragments and rebuilds the ops. The two directions mirror each other: what
 * blockFormatFor and charFormatFor set, lineAttributes and inlineAttributes read, so a change to
 * one side needs its match on the other. Data that Qt's formats have no place for, such as kept
 * HTML and colours as written, travels in custom format properties.
 */
#include "framework/richtext/document_delta.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextObjectInterface>

#include <algorithm>

namespace qm::richtext {

namespace {

// Numbered above UserObject and UserProperty, the ranges Qt leaves to applications, so they do not
// collide with its own formats. The four property ids must stay distinct, since they can meet in
// one format.
constexpr int kKeptObject = QTextFormat::UserObject + 1;
constexpr int kKeptHtml = QTextFormat::UserProperty + 1;
constexpr int kCodeBlock = QTextFormat::UserProperty + 2;
constexpr int kColorText = QTextFormat::UserProperty + 3;
constexpr int kBackgroundText = QTextFormat::UserProperty + 4;

// This colour is for display: it is set as the foreground without kColorText, so reading back does
// not turn it into a colour attribute.
const QColor kLinkColor(0x1a, 0x73, 0xe8);

// The weight of a heading's text that is not bold on its own.
constexpr QFont::Weight kHeadingWeight = QFont::DemiBold;

// What a kept element shows in the editor: its tag in a small box.
class KeptElementObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    // Used for both measuring and drawing, so the box always fits the text in it. A kept table
    // shows its tag name in angle brackets, and markup without a leading element shows "html" the
    // same way.
    static QString label(const QTextFormat& format)
    {
        QString name = Embed{Embed::html, format.property(kKeptHtml).toString()}.keptTag();
        if (name.isEmpty())
            name = QStringLiteral("html");
        if (name == QLatin1String("audio"))
            return QStringLiteral("\u266A Audio");
        if (name == QLatin1String("video"))
            return QStringLiteral("\u25B6 Video");
        return QLatin1Char('<') + name + QLatin1Char('>');
    }

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        // The extra 16 and 6 leave 8 units at each side of the label and 3 above and below it.
        const QFontMetricsF metrics(format.toCharFormat().font());
        return QSizeF(metrics.horizontalAdvance(label(format)) + 16, metrics.height() + 6);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The border is the painter's own pen colour at 40% opacity; the label then switches to
        // the format's foreground if it has one. The half-unit inset keeps the border's stroke
        // inside the rectangle. Saving and restoring the painter keeps these settings from
        // reaching the text drawn next.
        QColor border = painter->pen().color();
        border.setAlphaF(0.4f);
        painter->setPen(border);
        painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const QTextCharFormat chars = format.toCharFormat();
        if (chars.foreground().style() != Qt::NoBrush)
            painter->setPen(chars.foreground().color());
        painter->setFont(chars.font());
        painter->drawText(rect, Qt::AlignCenter, label(format));
        painter->restore();
    }
};

// Gives 3 for level 1, 2 for level 2, down to -2 for level 6.
int fontSizeAdjustment(int header)
{
    // As Qt's own HTML reader sizes h1 … h6.
    return std::clamp(4 - header, -2, 3);
}

// Line attributes as a block format, read back by lineAttributes. A header outside 1 to 6, or one
// that is not a number, leaves a normal paragraph. List membership is not set here, since it needs
// the block to be in the document; writeLines adds it.
QTextBlockFormat blockFormatFor(const QVariantMap& a)
{
    QTextBlockFormat format;
    if (const int header = a.value(attr::header).toInt(); header >= 1 && header <= 6)
        format.setHeadingLevel(header);
    if (a.value(attr::blockquote).toBool()) {
        format.setProperty(QTextFormat::BlockQuoteLevel, 1);
        format.setLeftMargin(16);
    }
    if (a.value(attr::codeBlock).toBool()) {
        format.setProperty(kCodeBlock, true);
        format.setBackground(QColor(0, 0, 0, 18));
    }
    // The check state sits on the block because checked and unchecked items can share one list.
    const QString list = a.value(attr::list).toString();
    if (list == QLatin1String("checked"))
        format.setMarker(QTextBlockFormat::MarkerType::Checked);
    else if (list == QLatin1String("unchecked"))
        format.setMarker(QTextBlockFormat::MarkerType::Unchecked);
    const QString align = a.value(attr::align).toString();
    if (align == QLatin1String("center"))
        format.setAlignment(Qt::AlignHCenter);
    else if (align == QLatin1String("right"))
        format.setAlignment(Qt::AlignRight);
    else if (align == QLatin1String("justify"))
        format.setAlignment(Qt::AlignJustify);
    return format;
}

// Takes the line's attributes as well, because code blocks and headings change how their text
// looks. The order matters: a link's colour replaces a colour attribute's, and the heading's
// weight replaces the one set for bold.
QTextCharFormat charFormatFor(const QVariantMap& a, const QVariantMap& line)
{
    QTextCharFormat format;
    if (a.value(attr::bold).toBool())
        format.setFontWeight(QFont::Bold);
    if (a.value(attr::italic).toBool())
        format.setFontItalic(true);
    if (a.value(attr::underline).toBool())
        format.setFontUnderline(true);
    if (a.value(attr::strike).toBool())
        format.setFontStrikeOut(true);
    if (a.value(attr::code).toBool() || line.value(attr::codeBlock).toBool()) {
        format.setFontFixedPitch(true);
        format.setFontFamilies({QStringLiteral("monospace")});
    }
    // The text of the colour is stored even if QColor cannot parse it: such a colour is not
    // painted but still comes back unchanged from inlineAttributes. The background works the same
    // way.
    if (const QString color = a.value(attr::color).toString(); !color.isEmpty()) {
        format.setProperty(kColorText, color);
        if (const QColor c = QColor::fromString(color); c.isValid())
            format.setForeground(c);
    }
    if (const QString background = a.value(attr::background).toString(); !background.isEmpty()) {
        format.setProperty(kBackgroundText, background);
        if (const QColor c = QColor::fromString(background); c.isValid())
            format.setBackground(c);
    }
    if (const QString link = a.value(attr::link).toString(); !link.isEmpty()) {
        format.setAnchor(true);
        // The underline set with a link belongs to its look, which is why inlineAttributes reports
        // no underline on a link.
        format.setAnchorHref(link);
        format.setForeground(kLinkColor);
        format.setFontUnderline(true);
    }
    if (const int header = line.value(attr::header).toInt(); header >= 1 && header <= 6) {
        // A heading's own weight is semibold, so that bold inside it stays
        // told apart (and is read back as bold).
        format.setProperty(QTextFormat::FontSizeAdjustment, fontSizeAdjustment(header));
        format.setFontWeight(a.value(attr::bold).toBool() ? QFont::Bold : kHeadingWeight);
    }
    return format;
}

// Tells writeLines whether a line may join the list open at its level: a check item after a bullet
// joins it, an ordered item starts a new list.
QString listFamily(const QString& kind)
{
    if (kind == QLatin1String("ordered"))
        return kind;
    if (kind.isEmpty())
        return {};
    return QStringLiteral("bullet"); // bullets and check items draw in one kind of list
}

QVariantMap lineAttributes(const QTextBlock& block);

// One inline piece at the cursor, formatted for a line with the attributes `line`.
void insertPiece(QTextCursor& cursor, const DeltaOp& piece, const QVariantMap& line)
{
    if (piece.isText()) {
        // Pieces come from splitLines and hold no "\n", which insertText would turn into a new
        // block.
        cursor.insertText(piece.text(), charFormatFor(piece.attributes, line));
    } else if (piece.embed().type == Embed::image) {
        QTextImageFormat image;
        image.setName(piece.embed().value);
        // A link is the one attribute a picture carries into the document, and documentDelta reads
        // back just that one.
        if (const QString link = piece.attributes.value(attr::link).toString(); !link.isEmpty()) {
            image.setAnchor(true);
            image.setAnchorHref(link);
        }
        cursor.insertImage(image);
    } else {
        // The element becomes a single placeholder character whose format holds the markup. The
        // object type makes the layout call the registered KeptElementObject to measure and draw
        // it.
        QTextCharFormat kept = charFormatFor({}, line);
        kept.setObjectType(kKeptObject);
        kept.setProperty(kKeptHtml, piece.embed().value);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), kept);
    }
}

// With startInCurrentBlock the first line formats the block at the cursor; without it, that line
// opens a new block too. The cursor ends after the last piece written.
void writeLines(QTextCursor& cursor, const Delta& delta, bool startInCurrentBlock)
{
    const QList<DeltaLine> lines = splitLines(delta);
    // The lists open at each nesting level, outermost first, with their kinds.
    QList<QTextList*> lists;
    QStringList families;
    bool first = startInCurrentBlock;
    for (const DeltaLine& line : lines) {
        const QTextBlockFormat blockFormat = blockFormatFor(line.attributes);
        const QTextCharFormat lineChars = charFormatFor({}, line.attributes);
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, lineChars);
        first = false;
        const QString kind = line.attributes.value(attr::list).toString();
        const QString nextFamily = listFamily(kind);
        // A line outside any list closes all open ones, so an ordered list after a paragraph
        // counts from 1 again.
        if (nextFamily.isEmpty()) {
            lists.clear();
            families.clear();
        } else {
            // Depth can go at most one level below the open lists: an indent of 3 right after a
            // paragraph becomes 0, and after a first-level item it becomes 1. Resizing drops
            // deeper lists, so a later nested item starts a new one, and fills a new level with a
            // null pointer that the next test relies on.
            const qsizetype depth = std::clamp<qsizetype>(line.attributes.value(attr::indent).toInt(), 0, lists.size());
            lists.resize(depth + 1);
            families.resize(depth + 1);
            if (lists[depth] && families[depth] == nextFamily) {
                lists[depth]->add(cursor.block());
            } else {
                QTextListFormat listFormat;
                const bool ordered = nextFamily == QLatin1String("ordered");
                static const QTextListFormat::Style bullets[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                                                 QTextListFormat::ListSquare};
                listFormat.setStyle(ordered ? QTextListFormat::ListDecimal : bullets[depth % 3]);
                // Qt's list indent starts at 1 where the attribute starts at 0; lineAttributes
                // subtracts the 1 again.
                listFormat.setIndent(int(depth) + 1);
                lists[depth] = cursor.createList(listFormat);
                families[depth] = nextFamily;
            }
        }
        for (const DeltaOp& piece : line.pieces)
            insertPiece(cursor, piece, line.attributes);
    }
}

QVariantMap lineAttributes(const QTextBlock& block)
{
    QVariantMap a;
    const QTextBlockFormat format = block.blockFormat();
    if (const int header = format.headingLevel(); header >= 1 && header <= 6)
        a.insert(attr::header, header);
    if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0)
        a.insert(attr::blockquote, true);
    if (format.boolProperty(kCodeBlock))
        a.insert(attr::codeBlock, true);
    if (const QTextList* list = block.textList()) {
        // The marker is tested before the list's style, since check items sit in a bullet list and
        // would otherwise read as "bullet".
        const auto marker = format.marker();
        if (marker == QTextBlockFormat::MarkerType::Checked)
            a.insert(attr::list, QStringLiteral("checked"));
        else if (marker == QTextBlockFormat::MarkerType::Unchecked)
            a.insert(attr::list, QStringLiteral("unchecked"));
        else {
            const auto style = list->format().style();
            const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                             || style == QTextListFormat::ListSquare;
            a.insert(attr::list, bullet ? QStringLiteral("bullet") : QStringLiteral("ordered"));
        }
        if (const int indent = list->format().indent() - 1; indent > 0)
            a.insert(attr::indent, indent);
    }
    // Left alignment gives no attribute, the same as a block with no alignment set.
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            a.insert(attr::align, QStringLiteral("center"));
        else if (align & Qt::AlignRight)
            a.insert(attr::align, QStringLiteral("right"));
        else if (align & Qt::AlignJustify)
            a.insert(attr::align, QStringLiteral("justify"));
    }
    return a;
}

// Needs the line's attributes to tell formatting of the text itself from what charFormatFor added
// for a heading or a code block.
QVariantMap inlineAttributes(const QTextCharFormat& format, const QVariantMap& line)
{
    QVariantMap a;
    const bool header = line.contains(attr::header);
    const bool codeBlock = line.contains(attr::codeBlock);
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        a.insert(attr::link, format.anchorHref());
    // Semibold counts as bold in a paragraph, but in a heading it is the normal weight, so the
    // threshold there is Bold.
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= boldWeight(header))
        a.insert(attr::bold, true);
    if (format.fontItalic())
        a.insert(attr::italic, true);
    if (format.fontUnderline() && !a.contains(attr::link))
        a.insert(attr::underline, true);
    if (format.fontStrikeOut())
        a.insert(attr::strike, true);
    // In a code block the fixed pitch comes from the line, so it is not repeated as inline code on
    // each run.
    if (!codeBlock && format.fontFixedPitch())
        a.insert(attr::code, true);
    if (const QString color = format.stringProperty(kColorText); !color.isEmpty())
        a.insert(attr::color, color);
    if (const QString background = format.stringProperty(kBackgroundText); !background.isEmpty())
        a.insert(attr::background, background);
    return a;
}

} // namespace

int keptElementObjectType()
{
    return kKeptObject;
}

void registerKeptElements(QTextDocument* document)
{
    // The handler is a child of the document, which therefore deletes it, and finding that child
    // marks the registration as done. Repeated calls add nothing.
    if (document->findChild<KeptElementObject*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    document->documentLayout()->registerHandler(kKeptObject, new KeptElementObject(document));
}

void setDocumentDelta(QTextDocument* document, const Delta& delta)
{
    registerKeptElements(document);
    const bool undo = document->isUndoRedoEnabled();
    // Switching undo off clears the history and keeps the load from being undone into an empty
    // document. The previous setting returns after the edit, and the modified flag is cleared last
    // because the writing sets it.
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    writeLines(cursor, delta, true);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

// The lowest weight that reads as bold. In a heading it must stay above headingWeight, or every
// heading would read back as bold.
int boldWeight(bool heading)
{
    return heading ? QFont::Bold : QFont::DemiBold;
}

int headingWeight()
{
    return kHeadingWeight;
}

// Chooses between three ways: a single line goes into the current line, several lines into an
// empty block start there, and several lines into a block with content split it at the cursor. All
// of it is one edit block, so one undo takes it back.
void insertDelta(QTextCursor& cursor, const Delta& delta)
{
    registerKeptElements(cursor.document());
    // A pasted document ends with a line break that is not part of what was copied.
    Delta trimmed;
    const QList<DeltaOp>& ops = delta.ops();
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const DeltaOp& op = ops[i];
        // Just one "\n" without attributes is removed: "a\nb\n" becomes "a\nb", while the "\n" of
        // a final list item stays and keeps its list attribute.
        if (i == ops.size() - 1 && op.isText() && op.text().endsWith(QLatin1Char('\n')) && op.attributes.isEmpty()) {
            trimmed.insert(op.text().chopped(1), op.attributes);
            continue;
        }
        if (op.isText())
            trimmed.insert(op.text(), op.attributes);
        else
            trimmed.insertEmbed(op.embed(), op.attributes);
    }
    cursor.beginEditBlock();
    const QList<DeltaLine> lines = splitLines(trimmed);
    if (lines.size() <= 1) {
        // Pieces within one line keep the line's own format.
        const QVariantMap here = lineAttributes(cursor.block());
        for (const DeltaLine& line : lines)
            for (const DeltaOp& piece : line.pieces)
                insertPiece(cursor, piece, here);
    } else if (cursor.block().length() <= 1) {
        // A block's length counts its separator, so 1 means empty. The first pasted line may then
        // set the block's format.
        writeLines(cursor, trimmed, true);
    } else {
        // Pasted into a line that has text: what follows the cursor stays a
        // line of the kind it was (a heading stays a heading), the first
        // pasted line joins the line at the cursor, and the others come in
        // between as lines of their own.
        const QTextBlock start = cursor.block();
        const QVariantMap here = lineAttributes(start);
        // Compares the cursor with the end of the block's text. Pasting "x\ny" between "ab" and
        // "cd" first splits off "cd", steps back to the end of "ab", and ends as "abx", "y", "cd".
        // At the end of the line there is nothing to split off, so no empty line is left behind.
        if (cursor.position() < start.position() + start.length() - 1) {
            cursor.insertBlock(start.blockFormat(), cursor.charFormat());
            cursor.movePosition(QTextCursor::PreviousBlock);
            cursor.movePosition(QTextCursor::EndOfBlock);
        }
        for (const DeltaOp& piece : lines.first().pieces)
            insertPiece(cursor, piece, here);
        // The remaining lines are put together again as a delta, each with a "\n" to carry its
        // line attributes, even the last one, which may have had none.
        Delta rest;
        for (qsizetype l = 1; l < lines.size(); ++l) {
            for (const DeltaOp& piece : lines[l].pieces) {
                if (piece.isText())
                    rest.insert(piece.text(), piece.attributes);
                else
                    rest.insertEmbed(piece.embed(), piece.attributes);
            }
            rest.insert(QStringLiteral("\n"), lines[l].attributes);
        }
        // The first pasted line already sits in the current block, so each of these must open its
        // own.
        writeLines(cursor, rest, false);
    }
    cursor.endEditBlock();
}

// Each block adds a "\n" with its line attributes after its fragments, so an empty document gives
// a single "\n" and the result always ends with one.
Delta documentDelta(const QTextDocument* document)
{
    Delta out;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QVariantMap line = lineAttributes(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                QVariantMap a;
                if (image.isAnchor() && !image.anchorHref().isEmpty())
                    a.insert(attr::link, image.anchorHref());
                // Neighbouring characters of equal format share a fragment, so the same picture
                // twice in a row arrives as one fragment of two characters and must give two
                // embeds.
                for (qsizetype i = 0; i < text.size(); ++i)
                    out.insertEmbed(Embed{Embed::image, image.name()}, a);
                continue;
            }
            if (format.objectType() == kKeptObject) {
                for (qsizetype i = 0; i < text.size(); ++i)
                    out.insertEmbed(Embed{Embed::html, format.stringProperty(kKeptHtml)}, {});
                continue;
            }
            const QVariantMap a = inlineAttributes(format, line);
            // A soft line break (Shift+Enter) ends a line of the same kind.
            const QStringList parts = text.split(QChar::LineSeparator);
            // In a level 2 heading, "a" and "b" with a soft break between them become two heading
            // lines. Empty parts, as from a break at either end, are dropped by insert, but their
            // "\n" stays.
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    out.insert(QStringLiteral("\n"), line);
                out.insert(parts[i], a);
            }
        }
        out.insert(QStringLiteral("\n"), line);
    }
    return out;
}

} // namespace qm::richtext

#include "document_delta.moc"
