#include "framework/html/html_fragment.h"

#include "features/email/mail_html.h"
#include "framework/html/html_parser_rules.h"
#include "framework/html/html_safety.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace qm::html {
namespace {

std::string roundTrip(std::string_view html)
{
    return Fragment::parse(html).serialize();
}

const Node* firstElement(const Node& n, std::string_view tag)
{
    std::vector<const Node*> stack{&n};
    while (!stack.empty()) {
        const Node* at = stack.back();
        stack.pop_back();
        if (at->kind == NodeKind::Element && at->tag == tag)
            return at;
        for (auto it = at->children.rbegin(); it != at->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

// Markup that stopped the program in the parser used before (each ended in
// an assertion and SIGABRT) reads as a tree, and its output reads back.
TEST(HtmlFragment, MarkupThatAbortedParsersReadsAsATree)
{
    const QDir dir(QStringLiteral(QM_TESTS_DIR "/fixtures/html"));
    const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::string once = roundTrip(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        EXPECT_FALSE(once.empty()) << name.toStdString();
        EXPECT_NO_FATAL_FAILURE(roundTrip(once));
    }
    EXPECT_EQ(roundTrip("<math><head><mtext><h><table></table></head>"),
              "<math><mtext><h><table></table></h></mtext></math>");
}

// A tag name is letters, digits and hyphens: anything else is no element
// (its content stays), and attributes are always the element's own, where
// the filters see them.
TEST(HtmlFragment, OnlyElementNamesMakeElements)
{
    struct Row {
        const char* html;
        const char* out;
    };
    const Row rows[] = {
        {"</><x onmouseover=alert(1)>hover", "<x onmouseover=\"alert(1)\">hover</x>"},
        {"<p>a<o:p>&nbsp;</o:p></p>", "<p>a&nbsp;</p>"},
        {"<a:b title=\"x>y\" onclick=1>t</a:b>u", "tu"},
        {"<x\"y onclick=1>t", "<x onclick=\"1\">t</x>"},
        {"<_x>y<1>", "&lt;_x&gt;y&lt;1&gt;"},
        {"<td>x</td><tr><th>y", "xy"},
        {"<body onload=x()><head><title>t</title>q", "<title>t</title>q"},
        {"a<![CDATA[<img src=y>]]>b<?php x>c</ x>d<!x>e", "a]]&gt;bcde"},
        {"<b title=\"&lt;/&gt;&lt;!x&gt;\">t</b>", "<b title=\"&lt;/&gt;&lt;!x&gt;\">t</b>"}, // read back the same
    };
    for (const Row& r : rows)
        EXPECT_EQ(roundTrip(r.html), r.out) << r.html;

    EXPECT_EQ(safeEmailHtml(QStringLiteral("</><x onmouseover=alert(1) style=\"background:url(javascript:x)\">hover")),
              "hover");

    // A node made in code with a name that would carry markup writes its
    // content only, and a bad attribute name is left out.
    Fragment f;
    auto n = std::make_unique<Node>();
    n->kind = NodeKind::Element;
    n->tag = "x onclick=alert(1)";
    n->attrs = {{"a\" onclick=\"x()", "1"}, {"title", "t"}};
    auto text = std::make_unique<Node>();
    text->text = "in";
    text->parent = n.get();
    n->children.push_back(std::move(text));
    auto ok = std::make_unique<Node>();
    ok->kind = NodeKind::Element;
    ok->tag = "b";
    ok->attrs = {{"a\" onclick=\"x()", "1"}, {"title", "t"}};
    f.root().children.push_back(std::move(n));
    f.root().children.push_back(std::move(ok));
    EXPECT_EQ(f.serialize(), "in<b title=\"t\"></b>");
}

// The parser knows no SVG or MathML: the copy gives their elements their
// namespace and SVG's names their case, HTML inside them is HTML, void
// elements hold nothing, and bytes that are not UTF-8 read as U+FFFD.
TEST(HtmlFragment, NamespacesVoidElementsAndBytes)
{
    const Fragment f =
        Fragment::parse(std::string_view("<svg viewBox=\"0 0 1 1\"><feimage/><foreignObject><img src=x></foreignObject>"
                                         "<image href=y></svg><math><mi><b>x</b></mi><mo>+</mo></math>"));
    ASSERT_TRUE(firstElement(f.root(), "feImage"));
    EXPECT_EQ(firstElement(f.root(), "feImage")->ns, Namespace::Svg);
    EXPECT_EQ(firstElement(f.root(), "image")->ns, Namespace::Svg);
    EXPECT_EQ(firstElement(f.root(), "img")->ns, Namespace::Html);
    EXPECT_EQ(firstElement(f.root(), "mo")->ns, Namespace::MathMl);
    EXPECT_EQ(firstElement(f.root(), "b")->ns, Namespace::Html);
    EXPECT_EQ(roundTrip("<svg><script>a<b</script></svg>"), "<svg><script>a<b</script></svg>");
    EXPECT_EQ(roundTrip("<xmp>a&lt;b</xmp>"), "<xmp>a&lt;b</xmp>") << "only script and style read raw";

    EXPECT_EQ(roundTrip("a<wbr>b<embed src=x>c<source>d<track>e"), "a<wbr>b<embed src=\"x\">c<source>d<track>e");
    EXPECT_EQ(roundTrip(std::string_view("a\xff" "b\0c\xed\xa0\x80" "d\xc3\xa9", 11)),
              "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "d\xc3\xa9");
}

// An address's scheme as a browser reads it, without spaces, controls and
// format characters wherever they stand before the colon.
TEST(HtmlSafety, AddressSchemes)
{
    struct Row {
        const char* address;
        const char* scheme;
    };
    const Row rows[] = {
        {"https://a.test", "https"},
        {" JaVa\tScript:alert(1)", "javascript"},
        {"java\nscr\x7Fipt:x", "javascript"},
        {"mailto:ana@a.test", "mailto"},
        {"https://\xC3\xBCnicode.test/", "https"},
        {"\xC2\xA0javascript:x", "javascript"},
        {"java\xE2\x80\x8Bscript:x", "javascript"},
        {"\xE2\x80\xA8javascript:x", "javascript"},
        {"h\xC3\xA9llo:x", ""},
        {"1http:x", ""},
        {"//evil.test/x", ""},
        {"#top", ""},
        {":x", ""},
        {"http", ""},
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(addressScheme(r.address), r.scheme) << r.address;
}

// What the parser ends when a start tag comes inside an open element, as
// the parser itself answers it; nothing ends a table.
TEST(HtmlParserRules, StartTagsThatEndOpenElements)
{
    constexpr std::string_view names[] = {"a", "b", "div", "h1", "h2", "li", "p", "span", "table", "td", "tr", "ul"};
    const ImplicitEnds ends(names);
    const auto at = [&](std::string_view name) { return std::size_t(std::find(std::begin(names), std::end(names), name) - names); };
    struct Row {
        std::string_view open, next;
        bool ends;
    };
    const Row rows[] = {
        {"p", "div", true},  {"p", "ul", true},  {"p", "p", true},   {"b", "p", true},    {"a", "a", true},
        {"li", "li", true},  {"p", "h1", true}, {"td", "tr", true},  {"span", "td", true}, {"div", "p", false},
        {"p", "b", false},   {"li", "p", false}, {"tr", "td", false}, {"div", "div", false}, {"ul", "li", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ends.ends(at(r.open), at(r.next)), r.ends) << r.open << " then " << r.next;
    for (std::size_t next = 0; next < std::size(names); ++next)
        EXPECT_FALSE(ends.ends(at("table"), next)) << names[next];
}

} // namespace
} // namespace qm::html
