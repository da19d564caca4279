#pragma once

// WhatsApp's inline formatting of message texts and captions: *bold*,
// _italic_, ~struck~, `code` and ```code blocks```, and web addresses as
// tappable links. No nesting: what stands inside markers is shown as written.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QTextCursor;
class QTextCharFormat;

namespace qm {

struct WhatsappSpan {
    enum class Kind { plain, monospace, bold, italic, strike, link };
    Kind kind = Kind::plain;
    QString text;   // the markers dropped; a link exactly as written

    bool operator==(const WhatsappSpan&) const = default;
};

// A text past this many formatted pieces shows the rest as written: no real
// message comes near it, and a hostile one (tens of thousands of marks)
// would cost the layout many frames each time its chat is shown.
inline constexpr int kMaxFormattedSpans = 1000;

// The pieces of a text, left to right; none for an empty text. After
// kMaxFormattedSpans formatted pieces the rest is one plain piece.
QList<WhatsappSpan> buildWhatsappSpans(const QString& text);

// The address a tapped link opens: "https://" put in front of "www."; only
// http and https addresses are opened, anything else gives none.
std::optional<QUrl> whatsappLinkTarget(const QString& linkText);

// Writes the pieces at the cursor: the base format for text (monospace, weight
// 700, italics, strike-through derived from it) and the link format, with the
// target as anchor, for links.
void insertWhatsappSpans(QTextCursor& cursor, const QList<WhatsappSpan>& spans, const QTextCharFormat& base,
                         const QTextCharFormat& link);

} // namespace qm
