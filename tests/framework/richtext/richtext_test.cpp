/*
 * Runs HTML through the rich text code and compares the result with exact expected text. Two paths
 * are tested side by side: htmlToDelta followed by deltaToEmailHtml, with no document between
 * them, and RichTextEditorController, which loads HTML into a text document and writes it out with
 * toHtml. Both are mostly held to the same expectations, so a change to one usually needs its
 * match in the other. Linkifying is tested alone, from string to string. The last tests drive the
 * editor widget over a controller's document; they set the widget's cursor first, then trigger an
 * action or a paste and read the controller's HTML.
 */
#include "framework/richtext/delta.h"
#include "framework/richtext/html_delta.h"
#include "framework/richtext/linkify.h"
#include "framework/richtext/rich_text_document.h"
#include "framework/richtext/rich_text_editor.h"
#include "framework/richtext/rich_text_editor_controller.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qm::richtext;

namespace {

// One table row: the name is printed on failure, in is the input, and out is the exact text
// expected.
struct Case {
    const char* name;
    QString in;
    QString out;
};

// ---- linkifyHtml ----

TEST(Linkify, Table)
{
    // Begins with a space and has no closing bracket, so it fits straight after the quote that
    // ends href; the next piece of each row closes the tag.
    const QString attrs = QStringLiteral(R"( target="_blank" rel="noopener")");
    const QList<Case> cases{
        {"empty", QString(), QString()},
        {"no address", QStringLiteral("<p>Sin enlaces</p>"), QStringLiteral("<p>Sin enlaces</p>")},
        {"closing punctuation stays text", QStringLiteral("<p>(ver https://a.com/x).</p>"),
         QStringLiteral(R"(<p>(ver <a href="https://a.com/x")") + attrs + QStringLiteral(">https://a.com/x</a>).</p>")},
        {"two addresses", QStringLiteral("http://a.com https://b.com"),
         QStringLiteral(R"(<a href="http://a.com")") + attrs + QStringLiteral(R"(>http://a.com</a> <a href="https://b.com")")
             + attrs + QStringLiteral(">https://b.com</a>")},
        {"inside a link", QStringLiteral("<a href='https://x.com'>https://x.com</a>"),
         QStringLiteral("<a href='https://x.com'>https://x.com</a>")},
        {"inside code and pre", QStringLiteral("<code>https://x.com</code><pre> https://y.com </pre>"),
         QStringLiteral("<code>https://x.com</code><pre> https://y.com </pre>")},
        {"only in an attribute", QStringLiteral("<img src=https://x.com/a.png alt=''>"),
         QStringLiteral("<img src=https://x.com/a.png alt=''>")},
        {"scheme in capitals", QStringLiteral("<p>HTTPS://A.COM</p>"), QStringLiteral("<p>HTTPS://A.COM</p>")},
        {"Spanish marks", QStringLiteral("¿Viste https://a.com?¡"),
         QStringLiteral(R"(¿Viste <a href="https://a.com")") + attrs + QStringLiteral(">https://a.com</a>?¡")},
        {"nested", QStringLiteral("<ul><li><b>https://a.com/p?q=1&amp;r=2</b></li></ul>"),
         QStringLiteral(R"(<ul><li><b><a href="https://a.com/p?q=1&amp;r=2")") + attrs
             + QStringLiteral(">https://a.com/p?q=1&amp;r=2</a></b></li></ul>")},
    };
    // Rows without a link to make must come back character for character, single quotes and
    // unquoted attributes included, so the input cannot simply be parsed and written out afresh.
    for (const Case& c : cases)
        EXPECT_EQ(linkifyHtml(c.in), c.out) << c.name;
}

// Text that is not markup (scripts, styles, form text, raw text) is never
// rewritten, and linkifying the result again changes nothing.
TEST(Linkify, LeavesRawTextAloneAndIsStable)
{
    const QString raw[] = {
        QStringLiteral("<script>var u = 'https://a.com';</script>"),
        QStringLiteral("<style>p{background:url(https://a.com/x.png)}</style>"),
        QStringLiteral("<textarea>https://a.com</textarea>"),
        QStringLiteral("<xmp>https://a.com</xmp>"),
        QStringLiteral("<svg><text>https://a.com</text></svg>"),
    };
    for (const QString& in : raw)
        EXPECT_EQ(linkifyHtml(in), in) << in.toStdString();
    // Each input mixes an address to link with one inside an element that has to be left alone.
    const QString mixed[] = {
        QStringLiteral("<p>ver https://a.com.</p><xmp>https://b.com</xmp><script>'https://c.com'</script>"),
        QStringLiteral("<p>https://a.com/?q=1&amp;r=2 y https://b.com</p><pre>https://c.com</pre>"),
        QStringLiteral("<ul><li><b>https://a.com</b></li></ul><textarea>https://d.com</textarea>"),
    };
    for (const QString& in : mixed) {
        const QString once = linkifyHtml(in);
        // A function that did nothing would pass the stability check below, so a change is
        // required first.
        EXPECT_NE(once, in) << "the paragraph's address is linked";
        // The second run meets its own anchors, whose text is an address; it must see that it is
        // inside a link and leave it.
        EXPECT_EQ(linkifyHtml(once), once) << in.toStdString();
    }
}

// ---- HTML ↔ delta, through the model and through the editor's document ----

TEST(HtmlDelta, EmailPresetRoundTrips)
{
    // Only the opening tag: rows add the quote's content and its end. The picture's piece below
    // likewise starts after the quote that closes src.
    const QString quote = QStringLiteral(R"(<blockquote style="border-left: 4px solid #ccc; padding-left: 16px">)");
    const QString img = QStringLiteral(R"( style="max-width: 100%; object-fit: contain">)");
    // The expected side is a normal form, not a copy of the input. Loose inline text gets a
    // paragraph, and an empty input becomes one empty paragraph. A line break splits a paragraph
    // in two, whereas the lines of a quote stay in one blockquote, parted by breaks. Markup
    // already in this form has to come out unchanged.
    const QList<Case> cases{
        {"empty document", QString(), QStringLiteral("<p><br></p>")},
        {"paragraph with formats", QStringLiteral("<p>Hola <strong>mundo</strong> <em>y</em> <u>más</u> <s>no</s></p>"),
         QStringLiteral("<p>Hola <strong>mundo</strong> <em>y</em> <u>más</u> <s>no</s></p>")},
        {"b and i read as strong and em", QStringLiteral("<b>a</b><i>b</i>"),
         QStringLiteral("<p><strong>a</strong><em>b</em></p>")},
        {"white space collapses", QStringLiteral("<p>  a \n  b  </p>"), QStringLiteral("<p>a b</p>")},
        {"line breaks make lines", QStringLiteral("<p>a<br>b</p><p><br></p>"), QStringLiteral("<p>a</p><p>b</p><p><br></p>")},
        {"escaping", QStringLiteral("<p>1 &lt; 2 &amp; \"3\"</p>"), QStringLiteral("<p>1 &lt; 2 &amp; \"3\"</p>")},
        {"heading", QStringLiteral("<h2>Título</h2><p>x</p>"), QStringLiteral("<h2>Título</h2><p>x</p>")},
        {"lists", QStringLiteral("<ol><li>uno</li><li>dos</li></ol><ul><li>tres</li></ul>"),
         QStringLiteral("<ol><li>uno</li><li>dos</li></ol><ul><li>tres</li></ul>")},
        {"check list", QStringLiteral(R"(<ul><li data-checked="true">hecho</li><li data-checked="false">falta</li></ul>)"),
         QStringLiteral(R"(<ul><li data-checked="true">hecho</li><li data-checked="false">falta</li></ul>)")},
        {"check boxes read as a check list", QStringLiteral(R"(<ul><li><input type="checkbox" checked> a</li></ul>)"),
         QStringLiteral(R"(<ul><li data-checked="true">a</li></ul>)")},
        {"quote", QStringLiteral("<blockquote>citado<br>dos</blockquote>"),
         quote + QStringLiteral("citado<br>dos</blockquote>")},
        {"link", QStringLiteral(R"(<p>ver <a href="https://x.com/?a=1&amp;b=2">aquí</a></p>)"),
         QStringLiteral(R"(<p>ver <a href="https://x.com/?a=1&amp;b=2">aquí</a></p>)")},
        {"picture", QStringLiteral(R"(<p>foto <img src="https://s.test/u/1.png"></p>)"),
         QStringLiteral(R"(<p>foto <img src="https://s.test/u/1.png")") + img + QStringLiteral("</p>")},
        {"audio kept", QStringLiteral(R"(<p>Nota</p><audio controls src="https://s.test/a.m4a"></audio>)"),
         QStringLiteral(R"(<p>Nota</p><audio controls="" src="https://s.test/a.m4a"></audio>)")},
        {"audio with a nested source kept", QStringLiteral(R"(<audio controls><source src="a.ogg"></audio>)"),
         QStringLiteral(R"(<audio controls=""><source src="a.ogg"></audio>)")},
        {"scripts dropped", QStringLiteral("<p>a<script>alert(1)</script></p>"), QStringLiteral("<p>a</p>")},
        {"code block", QStringLiteral("<pre>x = 1\ny = 2</pre>"), QStringLiteral("<pre>x = 1\ny = 2</pre>")},
        {"alignment", QStringLiteral(R"(<p style="text-align: center">c</p>)"),
         QStringLiteral(R"(<p style="text-align: center">c</p>)")},
        {"colour", QStringLiteral(R"(<p><span style="color: #ff0000">rojo</span></p>)"),
         QStringLiteral(R"(<p><span style="color: #ff0000">rojo</span></p>)")},
        // Structure that opening and saving must keep.
        {"nested lists", QStringLiteral("<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li><li>d</li></ul>"),
         QStringLiteral("<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li><li>d</li></ul>")},
        {"a bulleted list inside a numbered one", QStringLiteral("<ol><li>uno<ul><li>punto</li></ul></li><li>dos</li></ol>"),
         QStringLiteral("<ol><li>uno<ul><li>punto</li></ul></li><li>dos</li></ol>")},
        {"bold inside a heading", QStringLiteral("<h2>Título <strong>fuerte</strong></h2>"),
         QStringLiteral("<h2>Título <strong>fuerte</strong></h2>")},
        {"a list inside a quote", QStringLiteral("<blockquote><ul><li>a</li><li>b</li></ul></blockquote><p>x</p>"),
         quote + QStringLiteral("<ul><li>a</li><li>b</li></ul></blockquote><p>x</p>")},
        {"a line and a list in one quote", QStringLiteral("<blockquote>dice:<ol><li>a</li></ol>fin</blockquote>"),
         quote + QStringLiteral("dice:<ol><li>a</li></ol>fin</blockquote>")},
    };
    for (const Case& c : cases) {
        // Compared as std::string so that a failure prints readable text instead of a list of
        // character codes.
        EXPECT_EQ(deltaToEmailHtml(htmlToDelta(c.in)).toStdString(), c.out.toStdString()) << c.name << " (model)";
        const RichTextEditorController controller(c.in);
        EXPECT_EQ(controller.toHtml().toStdString(), c.out.toStdString()) << c.name << " (editor document)";
        // Feeds the expected text back in: it has to be a fixed point, or a stored description
        // would change each time it is opened and saved.
        EXPECT_EQ(RichTextEditorController(c.out).toHtml().toStdString(), c.out.toStdString()) << c.name << " (stable)";
    }
}

// Opening and saving a description again and again: what the first save
// writes reads back as itself, so nothing grows (a table or a rule inside a
// paragraph used to leave one more empty paragraph at every save).
TEST(HtmlDelta, SavingAgainWritesTheSameHtml)
{
    // Kept elements are written back with the structure they came with: this one has a tbody and
    // keeps it, while the first row's table has none and gains none.
    const QString table = QStringLiteral("<table><tbody><tr><td>a</td></tr></tbody></table>");
    // A table, rule or details element ends the paragraph or heading around it. The text on either
    // side becomes a line of its own, without the spaces that touched the element, and no empty
    // line is left where nothing follows. A video in a paragraph and a table in a list item do not
    // split what holds them.
    const QList<Case> cases{
        {"a table then text", QStringLiteral("<table><tr><td>a</td></tr></table>b"),
         QStringLiteral("<table><tr><td>a</td></tr></table><p>b</p>")},
        {"a rule in a sentence", QStringLiteral("texto <hr> más"), QStringLiteral("<p>texto</p><hr><p>más</p>")},
        {"a table in a sentence", QStringLiteral("<p>antes ") + table + QStringLiteral(" después</p>"),
         QStringLiteral("<p>antes</p>") + table + QStringLiteral("<p>después</p>")},
        {"a table in a heading", QStringLiteral("<h2>T ") + table + QStringLiteral("</h2>"),
         QStringLiteral("<h2>T</h2>") + table},
        {"details in a paragraph", QStringLiteral("<p>a<details><summary>s</summary>d</details></p>"),
         QStringLiteral("<p>a</p><details><summary>s</summary>d</details>")},
        {"paragraphs around a table", QStringLiteral("<p>x</p>") + table + QStringLiteral("<p>y</p>"),
         QStringLiteral("<p>x</p>") + table + QStringLiteral("<p>y</p>")},
        {"a video in a sentence stays inside", QStringLiteral(R"(<p>a <video src="v.mp4"></video> b</p>)"),
         QStringLiteral(R"(<p>a <video src="v.mp4"></video> b</p>)")},
        {"a table in a list item stays inside", QStringLiteral("<ul><li>a") + table + QStringLiteral("</li></ul>"),
         QStringLiteral("<ul><li>a") + table + QStringLiteral("</li></ul>")},
    };
    for (const Case& c : cases) {
        QString html = c.in;
        // Each result is the next input, so a line added at every save shows up by the second
        // round.
        for (int save = 1; save <= 4; ++save) {
            html = RichTextEditorController(html).toHtml();
            EXPECT_EQ(html.toStdString(), c.out.toStdString()) << c.name << ", save " << save;
        }
    }
    // A line aligned in the editor that holds a rule: each run keeps the alignment.
    Delta aligned;
    aligned.insert(QStringLiteral("a "));
    aligned.insertEmbed(Embed{Embed::html, QStringLiteral("<hr>")});
    aligned.insert(QStringLiteral(" b"));
    // In a delta the format of a line sits on the newline that ends it, so this one attribute
    // covers both texts and the rule between them. When the rule splits the line, each of the two
    // paragraphs has to get its own copy.
    aligned.insert(QStringLiteral("\n"), {{attr::align, QStringLiteral("center")}});
    const QString written = deltaToEmailHtml(aligned);
    EXPECT_EQ(written, QStringLiteral(R"(<p style="text-align: center">a</p><hr><p style="text-align: center">b</p>)"));
    // Read back, the single line has become two paragraphs and a rule; writing those must give the
    // same text again.
    EXPECT_EQ(RichTextEditorController(written).toHtml(), written);
}

// What the editor writes is stored by the server and shown by every other
// client: whatever comes in (a stored description, pasted markup), what goes
// out holds no script, handler, frame, object or embed, foreign content, and
// no javascript:, vbscript: or non-image data: address. Inert elements it
// does not model (a table) stay.
TEST(HtmlDelta, NothingActiveIsWrittenBack)
{
    // Two samples are used again by index after the loop, 4 for the table and 7 for the video, so
    // new ones belong at the end.
    const char* hostile[] = {
        "<p>a<script>alert(1)</script></p>",
        "<iframe src=\"https://evil.test\"></iframe><p>b</p>",
        "<object data=\"https://evil.test/x.swf\"></object><embed src=\"https://evil.test/y.swf\"><p>c</p>",
        "<svg onload=\"alert(1)\"><script>alert(2)</script></svg><math><mi xlink:href=\"javascript:1\">x</mi></math>",
        "<table onclick=\"alert(1)\"><tr><td onmouseover=\"x()\" background=\"javascript:1\">celda"
        "<img src=\"x\" onerror=\"alert(1)\"><iframe src=\"https://evil.test\"></iframe></td></tr></table>",
        "<p><a href=\"javascript:alert(1)\">uno</a> <a href=\"\u2028javascript:alert(1)\">dos</a> "
        "<a href=\"VBScript:msgbox(1)\">tres</a> <a href=\"data:text/html,<script>alert(1)</script>\">cuatro</a></p>",
        "<p><img src=\"javascript:alert(1)\"><img src=\"data:text/html;base64,PHNjcmlwdD4=\"></p>",
        "<video src=\"https://s.test/v.mp4\" onplay=\"alert(1)\" poster=\"javascript:1\"><track src=\"x\"></video>",
        "<details open ontoggle=\"alert(1)\"><summary>s</summary><style>*{}</style>d</details>",
    };
    // Returns the first forbidden piece found, or an empty string. It is a plain search in any
    // letter case, over text as well as tags: " on" stands for any handler attribute, so a sample
    // whose visible text has a word starting with "on" after a space would fail for no reason.
    const auto active = [](const QString& out) {
        for (const char* bad : {"<script", "<iframe", "<object", "<embed", "<svg", "<math", "<style", "javascript:",
                                "vbscript:", "data:text", " on"})
            if (out.contains(QString::fromLatin1(bad), Qt::CaseInsensitive))
                return QString::fromLatin1(bad);
        return QString();
    };
    // The braces matter: with QString() in their place the line would declare a function. The
    // controller comes before the editor that points to it, so it is destroyed after it. One pair
    // serves all samples, which is why the loop clears it each time.
    RichTextEditorController pasteInto(QString{});
    RichTextEditor editor(&pasteInto, {QString(), 80, 160, false, false});
    for (const char* h : hostile) {
        // The samples are UTF-8. One puts a line separator character before the scheme, and
        // reading it as Latin-1 would turn it into other characters and lose the case.
        const QString in = QString::fromUtf8(h);
        EXPECT_EQ(active(deltaToEmailHtml(htmlToDelta(in))), QString()) << h << " (model)";
        EXPECT_EQ(active(RichTextEditorController(in).toHtml()), QString()) << h << " (editor)";
        pasteInto.clear();
        QMimeData pasted;
        pasted.setHtml(in);
        // A new QTextCursor stands at the start of the document. It is set after clear(), so that
        // each paste goes into an empty document at a known place.
        editor.textEdit()->setTextCursor(QTextCursor(pasteInto.document()));
        editor.textEdit()->insertFromMimeData(&pasted);
        EXPECT_EQ(active(pasteInto.toHtml()), QString()) << h << " (pasted)";
    }
    // The loop alone would also pass if everything were thrown away. This looks for what has to
    // remain: the tag without its handler, the cell's text and, from sample 7, the video.
    const QString table = RichTextEditorController(QString::fromUtf8(hostile[4])).toHtml();
    EXPECT_TRUE(table.contains(QStringLiteral("<table>"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("celda"))) << "the inert table stays";
    EXPECT_TRUE(RichTextEditorController(QString::fromUtf8(hostile[7])).toHtml().contains(QStringLiteral("<video")));
    // Written back as stored, a document holding active parts loses them too.
    Delta stored;
    // Built by hand, this delta has not been through htmlToDelta, so whatever cleaning happens on
    // reading cannot help: deltaToEmailHtml has to remove the handler itself.
    stored.insertEmbed(Embed{Embed::html, QStringLiteral("<table><tr><td onclick=\"x()\">t</td></tr></table>")}, {});
    stored.insert(QStringLiteral("\n"));
    const QString written = deltaToEmailHtml(stored);
    EXPECT_TRUE(written.startsWith(QStringLiteral("<table>")) && written.contains(QStringLiteral("<td>t</td>")))
        << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("onclick")));
}

// Pictures held in data: addresses are written back only when they are one
// of the four formats the app decodes, told by their first bytes as the
// decoder tells them, whatever the label says: read, pasted, or placed in the
// document.
TEST(HtmlDelta, OnlyDecodablePicturesInDataAddressesAreWritten)
{
    const QString png = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
                                       "+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    // written says whether the address is expected in the output.
    struct Row {
        const char* name;
        QString address;
        bool written;
    };
    // Label and data both have to fit: SVG labelled as PNG is refused, and so is PNG labelled as
    // SVG. Letter case in the label and line breaks in the base64 text do no harm, and
    // percent-encoded data is accepted like base64. A bitmap is refused although it is a picture,
    // as it is not one of the four formats.
    const Row rows[] = {
        {"png", png, true},
        {"jpeg", QStringLiteral("data:image/jpeg;base64,/9j/4AAQSkZJRg=="), true},
        {"gif", QStringLiteral("data:image/gif;base64,R0lGODlhAQA="), true},
        {"webp", QStringLiteral("data:image/webp;base64,UklGRhoAAABXRUJQVlA4TA=="), true},
        {"label in capitals, data over lines", QStringLiteral("DATA:Image/PNG;BASE64,iVBORw0K\n GgoAAAANSUhEUg=="), true},
        {"percent-encoded png", QStringLiteral("data:image/png,%89PNG%0D%0A%1A%0A%00"), true},
        {"svg", QStringLiteral("data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4="), false},
        {"svg as text", QStringLiteral("data:image/svg+xml,%3Csvg%20onload%3Dalert(1)%3E"), false},
        {"svg labelled png", QStringLiteral("data:image/png;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4="),
         false},
        {"png labelled svg", QStringLiteral("data:image/svg+xml;base64,iVBORw0KGgoAAAANSUhEUg=="), false},
        {"bitmap", QStringLiteral("data:image/bmp;base64,Qk0eAAAAAAAAABoAAAAMAAAAAQABAAEAGAAAAP8A"), false},
        {"no data", QStringLiteral("data:image/png;base64,"), false},
    };
    RichTextEditorController pasteInto(QString{});
    RichTextEditor editor(&pasteInto, {QString(), 80, 160, false, false});
    for (const Row& row : rows) {
        // The address is escaped because it goes inside a quoted attribute. It is put in by a
        // single arg call: a second one would take the "%1A" in the percent-encoded row for a
        // place marker.
        const QString img = QStringLiteral("<p>a<img src=\"%1\"></p>").arg(row.address.toHtmlEscaped());
        // Twenty characters identify the address without depending on how the long data is written
        // out. They hold nothing that HTML escaping changes, and the search minds letter case, so
        // a label in capitals is expected back in capitals.
        const QString prefix = row.address.left(20);
        EXPECT_EQ(RichTextEditorController(img).toHtml().contains(prefix), row.written) << row.name << " (read)";
        pasteInto.clear();
        QMimeData pasted;
        pasted.setHtml(img);
        editor.textEdit()->setTextCursor(QTextCursor(pasteInto.document()));
        editor.textEdit()->insertFromMimeData(&pasted);
        EXPECT_EQ(pasteInto.toHtml().contains(prefix), row.written) << row.name << " (pasted)";
        // No HTML is read on this route, so the refusal has to come from deltaToEmailHtml alone.
        Delta placed;
        placed.insertEmbed(Embed{Embed::image, row.address});
        // The newline ends the line that holds the picture.
        placed.insert(QStringLiteral("\n"));
        EXPECT_EQ(deltaToEmailHtml(placed).contains(prefix), row.written) << row.name << " (placed)";
        // In kept elements: a video's poster and a cell's background; an
        // inline style holding a data: address goes whatever it holds.
        const QString kept = QStringLiteral(R"(<video src="v.mp4" poster="%1"></video>)"
                                            R"x(<table><tr><td background="%1" style="background: url('%1')">c</td></tr></table>)x")
                                 .arg(row.address.toHtmlEscaped());
        // The address goes in three times and may come out twice at most, in poster and
        // background. A count of 3 would mean that the inline style was kept, and 1 that an
        // accepted picture was lost in one of the two places.
        const QString keptOut = RichTextEditorController(kept).toHtml();
        EXPECT_EQ(keptOut.count(prefix), row.written ? 2 : 0) << row.name << " (kept elements)" << keptOut.toStdString();
    }
}

TEST(HtmlDelta, DeltaAsMaps)
{
    // Gives five inserts, because the end of a line is an insert of its own: "T", a newline with
    // header 1, "b" in bold, the picture, and a last newline. The heading level is therefore found
    // at index 1, not on the text at index 0.
    const Delta delta = htmlToDelta(QStringLiteral(R"(<h1>T</h1><p><b>b</b><img src="u"></p>)"));
    const QVariantList list = delta.toList();
    // Has to stop the test on a mismatch, since the checks below index into the list.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].toMap().value("insert"), QStringLiteral("T"));
    EXPECT_EQ(list[1].toMap().value("attributes").toMap().value("header"), 1);
    EXPECT_EQ(list[2].toMap().value("attributes").toMap().value("bold"), true);
    EXPECT_EQ(list[3].toMap().value("insert").toMap().value("image"), QStringLiteral("u"));
    EXPECT_EQ(list[4].toMap().value("insert"), QStringLiteral("\n"));
    // The list form must lose nothing: read back, it equals the delta it was made from, embeds and
    // attributes included.
    EXPECT_EQ(Delta::fromList(list), delta);
    EXPECT_EQ(deltaToEmailHtml(Delta::fromList(list)), deltaToEmailHtml(delta));
}

// ---- the controller ----

TEST(Controller, SetHtmlAndEmptiness)
{
    RichTextEditorController controller(QStringLiteral("<p>uno</p>"));
    // Blank input is ignored rather than taken as an order to empty the document; the tests below
    // use clear() for that.
    controller.setHtml(QStringLiteral("   \n"));
    EXPECT_EQ(controller.toHtml(), QStringLiteral("<p>uno</p>")) << "blank HTML changes nothing";
    controller.setHtml(QStringLiteral("<p>dos</p><p>tres</p>"));
    EXPECT_EQ(controller.toHtml(), QStringLiteral("<p>dos</p><p>tres</p>"));
    // "dos" takes 3 positions, the break between the paragraphs 1 and "tres" 4, which makes 8.
    EXPECT_EQ(controller.selectionBase(), 8) << "the cursor goes to the end";
    EXPECT_FALSE(controller.isEmpty());

    // Spaces, empty lines and no-break spaces do not count as content.
    EXPECT_TRUE(RichTextEditorController(QStringLiteral("<p>  </p><p><br></p><p>\u00a0</p>")).isEmpty());
    EXPECT_TRUE(RichTextEditorController().isEmpty());
    // A picture does count, even with no text beside it.
    EXPECT_FALSE(RichTextEditorController(QStringLiteral(R"(<img src="u">)")).isEmpty());
}

TEST(Controller, InsertImageAtTheCursorHeldInTheDocument)
{
    RichTextEditorController controller(QStringLiteral("<p>abc</p>"));
    // Base and extent are equal, so nothing is selected and the picture replaces no text.
    controller.setSelection(1, 1);
    controller.insertImageUrl(QStringLiteral("https://s.test/1.png"));
    EXPECT_EQ(controller.toHtml(),
              QStringLiteral(R"(<p>a<img src="https://s.test/1.png" style="max-width: 100%; object-fit: contain">bc</p>)"));
    // A picture takes one position in the document, so the cursor moves from 1 to 2, just behind
    // it.
    EXPECT_EQ(controller.selectionBase(), 2);

    // The cursor beyond the end (the document shrank): the picture goes at the end.
    RichTextEditorController shrunk(QStringLiteral("<p>ab</p>"));
    // "ab" has positions 0 to 2. The insertion has to fall back from 40 to 2, which leaves the
    // cursor at 3.
    shrunk.setSelection(40, 40);
    shrunk.insertImageUrl(QStringLiteral("u"));
    EXPECT_EQ(shrunk.toHtml(), QStringLiteral(R"(<p>ab<img src="u" style="max-width: 100%; object-fit: contain"></p>)"));
    EXPECT_EQ(shrunk.selectionBase(), 3);
}

// ---- the editor ----

TEST(Editor, ToolbarOrderAndFormatting)
{
    // Positions used below: "uno dos" covers 0 to 7, and "tres" starts at 8, after the paragraph
    // break.
    RichTextEditorController controller(QStringLiteral("<p>uno dos</p><p>tres</p>"));
    RichTextEditor editor(&controller, {QStringLiteral("Escribe..."), 80, 160, false, false});
    editor.resize(600, 300);
    editor.show();
    QStringList tips;
    for (QAction* a : editor.toolbar()->actions()) {
        if (a->isSeparator())
            continue;
        // The heading chooser is a combo box placed in the toolbar, so it is recognised by its
        // widget and listed under a fixed word; the other entries are told by their tool tips. The
        // list fixes the order of the tools as well as their presence.
        QWidget* w = editor.toolbar()->widgetForAction(a);
        tips << (qobject_cast<QComboBox*>(w) ? QStringLiteral("heading") : a->toolTip());
    }
    EXPECT_EQ(tips, (QStringList{"Undo", "Redo", "Bold", "Italic", "Underline", "heading", "Numbered list",
                                 "Bulleted list", "Check list", "Quote", "Link"}));
    EXPECT_EQ(editor.textEdit()->placeholderText(), QStringLiteral("Escribe..."));

    // This cursor belongs to the test, not to the widget: moving it has no effect on the editor
    // until setTextCursor hands it over.
    QTextCursor cursor(controller.document());
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor.textEdit()->setTextCursor(cursor);
    editor.action(RichTextEditor::Tool::bold)->trigger();
    EXPECT_EQ(controller.toHtml(), QStringLiteral("<p><strong>uno</strong> dos</p><p>tres</p>"));

    // Without KeepAnchor this also drops the selection. Position 9 is inside "tres", and that is
    // enough, because a list applies to the whole line.
    cursor.setPosition(9);
    editor.textEdit()->setTextCursor(cursor);
    editor.action(RichTextEditor::Tool::checklist)->trigger();
    EXPECT_EQ(controller.toHtml(),
              QStringLiteral(R"(<p><strong>uno</strong> dos</p><ul><li data-checked="false">tres</li></ul>)"));
    // Four calls in a row on the same line, which began as a check list item. Only the quote may
    // be left at the end, with no trace of the heading or the list.
    editor.headingBox()->setCurrentIndex(0);
    editor.setHeading(2);
    editor.toggleQuote();
    editor.toggleList(RichTextEditor::Tool::checklist);
    EXPECT_TRUE(controller.toHtml().endsWith(QStringLiteral(R"(<blockquote style="border-left: 4px solid #ccc; padding-left: 16px">tres</blockquote>)")))
        << controller.toHtml().toStdString();

    // Undo walks the history back to the text as it was given.
    for (int i = 0; i < 10 && controller.document()->isUndoAvailable(); ++i)
        editor.action(RichTextEditor::Tool::undo)->trigger();
    // Loading the HTML is not a step in the history: undoing everything there is gives the text
    // the controller was built with, not an empty document.
    EXPECT_EQ(controller.toHtml(), QStringLiteral("<p>uno dos</p><p>tres</p>"));
    EXPECT_TRUE(editor.action(RichTextEditor::Tool::redo)->isEnabled());
    // One redo brings back only the first edit, the bold word; the list and the quote need further
    // steps.
    editor.action(RichTextEditor::Tool::redo)->trigger();
    EXPECT_EQ(controller.toHtml(), QStringLiteral("<p><strong>uno</strong> dos</p><p>tres</p>"));
}

TEST(Editor, LinksHeightsAndPaste)
{
    RichTextEditorController controller(QStringLiteral("<p>web</p>"));
    // 80 and 160 are the least and greatest height of the text area, which the checks below rely
    // on.
    RichTextEditor editor(&controller, {QString(), 80, 160, false, false});
    editor.resize(500, 200);
    editor.show();
    QTextCursor cursor(controller.document());
    cursor.setPosition(0);
    // Keeping the anchor at 0 selects the whole word, so the link is put on existing text.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor.textEdit()->setTextCursor(cursor);
    editor.setLink(QStringLiteral("https://x.com"));
    EXPECT_EQ(controller.toHtml(), QStringLiteral(R"(<p><a href="https://x.com">web</a></p>)"));
    EXPECT_EQ(editor.textEdit()->height(), 80) << "short content keeps the minimum height";
    // Every round loads the whole text again with one more paragraph, up to 31 lines, far more
    // than the maximum height can show.
    for (int i = 0; i < 30; ++i)
        controller.setHtml(controller.toHtml() + QStringLiteral("<p>línea</p>"));
    // No events are processed in between, so the height has to follow the content at once, while
    // setHtml runs.
    EXPECT_EQ(editor.textEdit()->height(), 160) << "long content scrolls inside the maximum";

    // Pasted markup takes the editor's formats only.
    controller.clear();
    QMimeData pasted;
    // The font size, the meta element and the script must leave no trace, and the b element is
    // written as strong, as it is when HTML is loaded.
    pasted.setHtml(QStringLiteral(R"(<meta charset="utf-8"><b style="font-size:40px">fuerte</b><script>x()</script>)"));
    editor.textEdit()->setTextCursor(QTextCursor(controller.document()));
    editor.textEdit()->insertFromMimeData(&pasted);
    EXPECT_EQ(controller.toHtml(), QStringLiteral("<p><strong>fuerte</strong></p>"));
}

// Several pasted lines in the middle of a heading: the first joins the
// heading, the others come as lines of their own, and the heading's rest
// stays a heading (it used to turn into a paragraph of bold text).
TEST(Editor, PastingLinesIntoAHeadingKeepsTheHeading)
{
    RichTextEditorController controller(QStringLiteral("<h2>Antes después</h2>"));
    RichTextEditor editor(&controller, {QString(), 80, 160, false, false});
    QTextCursor cursor(controller.document());
    cursor.setPosition(6); // after "Antes "
    editor.textEdit()->setTextCursor(cursor);
    QMimeData pasted;
    pasted.setHtml(QStringLiteral("<p>uno</p><p>dos</p><p>tres</p>"));
    editor.textEdit()->insertFromMimeData(&pasted);
    // The heading is cut at the cursor. "uno" goes on after "Antes ", while "dos" and "tres" keep
    // the paragraph format they were pasted with. The last pasted line does not merge with
    // "después", which becomes a second heading of the same level.
    EXPECT_EQ(controller.toHtml(), QStringLiteral("<h2>Antes uno</h2><p>dos</p><p>tres</p><h2>después</h2>"));
}

TEST(Editor, ExpandFillsAndAutofocus)
{
    QWidget host;
    host.resize(500, 700);
    auto* layout = new QVBoxLayout(&host);
    RichTextEditorController controller;
    // The last two options, false in the other tests, are on here: the text area fills the space
    // it is given and takes the focus by itself. The host is the editor's parent and deletes it.
    auto* editor = new RichTextEditor(&controller, {QStringLiteral("Enter description..."), 80, 160, true, true}, &host);
    layout->addWidget(editor);
    host.show();
    // Sizes and focus are settled only once the window is shown, so the checks wait for that and
    // are skipped if it does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The host is 700 high. More than 400 shows that the maximum of 160 no longer limits the text
    // area.
    EXPECT_GT(editor->textEdit()->height(), 400);
    // Asks for the focus widget within this window, which does not depend on the desktop having
    // made the window active.
    EXPECT_EQ(host.focusWidget(), editor->textEdit());
}

} // namespace
