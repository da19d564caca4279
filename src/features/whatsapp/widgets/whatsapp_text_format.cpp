/*
 * Splits a message into plain, styled and link spans and writes them into a text document.
 * buildWhatsappSpans finds the pieces with one regular expression, and insertWhatsappSpans gives
 * each its format, asking whatsappLinkTarget whether a link may be clicked.
 */
#include "features/whatsapp/widgets/whatsapp_text_format.h"

#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>

namespace qm {

namespace {

const QRegularExpression& formatToken()
{
    // The triple fence comes before the single backtick, as the first alternative that matches
    // wins. Markers must touch their text and stand outside words: "2 * 3 * 4" and "a*b*c" stay
    // plain. A match is not searched again, so "*_a_*" is bold "_a_".
    static const QRegularExpression re(QStringLiteral(
        "```([\\s\\S]+?)```"
        "|`([^`\\n]+?)`"
        "|(?<![A-Za-z0-9])\\*([^\\s*](?:[^*\\n]*?[^\\s*])?)\\*(?![A-Za-z0-9])"
        "|(?<![A-Za-z0-9_])_([^\\s_](?:[^_\\n]*?[^\\s_])?)_(?![A-Za-z0-9_])"
        "|(?<![A-Za-z0-9])~([^\\s~](?:[^~\\n]*?[^\\s~])?)~(?![A-Za-z0-9])"
        "|((?:https?://|www\\.)[^\\s]+)"));
    return re;
}

// Indexed by capture group minus one, so the order must follow the groups of formatToken.
constexpr WhatsappSpan::Kind kKinds[] = {WhatsappSpan::Kind::monospace, WhatsappSpan::Kind::monospace,
                                         WhatsappSpan::Kind::bold,      WhatsappSpan::Kind::italic,
                                         WhatsappSpan::Kind::strike,    WhatsappSpan::Kind::link};

} // namespace

QList<WhatsappSpan> buildWhatsappSpans(const QString& text)
{
    QList<WhatsappSpan> out;
    qsizetype at = 0;
    int formatted = 0;
    QRegularExpressionMatchIterator it = formatToken().globalMatch(text);
    // "Hola *Ana*!" gives plain "Hola ", bold "Ana" and plain "!". Once the limit is reached, the
    // rest goes out as one plain span with its markers, so no text is lost.
    while (formatted < kMaxFormattedSpans && it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at)
            out.append({WhatsappSpan::Kind::plain, text.mid(at, m.capturedStart() - at)});
        for (int group = 1; group <= 6; ++group) {
            if (m.capturedStart(group) < 0)
                continue;
            out.append({kKinds[group - 1], m.captured(group)});
            ++formatted;
            break;
        }
        at = m.capturedEnd();
    }
    if (at < text.size())
        out.append({WhatsappSpan::Kind::plain, text.mid(at)});
    return out;
}

std::optional<QUrl> whatsappLinkTarget(const QString& linkText)
{
    const QString address = linkText.startsWith(QLatin1String("www.")) ? QStringLiteral("https://") + linkText : linkText;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // Keeps other schemes from becoming clickable, whatever text a caller passes.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return std::nullopt;
    return url;
}

void insertWhatsappSpans(QTextCursor& cursor, const QList<WhatsappSpan>& spans, const QTextCharFormat& base,
                         const QTextCharFormat& link)
{
    // One edit: the document lays its text out once at the end, not once
    // per span (which took time growing with the square of the message).
    cursor.beginEditBlock();
    for (const WhatsappSpan& span : spans) {
        // A fresh copy for each span, so one span's style does not carry into the next.
        QTextCharFormat f = base;
        switch (span.kind) {
        case WhatsappSpan::Kind::plain:
            break;
        case WhatsappSpan::Kind::monospace:
            f.setFontFamilies({QStringLiteral("monospace")});
            f.setFontFixedPitch(true);
            break;
        case WhatsappSpan::Kind::bold:
            f.setFontWeight(700);
            break;
        case WhatsappSpan::Kind::italic:
            f.setFontItalic(true);
            break;
        case WhatsappSpan::Kind::strike:
            f.setFontStrikeOut(true);
            break;
        case WhatsappSpan::Kind::link:
            f = link;
            // Without a valid target the text keeps the link's look but gets no anchor.
            if (const auto target = whatsappLinkTarget(span.text)) {
                f.setAnchor(true);
                f.setAnchorHref(target->toString(QUrl::FullyEncoded));
            }
            break;
        }
        cursor.insertText(span.text, f);
    }
    cursor.endEditBlock();
}

} // namespace qm
