/*
 * Checks how message text with WhatsApp marks is cut into spans, and how those spans reach a text
 * document. A table compares the spans, written out as short strings, with the expected ones; the
 * other tests cover link targets, the character formats inserted through a cursor, and the cap on
 * formatted pieces.
 */
#include "features/whatsapp/widgets/whatsapp_text_format.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>

#include <algorithm>

using qm::WhatsappSpan;
using K = qm::WhatsappSpan::Kind;

namespace {

QString describe(const QList<WhatsappSpan>& spans)
{
    // Indexed by the numeric value of the kind, so the order has to match the enum.
    static const char* const names[] = {"plain", "mono", "bold", "italic", "strike", "link"};
    QStringList out;
    for (const auto& s : spans)
        out << QString::fromLatin1(names[int(s.kind)]) + QLatin1Char(':') + s.text;
    return out.join(QLatin1Char('|'));
}

TEST(WhatsappTextFormat, Table)
{
    // The rows fix the boundaries: a mark inside a word or beside a space stays plain, one right
    // after ñ still opens, and a line break stops bold but not mono. Marks and links inside a bold
    // piece are not split further, and only lower-case addresses become links.
    struct Case {
        const char* text;
        const char* spans;
    } cases[] = {
        {"", ""},
        {"hola *mundo*", "plain:hola |bold:mundo"},
        {"2*3*4", "plain:2*3*4"},
        {"*no*t", "plain:*no*t"},
        {"* no*", "plain:* no*"},
        {"mi_variable_larga", "plain:mi_variable_larga"},
        {"es _muy_ bueno", "plain:es |italic:muy|plain: bueno"},
        {"~tachado~", "strike:tachado"},
        {"ñ*negrita*", "plain:ñ|bold:negrita"},
        {"*uno\ndos*", "plain:*uno\ndos*"},
        {"```uno\ndos```", "mono:uno\ndos"},
        {"usa `npm i` ya", "plain:usa |mono:npm i|plain: ya"},
        {"*a_b_c*", "bold:a_b_c"},
        {"*https://x.co*", "bold:https://x.co"},
        {"mira www.ejemplo.com.", "plain:mira |link:www.ejemplo.com."},
        {"HTTPS://EJEMPLO.COM y WWW.X.CO", "plain:HTTPS://EJEMPLO.COM y WWW.X.CO"},
        {"ver https://a.co/x?y=1 ok", "plain:ver |link:https://a.co/x?y=1|plain: ok"},
        {"*a* _b_ ~c~", "bold:a|plain: |italic:b|plain: |strike:c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(qm::buildWhatsappSpans(QString::fromUtf8(c.text))), QString::fromUtf8(c.spans)) << c.text;
}

TEST(WhatsappTextFormat, LinksOpenOnlyWebAddresses)
{
    EXPECT_EQ(qm::whatsappLinkTarget(QStringLiteral("www.ejemplo.com.")), QUrl(QStringLiteral("https://www.ejemplo.com.")));
    EXPECT_EQ(qm::whatsappLinkTarget(QStringLiteral("http://a.co/x")), QUrl(QStringLiteral("http://a.co/x")));
    // A scheme without a host gives no target, so there is nothing to open.
    EXPECT_EQ(qm::whatsappLinkTarget(QStringLiteral("https://")), std::nullopt);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat base, link;
    link.setFontUnderline(true);
    qm::insertWhatsappSpans(cursor, qm::buildWhatsappSpans(QStringLiteral("*ya* en www.x.co")), base, link);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ya en www.x.co"));
    QTextCursor probe(&doc);
    // A cursor reports the format of the character before it, so position 1 reads the bold "y".
    probe.setPosition(1);
    EXPECT_EQ(probe.charFormat().fontWeight(), 700);
    // The count includes the closing paragraph mark: 14 characters give 15, so position 13 reads
    // the "c" of "co", inside the link.
    probe.setPosition(doc.characterCount() - 2);
    EXPECT_TRUE(probe.charFormat().isAnchor());
    EXPECT_EQ(probe.charFormat().anchorHref(), QStringLiteral("https://www.x.co"));
}

// A hostile run of marks is formatted up to the limit and shown as written
// after it, so its layout costs no more than a real message's.
TEST(WhatsappTextFormat, FormattingStopsAtTheLimitOfPieces)
{
    // 500 pieces too many, each followed by a space. The limit counts the bold pieces, not the
    // spaces between them, and the rest ends up as one plain span starting with the space after
    // the last bold piece.
    const QString text = QStringLiteral("*b* ").repeated(qm::kMaxFormattedSpans + 500);
    const QList<WhatsappSpan> spans = qm::buildWhatsappSpans(text);
    const auto bold = std::count_if(spans.begin(), spans.end(), [](const WhatsappSpan& s) { return s.kind == K::bold; });
    EXPECT_EQ(bold, qm::kMaxFormattedSpans);
    ASSERT_FALSE(spans.isEmpty());
    EXPECT_EQ(spans.back(), (WhatsappSpan{K::plain, QStringLiteral(" ") + QStringLiteral("*b* ").repeated(500)}));
}

} // namespace
