#include "framework/richtext/html_delta.h"

#include "framework/html/html_safety.h"

#include <algorithm>

namespace qm::richtext {

namespace {

const QString kImageStyle = QStringLiteral("max-width: 100%; object-fit: contain");
const QString kQuoteStyle = QStringLiteral("border-left: 4px solid #ccc; padding-left: 16px");

QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case 0xA0: out += QLatin1String("&nbsp;"); break;
        default: out += c;
        }
    }
    return out;
}

QString escapeAttribute(const QString& value)
{
    QString out = escapeText(value);
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

// Markup the editor keeps without modelling it (a table, a video), as it
// was written but without anything active: what the editor writes is stored
// by the server and shown by every other client.
QString inertHtml(const QString& markup)
{
    qm::html::Fragment fragment = qm::html::Fragment::parse(markup);
    qm::html::removeActiveContent(fragment.root());
    return fragment.toHtml();
}

bool flag(const QVariantMap& attrs, const QString& name)
{
    return attrs.value(name).toBool();
}

QString inlineHtml(const DeltaOp& op)
{
    const QVariantMap& a = op.attributes;
    QString html;
    if (op.isText()) {
        html = escapeText(op.text());
    } else if (op.embed().type == Embed::image) {
        if (!qm::html::isSafeImageAddress(op.embed().value.toStdString()))
            return {};
        html = QStringLiteral("<img src=\"%1\" style=\"%2\">").arg(escapeAttribute(op.embed().value), kImageStyle);
    } else if (op.embed().type == Embed::html) {
        return inertHtml(op.embed().value); // kept as it was written, less anything active
    } else {
        return {};
    }
    if (flag(a, attr::code))
        html = QStringLiteral("<code>") + html + QStringLiteral("</code>");
    if (flag(a, attr::strike))
        html = QStringLiteral("<s>") + html + QStringLiteral("</s>");
    if (flag(a, attr::underline))
        html = QStringLiteral("<u>") + html + QStringLiteral("</u>");
    if (flag(a, attr::italic))
        html = QStringLiteral("<em>") + html + QStringLiteral("</em>");
    if (flag(a, attr::bold))
        html = QStringLiteral("<strong>") + html + QStringLiteral("</strong>");
    QStringList styles;
    if (const QString color = a.value(attr::color).toString(); !color.isEmpty())
        styles << QStringLiteral("color: ") + color;
    if (const QString background = a.value(attr::background).toString(); !background.isEmpty())
        styles << QStringLiteral("background-color: ") + background;
    if (!styles.isEmpty())
        html = QStringLiteral("<span style=\"%1\">").arg(escapeAttribute(styles.join(QStringLiteral("; ")))) + html
             + QStringLiteral("</span>");
    if (const QString link = a.value(attr::link).toString(); !link.isEmpty() && qm::html::isSafeLinkAddress(link.toStdString(), true))
        html = QStringLiteral("<a href=\"%1\">").arg(escapeAttribute(link)) + html + QStringLiteral("</a>");
    return html;
}

QString piecesHtml(const DeltaLine& line)
{
    QString out;
    for (const DeltaOp& op : line.pieces)
        out += inlineHtml(op);
    return out;
}

// The line's content, or a line break for an empty line (so it keeps its height).
QString lineContent(const DeltaLine& line)
{
    const QString content = piecesHtml(line);
    return content.isEmpty() ? QStringLiteral("<br>") : content;
}

QString alignStyle(const DeltaLine& line)
{
    const QString align = line.attributes.value(attr::align).toString();
    if (align.isEmpty())
        return {};
    return QStringLiteral(" style=\"text-align: %1\"").arg(escapeAttribute(align));
}

// Whether the parser ends an element named `tag` (a paragraph or a heading)
// before this piece: a kept table, and, in a paragraph, a rule or a details
// element too.
bool endsTextBlock(const DeltaOp& piece, const QString& tag)
{
    if (piece.isText())
        return false;
    const QString kept = piece.embed().keptTag();
    return kept == QLatin1String("table") ||
           (tag == QLatin1String("p") && (kept == QLatin1String("hr") || kept == QLatin1String("details")));
}

// A run of a line's pieces without the blanks at its ends, which a reader
// drops at the start and the end of a line.
QList<DeltaOp> trimmedRun(QList<DeltaOp> run)
{
    while (!run.isEmpty() && run.first().isText()) {
        QString& text = std::get<QString>(run.first().insert);
        while (text.startsWith(QLatin1Char(' ')))
            text.remove(0, 1);
        if (!text.isEmpty())
            break;
        run.removeFirst();
    }
    while (!run.isEmpty() && run.last().isText()) {
        QString& text = std::get<QString>(run.last().insert);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        if (!text.isEmpty())
            break;
        run.removeLast();
    }
    return run;
}

// A paragraph or a heading. A kept element the parser would end it before
// stands between the runs of the line's other pieces, each run an element of
// its own: inside, it would read back as two lines around an empty one, one
// more empty line at every save.
QString textBlockHtml(const DeltaLine& line, const QString& tag)
{
    const QString open = QLatin1Char('<') + tag + alignStyle(line) + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const auto ends = [&](const DeltaOp& piece) { return endsTextBlock(piece, tag); };
    if (std::none_of(line.pieces.begin(), line.pieces.end(), ends))
        return open + lineContent(line) + close;
    QString out;
    QList<DeltaOp> run;
    const auto writeRun = [&] {
        if (const QList<DeltaOp> trimmed = trimmedRun(std::move(run)); !trimmed.isEmpty())
            out += open + piecesHtml(DeltaLine{trimmed, {}}) + close;
        run.clear();
    };
    for (const DeltaOp& piece : line.pieces) {
        if (!ends(piece)) {
            run << piece;
            continue;
        }
        writeRun();
        out += inertHtml(piece.embed().value);
    }
    writeRun();
    return out;
}

// The family of lists a line's item belongs to: items of one family share a list element.
QString listFamily(const DeltaLine& line)
{
    const QString kind = line.attributes.value(attr::list).toString();
    if (kind == QLatin1String("ordered"))
        return QStringLiteral("ol");
    if (kind == QLatin1String("checked") || kind == QLatin1String("unchecked"))
        return QStringLiteral("check");
    if (kind.isEmpty())
        return {};
    return QStringLiteral("ul");
}

bool onlyKeptElement(const DeltaLine& line)
{
    return line.attributes.isEmpty() && line.pieces.size() == 1 && !line.pieces.first().isText()
        && line.pieces.first().embed().type == Embed::html;
}

QString openList(const QString& family)
{
    return family == QLatin1String("ol") ? QStringLiteral("<ol>") : QStringLiteral("<ul>");
}

QString closeList(const QString& family)
{
    return family == QLatin1String("ol") ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
}

// The run of list items from `i` that stand alike in or out of a quote,
// written as lists: an item indented below the one before opens a list
// inside that item. `i` moves past the run.
QString listHtml(const QList<DeltaLine>& lines, qsizetype& i)
{
    const bool quoted = flag(lines[i].attributes, attr::blockquote);
    QString out;
    QStringList open; // the families of the lists open, outermost first
    while (i < lines.size() && !listFamily(lines[i]).isEmpty() && flag(lines[i].attributes, attr::blockquote) == quoted) {
        const DeltaLine& item = lines[i];
        const QString family = listFamily(item);
        const qsizetype depth = std::clamp<qsizetype>(item.attributes.value(attr::indent).toInt(), 0, open.size());
        while (open.size() > depth + 1) {
            out += QStringLiteral("</li>") + closeList(open.takeLast());
        }
        if (open.size() == depth + 1 && open.last() != family)
            out += QStringLiteral("</li>") + closeList(open.takeLast());
        if (open.size() == depth + 1)
            out += QStringLiteral("</li>");
        else {
            out += openList(family);
            open << family;
        }
        QString li = QStringLiteral("<li");
        if (family == QLatin1String("check"))
            li += item.attributes.value(attr::list) == QLatin1String("checked") ? QStringLiteral(" data-checked=\"true\"")
                                                                                : QStringLiteral(" data-checked=\"false\"");
        out += li + alignStyle(item) + QLatin1Char('>') + lineContent(item);
        ++i;
    }
    while (!open.isEmpty())
        out += QStringLiteral("</li>") + closeList(open.takeLast());
    return out;
}

} // namespace

QString deltaToEmailHtml(const Delta& delta)
{
    const QList<DeltaLine> lines = splitLines(delta);
    QString out;
    qsizetype i = 0;
    while (i < lines.size()) {
        const DeltaLine& line = lines[i];
        const QVariantMap& a = line.attributes;
        if (flag(a, attr::blockquote)) {
            // One quote for the whole run of quoted lines: its plain lines
            // joined by line breaks, its list items as lists inside it.
            QString quoted;
            bool afterLine = false;
            while (i < lines.size() && flag(lines[i].attributes, attr::blockquote)) {
                if (!listFamily(lines[i]).isEmpty()) {
                    quoted += listHtml(lines, i);
                    afterLine = false;
                    continue;
                }
                if (afterLine)
                    quoted += QStringLiteral("<br>");
                quoted += lineContent(lines[i]);
                afterLine = true;
                ++i;
            }
            out += QStringLiteral("<blockquote style=\"%1\">").arg(kQuoteStyle) + quoted + QStringLiteral("</blockquote>");
            continue;
        }
        if (!listFamily(line).isEmpty()) {
            out += listHtml(lines, i);
            continue;
        }
        if (flag(a, attr::codeBlock)) {
            QStringList texts;
            while (i < lines.size() && flag(lines[i].attributes, attr::codeBlock)) {
                QString text;
                for (const DeltaOp& op : lines[i].pieces)
                    text += op.isText() ? escapeText(op.text()) : inlineHtml(op);
                texts << text;
                ++i;
            }
            out += QStringLiteral("<pre>") + texts.join(QLatin1Char('\n')) + QStringLiteral("</pre>");
            continue;
        }
        const int header = a.value(attr::header).toInt();
        if (header >= 1 && header <= 6) {
            out += textBlockHtml(line, QStringLiteral("h%1").arg(header));
        } else if (onlyKeptElement(line)) {
            out += inertHtml(line.pieces.first().embed().value);
        } else {
            out += textBlockHtml(line, QStringLiteral("p"));
        }
        ++i;
    }
    return out;
}

} // namespace qm::richtext
