/*
 * Turns HTML into a delta by walking the parsed tree once and gathering the inline pieces of a
 * line until something ends it. Text, pictures and kept elements wait in pieces_; a br, the start
 * or end of a block, or a newline in preformatted text makes endLine write them out with the block
 * attributes in force. Each Frame holds its own copies of the inline and block attributes, so
 * leaving an element brings the outer formatting back by itself. The list kind and depth are
 * shared by the whole walk instead, so leaveBlock must undo what enterBlock did to them. take()
 * comes last and finishes a line still pending.
 */
#include "framework/html/html_fragment.h"
#include "framework/html/html_safety.h"
#include "framework/richtext/html_delta.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace qm::richtext {

namespace {

using html::Node;
using html::NodeKind;

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// A missing attribute reads as an empty string, like one written without a value; hasAttr is what
// tells the two apart.
QString attrOf(const Node& node, std::string_view name)
{
    const std::string* value = node.attr(name);
    return value ? qs(*value) : QString();
}

bool hasAttr(const Node& node, std::string_view name)
{
    return node.attr(name) != nullptr;
}

// Elements that begin and end a line. A tag in none of these sets, other than br and img, is
// walked as inline, so its text joins the line around it.
const QSet<QString>& blockTags()
{
    static const QSet<QString> tags{
        QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("li"), QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("blockquote"), QStringLiteral("pre"), QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("main"),
        QStringLiteral("nav"), QStringLiteral("aside"), QStringLiteral("address"), QStringLiteral("figure"),
        QStringLiteral("figcaption"), QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("dd"),
        QStringLiteral("center"), QStringLiteral("body"), QStringLiteral("html")};
    return tags;
}

// Blocks that make a line of their own even when they hold nothing.
const QSet<QString>& lineTags()
{
    static const QSet<QString> tags{QStringLiteral("p"),  QStringLiteral("h1"), QStringLiteral("h2"),
                                    QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
                                    QStringLiteral("h6"), QStringLiteral("li"), QStringLiteral("pre")};
    return tags;
}

// Inert elements the delta does not model, kept whole (once stripped of
// anything active, like the rest of the markup).
const QSet<QString>& keptTags()
{
    static const QSet<QString> tags{QStringLiteral("audio"),  QStringLiteral("video"),   QStringLiteral("table"),
                                    QStringLiteral("hr"),     QStringLiteral("canvas"),  QStringLiteral("picture"),
                                    QStringLiteral("details")};
    return tags;
}

// Elements whose content is neither text nor kept.
const QSet<QString>& droppedTags()
{
    // An input is skipped by the walk, yet itemKind still sees it, because it looks through the
    // li's children before they are walked.
    static const QSet<QString> tags{QStringLiteral("script"), QStringLiteral("style"),  QStringLiteral("template"),
                                    QStringLiteral("head"),   QStringLiteral("title"),  QStringLiteral("meta"),
                                    QStringLiteral("link"),   QStringLiteral("base"),   QStringLiteral("input"),
                                    QStringLiteral("noscript"), QStringLiteral("select"), QStringLiteral("textarea")};
    return tags;
}

// "color: red; font-weight: bold" as lower-case names and trimmed values.
QList<std::pair<QString, QString>> styleDeclarations(const QString& style)
{
    QList<std::pair<QString, QString>> out;
    for (const QString& part : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        out.append({part.left(colon).trimmed().toLower(), part.mid(colon + 1).trimmed()});
    }
    return out;
}

bool isBoldWeight(const QString& value)
{
    const QString v = value.toLower();
    if (v == QLatin1String("bold") || v == QLatin1String("bolder"))
        return true;
    bool ok = false;
    const int weight = v.toInt(&ok);
    // Numeric weights count from 600 up: 700 is bold, 500 is not. Words such as normal fail the
    // conversion and are not bold.
    return ok && weight >= 600;
}

QString alignOf(const Node& node)
{
    QString align = attrOf(node, "align").toLower();
    // The style is read after the align attribute and replaces it, and a later text-align replaces
    // an earlier one.
    for (const auto& [name, value] : styleDeclarations(attrOf(node, "style")))
        if (name == QLatin1String("text-align"))
            align = value.toLower();
    if (align == QLatin1String("center") || align == QLatin1String("right") || align == QLatin1String("justify"))
        return align;
    return {};
}

// A no-break space is not in this set, so it survives the collapsing in text().
bool isWhite(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f');
}

constexpr int kMaxIndent = 8;

class Converter {
public:
    Delta take()
    {
        // Text after the last block, or with no block at all, has no closing tag to end its line,
        // so it becomes a plain line here.
        if (!pieces_.isEmpty())
            endLine({});
        // Even empty input gives one newline, so the result is never an empty delta. The result is
        // moved out, so this is called once.
        if (out_.isEmpty())
            out_.insert(QStringLiteral("\n"));
        return std::move(out_);
    }

    // Walks the children of `node` in document order with an explicit stack
    // (markup written by others may nest deeply).
    void walkChildren(const Node& node, const QVariantMap& inline_, const QVariantMap& block, bool pre)
    {
        std::vector<Frame> stack;
        stack.push_back(Frame{&node, inline_, block, pre});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < top.node->children.size()) {
                // The position advances before the child is entered, so the walk resumes at the
                // next sibling once the child's frame is popped.
                const Node& child = *top.node->children[top.next++];
                if (std::optional<Frame> inner = enter(child, top))
                    stack.push_back(std::move(*inner)); // `top` is not used after this
                continue;
            }
            // The frame is moved out before the pop destroys it, as leaveBlock still needs its tag
            // and block attributes.
            const Frame done = std::move(top);
            stack.pop_back();
            if (done.isBlock)
                leaveBlock(done);
        }
    }

private:
    // An element being walked: what its content is written with, and, for a
    // block, what its end restores and decides.
    struct Frame {
        Frame(const Node* n, QVariantMap i, QVariantMap b, bool p)
            : node(n), inline_(std::move(i)), block(std::move(b)), pre(p)
        {
        }
        // Borrowed from the tree, which must outlive the walk and stay unchanged during it.
        const Node* node = nullptr;
        QVariantMap inline_;
        QVariantMap block;
        bool pre = false;
        std::size_t next = 0; // the next child to walk
        bool isBlock = false;
        QString tag;
        QString savedList; // the enclosing list's kind, back once a nested list ends
        // The value of lines_ on entry; if it is the same on leaving, nothing inside has ended a
        // line.
        qsizetype linesBefore = 0;
    };

    // Writes what `node` is on its own; the frame its children are walked
    // in, when they are.
    std::optional<Frame> enter(const Node& node, const Frame& outer)
    {
        if (node.kind == NodeKind::Text) {
            text(qs(node.text), outer.inline_, outer.block, outer.pre);
            return std::nullopt;
        }
        if (node.kind != NodeKind::Element)
            return std::nullopt;
        const QString tag = qs(node.tag);
        if (droppedTags().contains(tag))
            return std::nullopt;
        if (keptTags().contains(tag)) {
            std::string markup;
            html::serializeNode(node, markup);
            // The attributes stay empty: bold or a link around a kept element is not recorded on
            // it.
            pieces_.append(DeltaOp{Embed{Embed::html, qs(markup)}, {}});
            return std::nullopt;
        }
        if (tag == QLatin1String("br")) {
            // The line takes the enclosing block's attributes. A p holding "a", br, "b" gives two
            // lines; a p holding only a br gives one blank line, since leaveBlock then sees that a
            // line was already ended.
            endLine(outer.block);
            return std::nullopt;
        }
        if (tag == QLatin1String("img")) {
            const QString src = attrOf(node, "src").trimmed();
            if (!src.isEmpty())
                pieces_.append(DeltaOp{Embed{Embed::image, src}, linkOnly(outer.inline_)});
            return std::nullopt;
        }
        if (blockTags().contains(tag))
            return enterBlock(node, tag, outer);
        // isBlock stays false, so leaving an inline element ends no line, and the block attributes
        // pass through to any text inside.
        return Frame{&node, inlineFor(node, tag, outer.inline_, outer.pre), outer.block, outer.pre};
    }

    Frame enterBlock(const Node& node, const QString& tag, const Frame& outer)
    {
        // What came before belongs to the enclosing block.
        if (!pieces_.isEmpty())
            endLine(outer.block);
        // The outer block attributes are copied and then added to, so a heading inside a
        // blockquote carries both.
        Frame f{&node, inlineFor(node, tag, outer.inline_, outer.pre), outer.block, outer.pre};
        f.isBlock = true;
        f.tag = tag;
        // Saved before the ol and ul branches overwrite it. The depth needs no copy, since
        // leaveBlock takes back the same single step.
        f.savedList = listKind_;
        QVariantMap& block = f.block;
        if (tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1).isDigit())
            block.insert(attr::header, tag.at(1).digitValue());
        else if (tag == QLatin1String("blockquote"))
            block.insert(attr::blockquote, true);
        else if (tag == QLatin1String("pre")) {
            block.insert(attr::codeBlock, true);
            f.pre = true;
        } else if (tag == QLatin1String("ol")) {
            listKind_ = QStringLiteral("ordered");
            ++listDepth_;
        } else if (tag == QLatin1String("ul")) {
            ++listDepth_;
            const QString checked = attrOf(node, "data-checked");
            listKind_ = checked == QLatin1String("true")    ? QStringLiteral("checked")
                      : checked == QLatin1String("false") ? QStringLiteral("unchecked")
                                                           : QStringLiteral("bullet");
        } else if (tag == QLatin1String("li")) {
            // Replaces the kind inherited from an outer item when lists are nested. It relies on
            // listKind_ having been set when the enclosing ol or ul was entered.
            block.insert(attr::list, itemKind(node));
            // An item in a nested list inherits the outer item's indent, so that is cleared and
            // worked out anew from the depth: depth 1 has none, depth 3 gives 2, and depth 12
            // gives 8, the cap.
            block.remove(attr::indent);
            if (listDepth_ > 1)
                block.insert(attr::indent, std::min(listDepth_ - 1, kMaxIndent));
        }
        if (const QString align = alignOf(node); !align.isEmpty())
            block.insert(attr::align, align);
        // Taken after the flush above, so the enclosing block's line is not counted as this
        // block's. With "a" followed by an empty p, the flush makes lines_ 1 and the p starts from
        // 1; starting from 0 would lose its blank line.
        f.linesBefore = lines_;
        return f;
    }

    void leaveBlock(const Frame& f)
    {
        // Restoring the list state first does not affect the line ended below, whose attributes
        // were fixed in the frame on entry.
        if (f.tag == QLatin1String("ol") || f.tag == QLatin1String("ul")) {
            listKind_ = f.savedList;
            --listDepth_;
        }
        // Pending pieces always become a line. With none pending, an empty p adds a blank line and
        // an empty div adds nothing; an li whose text sits in a p adds no second line, because the
        // p has already raised lines_.
        if (!pieces_.isEmpty())
            endLine(f.block);
        else if (lines_ == f.linesBefore && lineTags().contains(f.tag))
            endLine(f.block);
    }

    // The list kind of an item: its own check state, a check box inside it,
    // else the kind of its list.
    QString itemKind(const Node& li)
    {
        // The sources are tried in order of precedence: data-checked, then the class, then a
        // leading check box, then the list's own kind.
        const QString checked = attrOf(li, "data-checked");
        if (checked == QLatin1String("true"))
            return QStringLiteral("checked");
        if (checked == QLatin1String("false"))
            return QStringLiteral("unchecked");
        const QStringList classes = attrOf(li, "class").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (classes.contains(QLatin1String("checked")))
            return QStringLiteral("checked");
        if (classes.contains(QLatin1String("unchecked")))
            return QStringLiteral("unchecked");
        for (const auto& child : li.children) {
            if (child->isElement("input") && attrOf(*child, "type").toLower() == QLatin1String("checkbox"))
                return hasAttr(*child, "checked") ? QStringLiteral("checked") : QStringLiteral("unchecked");
            // Blank text may come before the check box, but any other element or visible text ends
            // the search, so a box further into the item does not decide its kind.
            if (child->kind == NodeKind::Element || !qs(child->text).trimmed().isEmpty())
                break;
        }
        // The kind is empty for an li outside any list, which is then written as a bullet.
        return listKind_.isEmpty() ? QStringLiteral("bullet") : listKind_;
    }

    // Takes the attributes by value, so the outer frame's map is untouched. Blocks go through here
    // too, which is how a colour set on a p reaches its text.
    QVariantMap inlineFor(const Node& node, const QString& tag, QVariantMap attrs, bool pre) const
    {
        if (tag == QLatin1String("strong") || tag == QLatin1String("b"))
            attrs.insert(attr::bold, true);
        else if (tag == QLatin1String("em") || tag == QLatin1String("i"))
            attrs.insert(attr::italic, true);
        else if (tag == QLatin1String("u") || tag == QLatin1String("ins"))
            attrs.insert(attr::underline, true);
        else if (tag == QLatin1String("s") || tag == QLatin1String("strike") || tag == QLatin1String("del"))
            attrs.insert(attr::strike, true);
        else if (tag == QLatin1String("code") && !pre)
            attrs.insert(attr::code, true);
        else if (tag == QLatin1String("a")) {
            const QString href = attrOf(node, "href").trimmed();
            if (!href.isEmpty())
                attrs.insert(attr::link, href);
        } else if (tag == QLatin1String("font")) {
            if (const QString color = attrOf(node, "color").trimmed(); !color.isEmpty())
                attrs.insert(attr::color, color);
        }
        // Read after the tag, so a style colour replaces the one from a font element's color
        // attribute.
        for (const auto& [name, value] : styleDeclarations(attrOf(node, "style"))) {
            if (name == QLatin1String("font-weight")) {
                if (isBoldWeight(value))
                    attrs.insert(attr::bold, true);
            } else if (name == QLatin1String("font-style")) {
                if (value.toLower() == QLatin1String("italic"))
                    attrs.insert(attr::italic, true);
            } else if (name == QLatin1String("text-decoration") || name == QLatin1String("text-decoration-line")) {
                // Tested separately from line-through, since one value may name both.
                if (value.contains(QLatin1String("underline"), Qt::CaseInsensitive))
                    attrs.insert(attr::underline, true);
                if (value.contains(QLatin1String("line-through"), Qt::CaseInsensitive))
                    attrs.insert(attr::strike, true);
            } else if (name == QLatin1String("color")) {
                if (!value.isEmpty())
                    attrs.insert(attr::color, value);
            } else if (name == QLatin1String("background-color") || name == QLatin1String("background")) {
                // The background shorthand can hold a picture, which is not a colour and is left
                // out.
                if (!value.isEmpty() && !value.contains(QLatin1String("url("), Qt::CaseInsensitive))
                    attrs.insert(attr::background, value);
            }
        }
        return attrs;
    }

    // A picture keeps the link around it but none of the text formats, such as bold or colour.
    static QVariantMap linkOnly(const QVariantMap& attrs)
    {
        QVariantMap out;
        if (attrs.contains(attr::link))
            out.insert(attr::link, attrs.value(attr::link));
        return out;
    }

    void text(QString data, const QVariantMap& attrs, const QVariantMap& block, bool pre)
    {
        if (pre) {
            const QStringList parts = data.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < parts.size(); ++i) {
                // A newline separates parts, so one ends the line before every part but the first:
                // "a\nb" ends the line of "a" and leaves "b" pending.
                if (i > 0)
                    endLine(block);
                // Empty parts are not stored, because a non-empty pieces_ means an unfinished
                // line. After "a\n" nothing is pending, and leaveBlock adds no extra line.
                if (!parts[i].isEmpty())
                    pieces_.append(DeltaOp{parts[i], attrs});
            }
            return;
        }
        // White space collapses to one blank, and none at the start of a line.
        QString collapsed;
        collapsed.reserve(data.size());
        // The state carries over from the previous piece, so "a " in bold followed by " b" keeps a
        // single blank. Blank text between blocks collapses to nothing and so makes no stray line.
        bool white = atLineStartOrAfterBlank();
        for (QChar c : data) {
            if (isWhite(c)) {
                if (!white)
                    collapsed += QLatin1Char(' ');
                white = true;
            } else {
                collapsed += c;
                white = false;
            }
        }
        if (!collapsed.isEmpty())
            pieces_.append(DeltaOp{collapsed, attrs});
    }

    bool atLineStartOrAfterBlank() const
    {
        if (pieces_.isEmpty())
            return true;
        const DeltaOp& last = pieces_.last();
        // After a picture or kept element this is false, so a blank that follows one is kept.
        return last.isText() && last.text().endsWith(QLatin1Char(' '));
    }

    void endLine(const QVariantMap& block)
    {
        // A blank before the end of a line is not shown by a browser either.
        if (!pieces_.isEmpty() && pieces_.last().isText()) {
            QString& last = std::get<QString>(pieces_.last().insert);
            // Removing one character is enough, since text() has already collapsed runs of white
            // space to one blank. In a code block, blanks are content and stay.
            if (last.endsWith(QLatin1Char(' ')) && !block.contains(attr::codeBlock))
                last.chop(1);
        }
        for (const DeltaOp& piece : pieces_) {
            if (piece.isText())
                out_.insert(piece.text(), piece.attributes);
            else
                out_.insertEmbed(piece.embed(), piece.attributes);
        }
        pieces_.clear();
        // Block attributes go on the newline, not on the text before it. With no pieces pending,
        // this writes a blank line.
        out_.insert(QStringLiteral("\n"), block);
        ++lines_;
    }

    Delta out_;
    // The pieces of the line not yet ended; out_ receives them only through endLine.
    QList<DeltaOp> pieces_;
    qsizetype lines_ = 0;
    // Kind of the innermost open list, empty outside any list.
    QString listKind_;
    int listDepth_ = 0; // lists open around the walk
};

} // namespace

Delta htmlToDelta(const QString& html)
{
    // Nothing active comes in: scripts, frames, objects, foreign content,
    // handlers and unsafe addresses go before anything is read, so neither
    // the editor nor what it writes back holds them.
    html::Fragment fragment = html::Fragment::parse(html);
    html::removeActiveContent(fragment.root());
    Converter converter;
    converter.walkChildren(fragment.root(), {}, {}, false);
    return converter.take();
}

} // namespace qm::richtext
