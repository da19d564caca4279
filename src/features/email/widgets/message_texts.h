#pragma once

// Texts and rules of the message tile and the attachment cards that need no
// widget: the to-line, the status words, the white-sheet rule, file kinds
// and highlighted search terms.

#include "core/models/email_thread.h"

#include <QColor>
#include <QList>
#include <QString>

namespace qm {

// "mí" when the recipient text is the mailbox (its address in any case),
// else its display name.
QString emailWho(const QString& entry, const EmailAddress& mailbox);
// "para …" (or "para mí") and ", cc: …" of a message.
QString emailToLine(const EmailMessage& message, const EmailAddress& mailbox);
// "entregado", "reintentando", "no entregado", "marcado como spam", else "enviado".
QString emailStatusWord(const QString& status);
// Whether received HTML paints its own colours (a text or background colour,
// or a bgcolor attribute): in the dark theme such mail sits on a white sheet.
bool emailPaintsOwnColors(const QString& rawHtml);

enum class FileKindGlyph { pdf, spreadsheet, document, picture, archive, file };
struct FileKind {
    FileKindGlyph glyph = FileKindGlyph::file;
    QColor color;
};
// The glyph and colour of a file by its name's extension (the text after the
// last ".", lower-cased); archives and unknown kinds take the muted colour.
FileKind fileKind(const QString& fileName);

// One run of a highlighted text.
struct HighlightRun {
    QString text;
    bool bold = false;
    bool operator==(const HighlightRun&) const = default;
};
// The text cut into runs with every occurrence of the trimmed query (letter
// case ignored) in bold, as written in the text; one plain run when the query
// is blank or absent. Safe when lower-casing changes the text's length: the
// search then runs on the text folded character by character.
QList<HighlightRun> highlightRuns(const QString& text, const QString& query);
// The runs as escaped rich text (bold runs in <b>), for a one-line label.
QString highlightedHtml(const QString& text, const QString& query);

} // namespace qm
