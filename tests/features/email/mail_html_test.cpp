#include "app/models/email_text.h"
#include "features/email/mail_html.h"
#include "framework/html/html_fragment.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

struct PlaceholderHost {
    explicit PlaceholderHost(const QString& host) { setMailImagePlaceholderHost(host); }
    ~PlaceholderHost() { setMailImagePlaceholderHost(QString()); }
};

} // namespace

TEST(MailHtml, ImagesByTheirSource)
{
    const PlaceholderHost host("inline.placeholder.test");
    struct Row {
        const char* html;
        bool allow;
        const char* clean;
    };
    const Row rows[] = {
        {"<img src=\"data:image/png;base64,AA\" srcset=\"https://x.test/a 2x\">", false,
         "<img src=\"data:image/png;base64,AA\">"},
        {"<img src=\"data:image/png;base64,AA\" srcset=\"a 2x\">", true, "<img src=\"data:image/png;base64,AA\">"},
        {"<p>a<img src=\"https://cdn.test/l.png\" alt=\" Logo \">b</p>", false, "<p>a[Logo]b</p>"},
        {"<p>a<img src=\"https://cdn.test/l.png\" alt=\"Logo\">b</p>", true,
         "<p>a<img src=\"https://cdn.test/l.png\" alt=\"Logo\">b</p>"},
        {"<p>a<img src=\"https://cdn.test/pixel.gif\" width=\"1\">b</p>", false, "<p>ab</p>"},
        {"<img src=\"https://inline.placeholder.test/cid-1\" alt=\"Firma\">", true, "[Firma]"},
        {"<img src=\"https://inline.placeholder.test/cid-1\">", true, ""},
        {"<img src=\"HTTPS://cdn.test/a.png\" alt=\"A\">", true, "[A]"},
        {"<img alt=\"sin fuente\">", true, "[sin fuente]"},
        {"<img src=\"javascript:alert(1)\" alt=\"x\">", true, "[x]"},
        {"<img src=\"cid:logo@x\" alt=\"cid\">", true, "[cid]"},
        {"<img src=\"x\" onerror=\"alert(1)\">", true, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(safeEmailHtml(r.html, r.allow), r.clean) << r.html << " allow=" << r.allow;
    EXPECT_TRUE(isLoadableRemoteImage("http://inline.placeholder.test/x")) << "only https on the host is refused";
    EXPECT_FALSE(isLoadableRemoteImage("https://inline.placeholder.test/x"));
    EXPECT_FALSE(isLoadableRemoteImage("Https://cdn.test/x"));
    EXPECT_TRUE(isLoadableRemoteImage("https://inline.placeholder.test.example/x"));
}

TEST(MailHtml, HostileVectorsAreRemoved)
{
    struct Row {
        const char* html;
        const char* clean;
    };
    const Row rows[] = {
        {"a<script>alert(1)</script>b", "ab"},
        {"a<style>p{color:red}</style>b", "ab"},
        {"a<iframe src=\"https://evil.test\"></iframe>b", "ab"},
        {"a<video src=\"v.mp4\"><source src=\"https://evil.test/v\"></video>b", "ab"},
        {"a<audio src=\"https://evil.test/a.mp3\"></audio>b", "ab"},
        {"a<object data=\"https://evil.test/x\"><p>inner</p></object>b", "ab"},
        {"a<embed src=\"https://evil.test/x.swf\">b", "ab"},
        {"a<link rel=\"stylesheet\" href=\"https://evil.test/s.css\">b", "ab"},
        {"<meta http-equiv=\"refresh\" content=\"0;url=https://evil.test/\">a", "a"},
        {"<base href=\"https://evil.test/\"><a href=\"x\">a</a>", "<a href=\"x\">a</a>"},
        {"<p onclick=\"steal()\" onMouseOver=\"x()\" class=\"c\">a</p>", "<p class=\"c\">a</p>"},
        {"<a href=\"javascript:alert(1)\">a</a>", "<a>a</a>"},
        {"<a href=\" JaVa&#x09;script:alert(1)\">a</a>", "<a>a</a>"},
        {"<a href=\"vbscript:x\">a</a><a href=\"data:text/html,<script>\">b</a>", "<a>a</a><a>b</a>"},
        {"<a href=\"file:///etc/passwd\">a</a>", "<a>a</a>"},
        {"<a href=\"mailto:ana@acme.test\">a</a><a href=\"#top\">b</a>",
         "<a href=\"mailto:ana@acme.test\">a</a><a href=\"#top\">b</a>"},
        {"<form action=\"https://evil.test/login\"><p>Clave:</p><input type=\"password\"><button>Enviar</button></form>",
         "<p>Clave:</p>Enviar"},
        {"<input type=\"image\" src=\"https://evil.test/i.png\">a", "a"},
        {"<svg><image href=\"https://evil.test/s.png\"></image><use href=\"https://evil.test/u#x\"></use></svg>a",
         "<svg></svg>a"},
        {"<td background=\"https://evil.test/bg.png\">x</td>", "x"},
        {"<table><tbody><tr><td background=\"https://evil.test/bg.png\">x</td></tr></tbody></table>",
         "<table><tbody><tr><td>x</td></tr></tbody></table>"},
        {"<p style=\"background:URL(https://evil.test/bg.png);color:#333\">a</p>",
         "<p style=\"background:none;color:#333\">a</p>"},
        {"<div style=\"background-image:url('a'), url(b)\">a</div>", "<div style=\"background-image:none, none\">a</div>"},
        {"<frameset><frame src=\"https://evil.test\"></frameset>a", "a"},
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(safeEmailHtml(r.html, true), r.clean) << r.html;
}

TEST(MailHtml, AllowedContentIsKeptByteForByte)
{
    const char* kept[] = {
        "<div class=\"gmail_quote\">El 5 ene 2025, Ana &lt;a@x.test&gt; escribió:<br>"
        "<blockquote style=\"margin:0 0 0 .8ex;border-left:1px solid #ccc;padding-left:1ex\"><p>Hola &amp; "
        "adiós</p></blockquote></div>",
        "<table width=\"100%\" cellpadding=\"0\"><tbody><tr><td align=\"center\" style=\"color:#333;font-size:14px\">"
        "<a href=\"https://acme.test/x?a=1&amp;b=2\" target=\"_blank\">Ver</a></td></tr></tbody></table>",
        "<ul><li>uno</li><li><b>dos</b> <i>tres</i></li></ul><hr><p>a&nbsp;b</p><!-- comentario -->",
        "<img src=\"data:image/gif;base64,R0lGOD\" alt=\"punto\" width=\"1\">",
        "<pre>  código\n  con espacios</pre><span title=\"&quot;citado&quot;\">x</span>",
    };
    for (const char* html : kept)
        EXPECT_EQ(safeEmailHtml(html), html);
    EXPECT_EQ(safeEmailHtml("<p>a &lt;b&gt;</p>" + QString(1001, u'x').replace(u'x', QStringLiteral("<div>"))),
              "a &lt;b&gt;")
        << "the text of over-deep markup is escaped when written";
}

TEST(HtmlFragment, RepairsMarkupAndSurvivesDeepNesting)
{
    EXPECT_EQ(html::Fragment::parse(QStringLiteral("<p>a<b>b</p>c")).toHtml(), "<p>a<b>b</b></p>c")
        << "formatting left open ends with its paragraph";
    EXPECT_EQ(html::Fragment::parse(QStringLiteral("<td>x</td>")).toHtml(), "x") << "parsed as the content of a div";
    EXPECT_EQ(html::Fragment::parse(QStringLiteral("a<!--c-->&lt;&amp;")).textContent(), "a<&");
    EXPECT_EQ(html::Fragment::parse(QStringLiteral("<p>a</p><style>x{}</style><script>y</script>b")).textContent(), "ab");

    // Deep nesting that parsers handle is cleaned as HTML without recursion;
    // hostile depth is kept as text only, without its markup, instead of
    // freezing the window.
    const auto nested = [](int depth, const QString& open) {
        QString html;
        for (int i = 0; i < depth; ++i)
            html += open;
        return html + QStringLiteral("x<script>1</script>");
    };
    const QString parsed = safeEmailHtml(nested(900, QStringLiteral("<div>")));
    EXPECT_TRUE(parsed.startsWith(QStringLiteral("<div><div>")));
    EXPECT_FALSE(parsed.contains(QStringLiteral("script")));
    EXPECT_EQ(safeEmailHtml(nested(100000, QStringLiteral("<div>"))), "x1");
    EXPECT_EQ(safeEmailHtml(nested(1, "") + nested(5000, "<p>")).count(QStringLiteral("<p>")), 5000)
        << "implicitly closed paragraphs do not nest";
}
