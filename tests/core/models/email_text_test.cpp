/*
 * Checks the mail text helpers against fixed expectations: quoting and forwarding a message,
 * subject prefixes, plain text to HTML and back, address splitting, size and avatar formatting,
 * Bogotá times and the search for remote images. Most tests walk a table of inputs and expected
 * outputs and stream the input, so that a failure names its row. Results are compared whole, so a
 * change of wording or markup in a helper has to be repeated here. The placeholder image host is
 * state that outlives a call, so the test that sets it puts the default back at its end.
 */
#include "core/models/email_text.h"
#include "core/models/email_thread.h"

#include "model_test_util.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace qm;
using qm::test::obj;

namespace {

// Builds the instant in UTC, so that the expected times do not depend on the zone of the machine
// that runs the tests.
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

TEST(EmailText, ReplyAndForwardBlocks)
{
    // The name holds angle brackets and an ampersand and the address an ampersand, so both show
    // the escaping, while the HTML body must keep its tags. The name in from_name wins over the
    // "Ana" inside "from".
    const auto m = EmailMessage::fromJson(obj(R"({"from":"Ana <a&b@x.test>","from_name":"Ana <Jefa> & Co",
        "to":["x@y.test","z@y.test"],"body_html":"<p>Hola & <b>adiós</b></p>"})"));
    EXPECT_EQ(quotedReplyHtml(m),
              "<br><div class=\"gmail_quote\">El , Ana &lt;Jefa&gt; &amp; Co &lt;a&amp;b@x.test&gt; escribió:<br>"
              "<blockquote style=\"margin:0 0 0 .8ex;border-left:1px solid #ccc;padding-left:1ex\">"
              "<p>Hola & <b>adiós</b></p></blockquote></div>")
        << "no date: El and the comma; the body goes in unescaped";

    // A body_html of blanks counts as empty, so body_text is turned into HTML instead, its empty
    // line becoming a div with a break. Without a from_name the address serves as the name too.
    // The date is shown five hours behind UTC: 14:05 becomes 09:05.
    const auto plain = EmailMessage::fromJson(obj(R"({"from":"laura@cliente.test","body_html":"   ",
        "body_text":"Hola\n\nChao \"jefe\"","sent_at":"2025-01-05T14:05:00Z","to":["ana@acme.test"]})"));
    EXPECT_EQ(forwardedHtml(plain, "Pedido <urgente>"),
              "<br><div class=\"gmail_quote\">---------- Mensaje reenviado ---------<br>De: laura@cliente.test "
              "&lt;laura@cliente.test&gt;<br>Fecha: 5 ene 2025, 09:05<br>Asunto: Pedido &lt;urgente&gt;<br>Para: "
              "ana@acme.test<br><br><div>Hola</div><div><br></div><div>Chao &quot;jefe&quot;</div></div>");
}

TEST(EmailText, SubjectsAndPlainTextTables)
{
    struct Row {
        const char* subject;
        const char* reply;
        const char* forward;
    };
    // Prefixes are found in upper or lower case and only with their colon: "Reunión" starts with
    // "Re" and still gets one. A forward prefix does not count as a reply prefix, so replying to
    // "Rv: Hola" gives "Re: Rv: Hola".
    const Row rows[] = {
        {"  RE: Pedido ", "RE: Pedido", "Fwd: RE: Pedido"},
        {"Rv: Hola", "Re: Rv: Hola", "Rv: Hola"},
        {"FW:x", "Re: FW:x", "FW:x"},
        {"fwd: a", "Re: fwd: a", "fwd: a"},
        {"", "Re: ", "Fwd: "},
        {"Reunión", "Re: Reunión", "Fwd: Reunión"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(replySubject(r.subject), r.reply) << r.subject;
        EXPECT_EQ(forwardSubject(r.subject), r.forward) << r.subject;
    }

    EXPECT_EQ(plainTextToEmailHtml("  "), "");
    // A single newline becomes a break within the div, whereas a line of blanks ends the div and
    // leaves an empty one in its place.
    EXPECT_EQ(plainTextToEmailHtml("a\nb\n   \n<c> & \"d\""),
              "<div>a<br>b</div><div><br></div><div>&lt;c&gt; &amp; &quot;d&quot;</div>");
    EXPECT_EQ(htmlToPlainText("<div>a<br>b</div>"), "a\nb");
    // Four breaks in a row, in different spellings, shrink to two newlines, so at most one empty
    // line is left between texts.
    EXPECT_EQ(htmlToPlainText("x<br><br><BR/><br >y &amp; <b>z</b>"), "x\n\ny & z");
    EXPECT_EQ(htmlToPlainText("<p>uno</p><p>dos</p><ul><li>tres</li></ul>"), "uno\ndos\ntres");
    // The double quote stays as it is here, unlike in plainTextToEmailHtml, which writes it as an
    // entity.
    EXPECT_EQ(escHtml("a<b>&c\""), "a&lt;b&gt;&amp;c\"");
}

TEST(EmailText, RecipientsAndNames)
{
    // Commas, semicolons and spaces all separate. Empty pieces and the word without an @ are
    // dropped.
    EXPECT_EQ(splitRecipients("a@x.test, b@x.test;c@x.test  nombre ;; "),
              (QStringList{"a@x.test", "b@x.test", "c@x.test"}));
    // Duplicates stay: splitting does not merge equal addresses.
    EXPECT_EQ(splitRecipients("a@x.test a@x.test"), (QStringList{"a@x.test", "a@x.test"}));
    struct Row {
        const char* text;
        const char* email;
        const char* name;
    };
    // The name falls back to the address when the quotes are empty, when text follows the quoted
    // part, or when an empty bracket pair comes before the address. Without the closing bracket
    // nothing is taken apart, and the whole text is both address and name. The last row has
    // no-break spaces, which are trimmed like ordinary ones.
    const Row rows[] = {
        {"<ana@acme.test>", "ana@acme.test", "ana@acme.test"},
        {"\"Ana Torres\" <ana@acme.test>", "ana@acme.test", "Ana Torres"},
        {"Ana Torres <ana@acme.test>", "ana@acme.test", "Ana Torres"},
        {" ana@acme.test ", "ana@acme.test", "ana@acme.test"},
        {"\"\" <x@y.test>", "x@y.test", "x@y.test"},
        {"\"Ana\" Torres <ana@acme.test>", "ana@acme.test", "ana@acme.test"},
        {"<><ana@acme.test>", "ana@acme.test", "ana@acme.test"},
        {"Ana <> <ana@acme.test>", "ana@acme.test", "ana@acme.test"},
        {"Ana <ana@acme.test", "Ana <ana@acme.test", "Ana <ana@acme.test"},
        {"\xC2\xA0 Ana\xC2\xA0<ana@acme.test> extra", "ana@acme.test", "Ana"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(emailOf(QString::fromUtf8(r.text)), QString::fromUtf8(r.email)) << r.text;
        EXPECT_EQ(displayNameOf(QString::fromUtf8(r.text)), QString::fromUtf8(r.name)) << r.text;
    }
}

TEST(EmailText, SizesAvatarsAndColours)
{
    struct Row {
        std::optional<qint64> count;
        const char* text;
    };
    // The unit is chosen before rounding, so 1048575 bytes still read "1024 KB" rather than "1.0
    // MB". Kilobytes round to whole numbers: 1535 / 1024 is just under 1.5 and gives 1, while 1536
    // / 1024 is 1.5 and gives 2.
    const Row rows[] = {{std::nullopt, ""}, {0, ""},         {-5, ""},          {1, "1 B"},         {1023, "1023 B"},
                        {1024, "1 KB"}, {1535, "1 KB"},      {1536, "2 KB"},    {1048575, "1024 KB"},
                        {1048576, "1.0 MB"}, {5 * 1048576 + 524288, "5.5 MB"}};
    for (const Row& r : rows)
        EXPECT_EQ(formatBytes(r.count), r.text) << r.count.value_or(-1);

    EXPECT_EQ(avatarInitial("  "), "?");
    EXPECT_EQ(avatarInitial(" laura"), "L");
    EXPECT_EQ(avatarInitial(QString::fromUtf8("\xF0\x9F\x98\x80 smile")), QString::fromUtf8("\xF0\x9F\x98\x80"))
        << "a whole code point, not half a surrogate pair";
    // An empty key hashes to 0 and takes the first palette entry. The letter "a" is 97, and 97 %
    // 12 is 1, the second entry.
    EXPECT_EQ(avatarColor(""), 0xFF1A73E8u);
    EXPECT_EQ(avatarColor("a"), 0xFFD93025u);
    EXPECT_EQ(avatarColor("Laura@Cliente.test"), avatarColor("laura@cliente.test"));
    // A long key exercises the 31-bit wrap of the hash.
    quint64 h = 0;
    const QString key = QStringLiteral("una-direccion-bastante-larga@dominio.test");
    for (QChar c : key)
        h = (h * 31 + c.unicode()) & 0x7FFFFFFF;
    // The order of the entries matters as much as their values, because the hash picks by
    // position.
    static const QRgb palette[12] = {0xFF1A73E8, 0xFFD93025, 0xFF188038, 0xFFE37400, 0xFF9334E6, 0xFF00897B,
                                     0xFFC5221F, 0xFF5F6368, 0xFF1967D2, 0xFFB06000, 0xFF7B1FA2, 0xFF0D652D};
    EXPECT_EQ(avatarColor(key), palette[h % 12]);
}

TEST(EmailText, BogotaTimes)
{
    const QDateTime now = utc(2025, 6, 15, 18, 0); // 13:00 in Bogotá
    struct Row {
        QDateTime time;
        const char* list;
        const char* full;
    };
    // The list form depends on the Bogotá day of both times: the same day gives the hour, the same
    // year gives day and month, and another year gives the short date. The year is compared after
    // the shift too: 04:00 UTC on 1 January 2025 is 23:00 on 31 December 2024.
    const Row rows[] = {
        {utc(2025, 6, 15, 14, 5), "09:05", "15 jun 2025, 09:05"},
        {utc(2025, 6, 15, 4, 59), "14 jun", "14 jun 2025, 23:59"}, // before 05:00 UTC is yesterday
        {utc(2025, 1, 2, 3, 0), "1 ene", "1 ene 2025, 22:00"},     // the day change at 03:00 UTC
        {utc(2025, 1, 1, 4, 0), "31/12/24", "31 dic 2024, 23:00"}, // and the year change
        {utc(2024, 1, 5, 12, 0), "05/01/24", "5 ene 2024, 07:00"},
        {utc(2009, 12, 9, 17, 7), "09/12/09", "9 dic 2009, 12:07"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(mailListTime(r.time, now), r.list) << r.time.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(formatEmailTime(r.time), r.full) << r.time.toString(Qt::ISODate).toStdString();
    }
    // The device's zone does not matter: the same instant in another zone.
    const QDateTime elsewhere = utc(2025, 6, 15, 14, 5).toTimeZone(QTimeZone(9 * 3600));
    EXPECT_EQ(mailListTime(elsewhere, now), "09:05");
    EXPECT_EQ(formatEmailTime(std::nullopt), "");
    EXPECT_EQ(mailListTime(std::nullopt, now), "");
    EXPECT_EQ(twoDigits(5), "05");
    // Two is the least width, not a limit: longer numbers are not cut.
    EXPECT_EQ(twoDigits(123), "123");
}

TEST(EmailText, RemoteImagesAndThePlaceholderHost)
{
    // With an empty host no image is exempt, so the rows below see the plain rule.
    setMailImagePlaceholderHost(QString());
    struct Row {
        const char* html;
        bool remote;
    };
    // Tag and scheme match in any case and with any quoting. An address outside an img tag does
    // not count, nor do data: and cid: sources.
    const Row rows[] = {
        {"<img src=\"https://cdn.test/a.png\">", true},
        {"<IMG alt=x SRC='HTTP://cdn.test/a.png'>", true},
        {"<img src=https://cdn.test/a.png>", true},
        {"<img src=\"data:image/png;base64,AAA\">", false},
        {"<img src=\"cid:logo\">", false},
        {"<p>https://cdn.test/a.png</p>", false},
        {"", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(hasRemoteImages(r.html), r.remote) << r.html;
    setMailImagePlaceholderHost("img.placeholder.test");
    EXPECT_FALSE(hasRemoteImages("<img src=\"https://img.placeholder.test/x.png\">"));
    // The host has to match whole: this one only begins with the placeholder's name. In the next
    // check one image from elsewhere is enough, whatever the others are.
    EXPECT_TRUE(hasRemoteImages("<img src=\"https://img.placeholder.test.evil/x.png\">"));
    EXPECT_TRUE(hasRemoteImages("<img src=\"http://other.test/x.png\"><img src=\"https://img.placeholder.test/y\">"));
    // Later tests in the same process would otherwise run with this test's host.
    setMailImagePlaceholderHost(kDefaultMailImagePlaceholderHost);
}
