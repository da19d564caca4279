#pragma once

// The rich-text document model: a list of inserts, each a run of text or one
// embedded object, with attributes. Inline attributes (bold, a link) sit on
// the text they format; line attributes (a heading, a list item, a quote)
// sit on the "\n" that ends the line. A document always ends with "\n".
//
// Plain values without widgets: the HTML converters and the editor's
// document bridge read and write them.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <variant>

namespace qm::richtext {

// The attribute names, as the delta's maps spell them.
namespace attr {
extern const QString bold;
extern const QString italic;
extern const QString underline;
extern const QString strike;
extern const QString code;
extern const QString link; // the address
extern const QString color; // a CSS colour as written
extern const QString background; // a CSS colour as written
extern const QString header; // 1 … 6
extern const QString list; // "ordered", "bullet", "checked", "unchecked"
extern const QString indent; // 1 … 8: a list item's nesting below the first level
extern const QString blockquote; // true
extern const QString codeBlock; // true
extern const QString align; // "center", "right", "justify"
} // namespace attr

// An embedded object: a picture (the value is its address) or an element the
// editor does not model, kept as it was written (the value is its HTML), so
// that an audio player or a table survives being opened and saved.
struct Embed {
    static const QString image;
    static const QString html;

    QString type;
    QString value;

    // A kept element's name in lower case ("table", "audio"); empty for a
    // picture or markup that starts with no element.
    QString keptTag() const;

    bool operator==(const Embed&) const = default;
};

struct DeltaOp {
    std::variant<QString, Embed> insert;
    QVariantMap attributes;

    bool isText() const { return std::holds_alternative<QString>(insert); }
    const QString& text() const { return std::get<QString>(insert); }
    const Embed& embed() const { return std::get<Embed>(insert); }
    // Characters the op covers: its text's length, or 1 for an embed.
    qsizetype length() const { return isText() ? text().size() : 1; }

    bool operator==(const DeltaOp&) const = default;
};

class Delta {
public:
    // Appends text; joined to the last op when both are text with the same attributes.
    void insert(const QString& text, const QVariantMap& attributes = {});
    void insertEmbed(const Embed& embed, const QVariantMap& attributes = {});

    const QList<DeltaOp>& ops() const { return ops_; }
    bool isEmpty() const { return ops_.isEmpty(); }
    qsizetype length() const;
    // The text with every embed as U+FFFC.
    QString plainText() const;

    // The ops as maps: {"insert": text or {"image": address}, "attributes": {…}}
    // ("attributes" only when there are some).
    QVariantList toList() const;
    // The ops of such a list; entries that are not inserts are skipped.
    static Delta fromList(const QVariantList& list);

    bool operator==(const Delta&) const = default;

private:
    QList<DeltaOp> ops_;
};

// One line of a delta: its inline pieces (without the "\n") and the
// attributes of the "\n" that ends it.
struct DeltaLine {
    QList<DeltaOp> pieces;
    QVariantMap attributes;
};

// The lines of a delta; text after the last "\n" forms a last line of its own.
QList<DeltaLine> splitLines(const Delta& delta);

} // namespace qm::richtext
