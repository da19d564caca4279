/*
 * Builds, measures, splits and converts a document held as a flat list of inserts. Text enters
 * through insert and objects through insertEmbed; fromList goes through the same two, so a loaded
 * list gets the same joining of neighbouring runs as one built by hand. splitLines cuts that list
 * into lines at each "\n", and toList turns the ops back into plain maps.
 */
#include "framework/richtext/delta.h"

#include <QRegularExpression>

namespace qm::richtext::attr {

const QString bold = QStringLiteral("bold");
const QString italic = QStringLiteral("italic");
const QString underline = QStringLiteral("underline");
const QString strike = QStringLiteral("strike");
const QString code = QStringLiteral("code");
const QString link = QStringLiteral("link");
const QString color = QStringLiteral("color");
const QString background = QStringLiteral("background");
const QString header = QStringLiteral("header");
const QString list = QStringLiteral("list");
const QString indent = QStringLiteral("indent");
const QString blockquote = QStringLiteral("blockquote");
const QString codeBlock = QStringLiteral("code-block");
const QString align = QStringLiteral("align");

} // namespace qm::richtext::attr

namespace qm::richtext {

const QString Embed::image = QStringLiteral("image");
const QString Embed::html = QStringLiteral("html");

void Delta::insert(const QString& text, const QVariantMap& attributes)
{
    if (text.isEmpty())
        return;
    // The attribute maps must be equal for a join: "a" then "b" without attributes become one op
    // "ab", while a bold "b" starts a second op.
    if (!ops_.isEmpty() && ops_.last().isText() && ops_.last().attributes == attributes) {
        std::get<QString>(ops_.last().insert) += text;
        return;
    }
    ops_.append(DeltaOp{text, attributes});
}

void Delta::insertEmbed(const Embed& embed, const QVariantMap& attributes)
{
    ops_.append(DeltaOp{embed, attributes});
}

qsizetype Delta::length() const
{
    qsizetype n = 0;
    for (const DeltaOp& op : ops_)
        n += op.length();
    return n;
}

QString Delta::plainText() const
{
    QString out;
    for (const DeltaOp& op : ops_)
        out += op.isText() ? op.text() : QString(QChar::ObjectReplacementCharacter);
    return out;
}

QVariantList Delta::toList() const
{
    QVariantList out;
    for (const DeltaOp& op : ops_) {
        QVariantMap map;
        if (op.isText()) {
            map.insert(QStringLiteral("insert"), op.text());
        } else {
            QVariantMap embed;
            embed.insert(op.embed().type, op.embed().value);
            map.insert(QStringLiteral("insert"), embed);
        }
        if (!op.attributes.isEmpty())
            map.insert(QStringLiteral("attributes"), op.attributes);
        out.append(map);
    }
    return out;
}

Delta Delta::fromList(const QVariantList& list)
{
    Delta out;
    for (const QVariant& entry : list) {
        const QVariantMap map = entry.toMap();
        const QVariant insert = map.value(QStringLiteral("insert"));
        const QVariantMap attributes = map.value(QStringLiteral("attributes")).toMap();
        // The type is tested strictly, so a number is skipped rather than turned into text. An
        // empty string passes the test, but insert then drops it.
        if (insert.typeId() == QMetaType::QString) {
            out.insert(insert.toString(), attributes);
        } else if (insert.typeId() == QMetaType::QVariantMap) {
            const QVariantMap embed = insert.toMap();
            // The single key becomes the embed's type and its string the value. A map with two
            // keys, or with a value that is not a string, is skipped.
            if (embed.size() == 1 && embed.first().typeId() == QMetaType::QString)
                out.insertEmbed(Embed{embed.firstKey(), embed.first().toString()}, attributes);
        }
    }
    return out;
}

QString Embed::keptTag() const
{
    if (type != html)
        return {};
    // Compiled once and anchored at the start, after optional blanks: markup opening with a Table
    // tag gives "table", while a comment or a closing tag does not match.
    static const QRegularExpression tag(QStringLiteral("^\\s*<([a-zA-Z][a-zA-Z0-9-]*)"));
    const auto match = tag.match(value);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QList<DeltaLine> splitLines(const Delta& delta)
{
    QList<DeltaLine> lines;
    DeltaLine current;
    bool open = false;
    for (const DeltaOp& op : delta.ops()) {
        if (!op.isText()) {
            current.pieces.append(op);
            open = true;
            continue;
        }
        const QString& text = op.text();
        qsizetype start = 0;
        // With "a\n\nb" the passes give the line "a", an empty line, and "b" left open. When the
        // text ends in "\n", start equals the size, nothing is appended and the search for a
        // newline ends the loop.
        while (start <= text.size()) {
            const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
            const qsizetype end = newline < 0 ? text.size() : newline;
            if (end > start) {
                current.pieces.append(DeltaOp{text.mid(start, end - start), op.attributes});
                open = true;
            }
            if (newline < 0)
                break;
            // The line takes the attributes of the op that holds its "\n", even when that op also
            // holds text of the line.
            current.attributes = op.attributes;
            lines.append(current);
            current = DeltaLine{};
            open = false;
            start = newline + 1;
        }
    }
    // "a\n" leaves nothing open and gives one line, not two; "a" alone gives one line with empty
    // attributes.
    if (open)
        lines.append(current);
    return lines;
}

} // namespace qm::richtext
