/*
 * Feeds small pieces of mail markup to safeEmailHtml and compares the cleaned text exactly, so a
 * changed space, quote or attribute order fails too. The first tests are tables of input and
 * expected output for images, elements, links and styles. The corpus test then joins its pieces in
 * pairs, cleans each input twice and reads the result back through html::Fragment to look for
 * active content. The last test covers the parser itself and the limits on nesting depth and
 * parsing work. The placeholder host for images is a setting outside any single call, so a test
 * that changes it must put the default back.
 */
#include "core/models/email_text.h"
#include "features/email/mail_html.h"
#include "framework/html/html_fragment.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Sets the placeholder host for the life of the object and restores the default in the destructor.
// The restore therefore also runs when a test leaves early, and later tests in the same process
// see the default host again.
struct PlaceholderHost {
    explicit PlaceholderHost(const QString& host) { setMailImagePlaceholderHost(host); }
    ~PlaceholderHost() { setMailImagePlaceholderHost(kDefaultMailImagePlaceholderHost); }
};

} // namespace

TEST(MailHtml, ImagesByTheirSource)
{
    // Must be a named variable: an unnamed temporary would be destroyed at the end of its own
    // statement, and the rows and checks below would run against the default host.
    const PlaceholderHost host("inline.placeholder.test");
    struct Row {
        const char* html;
        // Passed on as the second argument, which decides whether remote images may stay. It has
        // no say over a data: image, which stays in both cases, or over a refused address, which
        // is dropped even when this is true.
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
    // The host is compared whole. This one begins with the placeholder host but goes on with
    // ".example", so it is a different host and loads like any other.
    EXPECT_TRUE(isLoadableRemoteImage("https://inline.placeholder.test.example/x"));
}

// Two kinds of removal are pinned here. Some elements go with all they hold, as object does with
// its inner paragraph, while others lose only their tags, as form and button do: "Clave:" and
// "Enviar" stay in the result. Moving an element from one kind to the other either shows hidden
// content or loses text the reader needs.
TEST(MailHtml, HostileVectorsAreRemoved)
{
    struct Row {
        const char* html;
        const char* clean;
    };
    // A link whose address is refused keeps its element and text and loses only the href. That
    // includes relative and in-page links: "x" and "#top" both end as a bare <a>, while mailto:
    // and tel: stay. A td outside a table loses its tag in parsing, so the background row is
    // repeated inside a full table, where the attribute itself has to be removed.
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
        {"<base href=\"https://evil.test/\"><a href=\"x\">a</a>", "<a>a</a>"},
        {"<p onclick=\"steal()\" onMouseOver=\"x()\" class=\"c\">a</p>", "<p class=\"c\">a</p>"},
        {"<a href=\"javascript:alert(1)\">a</a>", "<a>a</a>"},
        {"<a href=\" JaVa&#x09;script:alert(1)\">a</a>", "<a>a</a>"},
        {"<a href=\"vbscript:x\">a</a><a href=\"data:text/html,<script>\">b</a>", "<a>a</a><a>b</a>"},
        {"<a href=\"file:///etc/passwd\">a</a>", "<a>a</a>"},
        {"<a href=\"mailto:ana@acme.test\">a</a><a href=\"#top\">b</a><a href=\"tel:+57 300\">c</a>",
         "<a href=\"mailto:ana@acme.test\">a</a><a>b</a><a href=\"tel:+57 300\">c</a>"},
        {"<form action=\"https://evil.test/login\"><p>Clave:</p><input type=\"password\"><button>Enviar</button></form>",
         "<p>Clave:</p>Enviar"},
        {"<input type=\"image\" src=\"https://evil.test/i.png\">a", "a"},
        {"<svg><image href=\"https://evil.test/s.png\"></image><use href=\"https://evil.test/u#x\"></use></svg>a", "a"},
        {"<td background=\"https://evil.test/bg.png\">x</td>", "x"},
        {"<table><tbody><tr><td background=\"https://evil.test/bg.png\">x</td></tr></tbody></table>",
         "<table><tbody><tr><td>x</td></tr></tbody></table>"},
        {"<p style=\"background:URL(https://evil.test/bg.png);color:#333\">a</p>", "<p style=\"color:#333\">a</p>"},
        {"<div style=\"background-image:url('a'), url(b)\">a</div>", "<div>a</div>"},
        {"<frameset><frame src=\"https://evil.test\"></frameset>a", "a"},
        {"", ""},
    };
    // Remote images are allowed here, so an address that disappears was removed for where it stood
    // and not because images were switched off.
    for (const Row& r : rows)
        EXPECT_EQ(safeEmailHtml(r.html, true), r.clean) << r.html;
}

// Guards against cleaning too much. Entities, attribute order, blanks in pre and the semicolons of
// a style must come back unchanged, so the writer has to use the same spelling as these samples:
// &nbsp; and &quot; stay entities, and hr and br have no closing slash.
TEST(MailHtml, AllowedContentIsKeptByteForByte)
{
    const char* kept[] = {
        "<div class=\"gmail_quote\">El 5 ene 2025, Ana &lt;a@x.test&gt; escribió:<br>"
        "<blockquote style=\"margin:0 0 0 .8ex;border-left:1px solid #ccc;padding-left:1ex\"><p>Hola &amp; "
        "adiós</p></blockquote></div>",
        "<table width=\"100%\" cellpadding=\"0\"><tbody><tr><td align=\"center\" style=\"color:#333;font-size:14px\">"
        "<a href=\"https://acme.test/x?a=1&amp;b=2\" target=\"_blank\">Ver</a></td></tr></tbody></table>",
        "<ul><li>uno</li><li><b>dos</b> <i>tres</i></li></ul><hr><p>a&nbsp;b</p>",
        "<img src=\"data:image/gif;base64,R0lGOD\" alt=\"punto\" width=\"1\">",
        "<pre>  código\n  con espacios</pre><span title=\"&quot;citado&quot;\">x</span>",
    };
    for (const char* html : kept)
        EXPECT_EQ(safeEmailHtml(html), html);
    // The replace turns 1001 letters into 1001 open divs, which is past the depth kept as markup.
    // Only text is left then, and its entities have already been decoded to "a <b>". Without
    // escaping it again, that text would come out as a real tag.
    EXPECT_EQ(safeEmailHtml("<p>a &lt;b&gt;</p>" + QString(1001, u'x').replace(u'x', QStringLiteral("<div>"))),
              "a &lt;b&gt;")
        << "the text of over-deep markup is escaped when written";
}

// The known ways around a cleaner, each closed: raw-text and template
// elements, CSS escapes and comments, foreign content, invented elements and
// attributes, comments, and link schemes hidden behind spaces and controls.
TEST(MailHtml, BypassFamiliesAreClosed)
{
    struct Row {
        const char* html;
        const char* clean;
    };
    // Unknown elements such as custom-tag are unwrapped, so "t<b>b</b>" stays, but raw-text
    // elements go with their content. Nothing closes plaintext, so it takes the rest of the mail
    // with it. In the CDATA row the comment ends at the first ">", the one of the img tag, which
    // leaves "]]>b" as text and gives "]]&gt;b".
    const Row rows[] = {
        {"<xmp><img src=\"https://evil.test/x\" onerror=\"alert(1)\"></xmp>a", "a"},
        {"<noscript><img src=\"https://evil.test/x\"></noscript>a", "a"},
        {"a<plaintext><img src=\"https://evil.test/x\">", "a"},
        {"<noembed><img src=\"https://evil.test/x\"></noembed><noframes><img src=\"https://evil.test/y\"></noframes>a",
         "a"},
        {"<template><img src=\"https://evil.test/x\"></template><listing>&lt;img src=x&gt;</listing>a", "a"},
        {"<p style=\"background:u\\rl(https://evil.test/x)\">a</p>", "<p>a</p>"},
        {"<p style=\"background:\\75 rl(https://evil.test/x)\">a</p>", "<p>a</p>"},
        {"<p style=\"background:u/**/rl(https://evil.test/x);color:red\">a</p>", "<p style=\"color:red\">a</p>"},
        {"<p style=\"width:expression(alert(1))\">a</p><p style=\"@import 'https://evil.test/s.css'\">b</p>",
         "<p>a</p><p>b</p>"},
        {"<math><mtext><table><mglyph><style><img src=\"https://evil.test/x\" onerror=\"alert(1)\">", ""},
        {"<math><mi xlink:href=\"javascript:alert(1)\">x</mi></math>a", "a"},
        {"<svg><animate attributeName=\"href\" from=\"javascript:alert(1)\" to=\"javascript:alert(1)\"/></svg>a", "a"},
        {"<p folder=\"x\" ev:handler=\"y\" data-x=\"1\">a</p>", "<p>a</p>"},
        {"<custom-tag onclick=\"x()\">t<b>b</b></custom-tag>", "t<b>b</b>"},
        {"<form><button formaction=\"https://evil.test\">x</button></form>", "x"},
        {"a<!-- <img src=x onerror=alert(1)> --><![CDATA[<img src=y>]]>b", "a]]&gt;b"}, // CDATA is a comment in HTML
        {"<a href=\"\u2028javascript:alert(1)\">a</a>", "<a>a</a>"},
        {"<a href=\"&nbsp;javascript:alert(1)\">a</a>", "<a>a</a>"},
        {"<a href=\"\u200Bjava\u00ADscript:alert(1)\">a</a>", "<a>a</a>"},
        {"<a href=\"jav&#x0A;ascript:alert(1)\">a</a><a href=\"//evil.test/x\">b</a>", "<a>a</a><a>b</a>"},
        {"<a href=\"HTTPS://acme.test/\">a</a>", "<a href=\"HTTPS://acme.test/\">a</a>"},
        {"</><x onmouseover=\"alert(1)\">hover</x>", "hover"},
    };
    // Decoding as UTF-8 on both sides makes U+2028, U+200B and the soft hyphen reach the cleaner
    // as single characters, which is what the rows with hidden schemes are about.
    for (const Row& r : rows)
        EXPECT_EQ(safeEmailHtml(QString::fromUtf8(r.html), true), QString::fromUtf8(r.clean)) << r.html;
}

// A declaration that may load an address goes whole, whatever its form: a
// url( closed or not (an open one reads on to the end of the value), in any
// case, spread by blanks or comments, or another function that takes an
// address. The declarations around it stay.
TEST(MailHtml, StyleDeclarationsThatLoadGo)
{
    struct Row {
        const char* style;
        const char* kept; // nullptr: the attribute goes
    };
    const Row rows[] = {
        {"background:url(http://foo.f/f oo/;color:red/*/foo.jpg);", "color:red "},
        {"background:url(/f#[a]oo/;color:red/*/foo.jpg);", "color:red "},
        {"font-family:foo{bar;background:url(http://foo.f/oo};color:red", "font-family:foo{bar;color:red"},
        {"color:red;background:url(http://foo.f/x", "color:red"},
        {"color:red;BACKGROUND:URL(https://e.test/x);margin:0", "color:red;margin:0"},
        {"background:U R L(https://e.test/x);color:red", "color:red"},
        {"background:ur/* a */l(https://e.test/x);color:red", "color:red"},
        {"background:url('https://e.test/x.png') no-repeat", nullptr},
        {"background-image:-webkit-image-set(\"https://e.test/x.png\" 1x);color:red", "color:red"},
        {"background:url(x);;", nullptr},
        {"color:red;", "color:red;"},
        {"color:red/* a */;margin:0", "color:red ;margin:0"},
        {"color:r/**/*ed", "color:r *ed"},
    };
    for (const Row& r : rows) {
        // The style is escaped before it goes into the attribute, because some rows hold double
        // quotes that would otherwise end it early. The expected side is escaped the same way, so
        // both compare as written markup.
        const QString html = QStringLiteral("<div style=\"%1\">x</div>").arg(QString::fromUtf8(r.style).toHtmlEscaped());
        const QString expected = r.kept ? QStringLiteral("<div style=\"%1\">x</div>").arg(QString::fromUtf8(r.kept).toHtmlEscaped())
                                        : QStringLiteral("<div>x</div>");
        const QString clean = safeEmailHtml(html, true);
        EXPECT_EQ(clean, expected) << r.style;
        // Cutting out declarations and comments brings together text that stood apart. Cleaning
        // the result again shows that the joined pieces do not form something the first pass would
        // have removed.
        EXPECT_EQ(safeEmailHtml(clean, true), clean) << r.style;
    }
}

namespace {

// Whether markup, parsed as a renderer or a later cleaning would parse it,
// holds anything active: a script, raw-text, frame or foreign element, an
// event handler, an address that is not allowed.
std::string activeContent(const QString& htmlText)
{
    // Returns a short description of the first active thing met, or an empty string when there is
    // none, so a failed comparison says what was left. The nodes on the stack are plain pointers
    // into this fragment, which must outlive the walk.
    const html::Fragment doc = html::Fragment::parse(htmlText);
    // An explicit stack instead of recursion, so deep markup does not use up the call stack. The
    // last child is visited first, which changes only which finding is reported.
    std::vector<const html::Node*> stack{&doc.root()};
    while (!stack.empty()) {
        const html::Node* n = stack.back();
        stack.pop_back();
        if (n->kind == html::NodeKind::Comment)
            return "a comment";
        if (n->kind != html::NodeKind::Element)
            continue;
        // The root is the parser's own container and not part of the mail, so its tag and
        // attributes are not judged, but its children are still pushed below.
        if (n != &doc.root()) {
            if (n->ns != html::Namespace::Html)
                return "foreign element " + n->tag;
            for (const char* bad : {"script", "style", "xmp", "plaintext", "noscript", "noembed", "noframes",
                                    "template", "iframe", "object", "embed", "svg", "math", "textarea", "title"})
                if (n->tag == bad)
                    return "element " + n->tag;
            for (const auto& [name, value] : n->attrs) {
                // rfind with position 0 is a test for a prefix. Any name starting with "on" counts
                // as an event handler, and a colon catches prefixed names such as xlink:href.
                if (name.rfind("on", 0) == 0 || name.find(':') != std::string::npos)
                    return "attribute " + name;
                // Prefixes are compared in lower case and a relative address counts as active, so
                // links in the corpus that are expected to survive must have a lower-case scheme.
                if (name == "href" && !(value.rfind("http", 0) == 0 || value.rfind("mailto:", 0) == 0 ||
                                        value.rfind("tel:", 0) == 0))
                    return "href " + value;
                if (name == "src" && !(value.rfind("data:image/", 0) == 0 || value.rfind("http", 0) == 0))
                    return "src " + value;
                // A backslash is refused by itself, since a CSS escape can spell url without the
                // letters showing: "u\rl(" would slip past the search for "url(".
                if (name == "style" && (value.find('\\') != std::string::npos || value.find("url(") != std::string::npos))
                    return "style " + value;
            }
        }
        for (const auto& c : n->children)
            stack.push_back(c.get());
    }
    return {};
}

} // namespace

// Cleaning is stable (cleaning the result again changes nothing) and its
// result holds nothing active however it is read again, over a corpus of
// hostile mail and every pair of its pieces.
TEST(MailHtml, CleaningIsStableOverAHostileCorpus)
{
    // Many pieces leave an element, a quote or a comment open on purpose. Alone they test the
    // repair at the end of input; in a pair they swallow or re-nest the piece that follows, which
    // is where a second parse could differ from the first.
    const char* corpus[] = {
        // raw text and templates
        "<xmp><p title=\"</xmp><img src=x onerror=alert(1)>\"></xmp>",
        "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>",
        "<noembed><img src=x onerror=alert(1)></noembed>", "<plaintext><a href=javascript:1>x",
        "<template><script>alert(1)</script></template>", "<textarea><img src=x onerror=alert(1)></textarea>",
        "<title><img src=x onerror=alert(1)></title>", "<style><img src=x onerror=alert(1)></style>",
        "<iframe><img src=x onerror=alert(1)></iframe>", "<listing>&lt;img src=x onerror=alert(1)&gt;</listing>",
        // foreign content
        "<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>",
        "<math><mtext><h1><a><h6></a></h6><mglyph><svg><mtext><style><a title=\"</style><img src onerror=alert(1)>\">",
        "<svg><p><style><img src=x onerror=alert(1)></style></p></svg>", "<svg></p><style><a id=\"</style><img src=1 onerror=alert(1)>\">",
        "<math><annotation-xml encoding=\"text/html\"><style><img src=x onerror=alert(1)></style></annotation-xml></math>",
        "<svg><foreignObject><p>text</p></foreignObject></svg>", "<math><mi><table><tr><td>x",
        // foster parenting and tables
        "<table><img src=x onerror=alert(1)><tr><td>a</td></tr></table>", "<table><b>a<tr><td>b</b></td></tr>c</table>",
        "<table><form><tr><td><input></td></tr></form></table>", "<table><caption><div>x</table>y",
        "<table><td>a<table><td>b</table>", "<p><table><p>x</table>", "<select><option>a</select><b>b",
        // comments and CDATA
        "<!--><img src=x onerror=alert(1)>-->", "<!-- --!><img src=x onerror=alert(1)>-->", "<!---->x<!-- a -- b -->",
        "<![CDATA[<img src=x onerror=alert(1)>]]>", "<?xml foo><img src=x onerror=alert(1)>?>", "<!DOCTYPE html><p>x",
        // entities in attribute values and links
        "<a href=\"&#106;avascript:alert(1)\">x</a>", "<a href=\"jav&Tab;ascript:alert(1)\">x</a>",
        "<a href=\"&#x2028;javascript:alert(1)\">x</a>", "<a href=\"&nbsp;javascript:alert(1)\">x</a>",
        "<a title=\"&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\">x</a>", "<img src=x alt=\"&lt;script&gt;alert(1)&lt;/script&gt;\">",
        "<a href=\"https://acme.test/?a=1&amp;b=<2>\">ok</a>", "<img src=\"data:image/svg+xml,<svg onload=alert(1)>\">",
        // CSS escapes
        "<p style=\"background:u\\rl(//evil.test)\">x</p>", "<p style=\"background:url&#40;//evil.test&#41;\">x</p>",
        "<p style=\"x:expr/**/ession(alert(1))\">x</p>", "<p style=\"background:u/**/rl(//evil.test)\">x</p>",
        "<p style=\"background: url( 'a)' )\">x</p>", "<p style=\"background:uurl(x)rl(y)\">x</p>",
        // invented and misplaced markup
        "</><x onmouseover=alert(1)>hover", "<x/onmouseover=alert(1)>y", "<a<b onclick=1>c", "<p/onclick=1>x",
        "<pre>\n\nx</pre>", "<li>a<li>b", "<dl><dt>a<dd>b</dl>", "<a href=https://a.test><a href=https://b.test>x</a>",
        "<div><p>a</div>b</p>", "<ruby>a<rt>b</ruby>", "<h1><h2>x</h1>", "a&nbsp;&amp;&lt;b",
        // what the parser would repair once the cleaner removed what stood between
        "<p>a<x><div>b</div></x>c</p>", "<b>a<custom><p>b</p></custom>c</b>", "<h1>a<x><h2>b</h2></x></h1>",
        "<a href=https://a.test>a<x><a href=https://b.test>b</a></x>c</a>", "<li>a<x><li>b</li></x>c</li>",
        "<table><tr><td>a<x><td>b</td></x>c</td></tr></table>", "<dl><dt>a<x><dd>b</dd></x></dl>",
        "<p>a<wbr>b<div>c</div></p>", "<span title=\"</>&lt;!x&gt;\">a</span>",
    };
    std::vector<QString> inputs;
    for (const char* a : corpus)
        inputs.push_back(QString::fromUtf8(a));
    // Order matters and a piece is also paired with itself, so the inputs grow with the square of
    // the corpus. A corpus of 100 pieces would give 100 + 10,000 inputs and, with two settings and
    // two cleanings each, 40,400 cleanings. Each new piece lengthens the test noticeably.
    for (const char* a : corpus)
        for (const char* b : corpus)
            inputs.push_back(QString::fromUtf8(a) + QString::fromUtf8(b));
    for (const QString& input : inputs)
        for (const bool allow : {false, true}) {
            const QString once = safeEmailHtml(input, allow);
            // ASSERT stops at the first failing input. One broken rule can affect hundreds of
            // pairs, and the single pieces come first in the list, so the shortest example tends
            // to be the one reported.
            ASSERT_EQ(safeEmailHtml(once, allow), once) << input.toStdString() << " allow=" << allow;
            ASSERT_EQ(activeContent(once), "") << input.toStdString() << " -> " << once.toStdString();
        }
}

TEST(HtmlFragment, RepairsMarkupAndSurvivesDeepNesting)
{
    // Unlike a browser, the parser does not reopen the bold element after the paragraph: "c" stays
    // plain and is not wrapped in a new <b>.
    EXPECT_EQ(html::Fragment::parse(QStringLiteral("<p>a<b>b</p>c")).toHtml(), "<p>a<b>b</b></p>c")
        << "formatting left open ends with its paragraph";
    EXPECT_EQ(html::Fragment::parse(QStringLiteral("<td>x</td>")).toHtml(), "x") << "parsed as the content of a div";
    EXPECT_EQ(html::Fragment::parse(QStringLiteral("a<!--c-->&lt;&amp;")).textContent(), "a<&");
    // Text inside style and script is left out of the text content, so their code does not run
    // into the words of the mail.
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
    // Depth 900 is still handled as markup, so the script goes together with its body. At depth
    // 100,000 only the text is kept and the "1" inside the script stays as a plain character,
    // giving "x1".
    const QString parsed = safeEmailHtml(nested(900, QStringLiteral("<div>")));
    EXPECT_TRUE(parsed.startsWith(QStringLiteral("<div><div>")));
    EXPECT_FALSE(parsed.contains(QStringLiteral("script")));
    EXPECT_EQ(safeEmailHtml(nested(100000, QStringLiteral("<div>"))), "x1");
    // The limit is on nesting and not on the number of tags: each new <p> closes the one before
    // it, so 5000 of them stay shallow and are all kept.
    EXPECT_EQ(safeEmailHtml(nested(1, "") + nested(5000, "<p>")).count(QStringLiteral("<p>")), 5000)
        << "implicitly closed paragraphs do not nest";

    // A stray end tag closes nothing: the parser nests what it leaves open,
    // and that depth is bounded as the parser builds it, as is the work of
    // searching it for each stray end tag. Around the bound the cleaned mail
    // is stable too.
    EXPECT_EQ(safeEmailHtml(QStringLiteral("<b>a</x>").repeated(3000)), QString(3000, u'a'));
    // Depth 900 alone would be kept. Each of the 100,000 stray end tags may search 900 open
    // elements, some 90 million steps, so the limit on work is what turns this mail into text.
    EXPECT_EQ(safeEmailHtml(QStringLiteral("<b>a").repeated(900) + QStringLiteral("</x>").repeated(100000)),
              QString(900, u'a'))
        << "each stray end tag makes the parser search the whole depth: that work is bounded too";
    // The counterpart of the two checks above: 500 levels with a stray end tag each stay within
    // both limits, so the markup is kept.
    EXPECT_TRUE(safeEmailHtml(QStringLiteral("<b>a</x>").repeated(500)).startsWith(QStringLiteral("<b>a<b>a<b>")));
    // Each repetition leaves one more element open, so the count sets the depth, and 998 to 1002
    // falls on both sides of the limit. Markup just under it must not come out deeper than it went
    // in, or the second cleaning would reduce it to text.
    for (const QString& unit : {QStringLiteral("<b>a</x>"), QStringLiteral("<div>a</p>"), QStringLiteral("<span>")})
        for (const int count : {998, 999, 1000, 1001, 1002}) {
            const QString once = safeEmailHtml(unit.repeated(count));
            EXPECT_EQ(safeEmailHtml(once), once) << unit.toStdString() << " x" << count;
        }
}
