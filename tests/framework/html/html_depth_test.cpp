// Markup nested without end, through every path that reads HTML written by
// others: the fragment parser and serialiser, the mail cleaner and its view,
// HTML to rich text and back, linkify, a paste into the editor and the card
// description view. The sanitiser pass runs the same table under
// AddressSanitizer and UndefinedBehaviourSanitizer.

#include "features/cards/widgets/card_html_view.h"
#include "features/email/mail_html.h"
#include "features/email/widgets/mail_body_view.h"
#include "framework/html/html_fragment.h"
#include "framework/richtext/html_delta.h"
#include "framework/richtext/linkify.h"
#include "framework/richtext/rich_text_document.h"
#include "framework/richtext/rich_text_editor.h"
#include "framework/richtext/rich_text_editor_controller.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qm {
namespace {

QString repeated(const QString& unit, int times)
{
    QString out;
    // Room for the whole result is taken once, so ten thousand appends do not keep moving the
    // text.
    out.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// How deeply the fragment nests elements that hold anything, and tables
// within tables.
std::pair<int, int> depthOf(const html::Fragment& f)
{
    int deepest = 0;
    int deepestTables = 0;
    // A node still to visit, with the number of elements and of tables on the path down to it,
    // itself included. The root counts as neither.
    struct At {
        const html::Node* node;
        int depth;
        int tables;
    };
    // The walk keeps its own stack instead of calling itself, so a tree that came out too deep
    // fails the expectation rather than exhausting the call stack.
    std::vector<At> stack{{&f.root(), 0, 0}};
    while (!stack.empty()) {
        const At at = stack.back();
        stack.pop_back();
        // Text is a child too: a div holding only a word gives depth 1, while an empty div
        // directly under the root gives 0. Tables are counted below even when empty.
        if (!at.node->children.empty())
            deepest = std::max(deepest, at.depth);
        deepestTables = std::max(deepestTables, at.tables);
        for (const auto& c : at.node->children)
            if (c->kind == html::NodeKind::Element)
                stack.push_back({c.get(), at.depth + 1, at.tables + (c->isElement("table") ? 1 : 0)});
    }
    return {deepest, deepestTables};
}

TEST(HtmlDepth, DeepMarkupIsSafeThroughEveryPath)
{
    struct Row {
        const char* name;
        QString html;
        bool formControls = false; // the mail cleaner drops them with their content
    };
    // The word is what each path's output is searched for, and the address gives linkify something
    // to turn into a link.
    const QString tail = QStringLiteral("fin https://acme.test/x");
    // No unit closes with an end tag what it opens, so the source can nest deeper with each
    // repetition, and the tail comes after all of it. The stray end tags match no open element.
    const Row rows[] = {
        {"stray end tags", repeated(QStringLiteral("<div></x>"), 10000) + tail},
        {"optgroup", repeated(QStringLiteral("<optgroup>"), 10000) + tail},
        {"option", repeated(QStringLiteral("<option>"), 10000) + tail, true},
        {"select", repeated(QStringLiteral("<select>"), 10000) + tail},
        {"paragraphs with inline", repeated(QStringLiteral("<p><b>"), 10000) + tail},
        {"list items", repeated(QStringLiteral("<li>"), 2000) + tail},
        {"lists", repeated(QStringLiteral("<ul><li>"), 10000) + tail},
        {"quotes", repeated(QStringLiteral("<blockquote>"), 10000) + tail},
        {"tables", repeated(QStringLiteral("<table><tr><td>"), 5000) + tail},
        {"tables with stray end tags", repeated(QStringLiteral("<table><tr><td></x></p>"), 3000) + tail},
        {"links", repeated(QStringLiteral("<a href=\"https://a.test\">"), 10000) + tail},
        {"mixed", repeated(QStringLiteral("<div><span></p><ol><li><em></x><table><td>"), 2000) + tail},
        {"just under the parsed limit", repeated(QStringLiteral("<div>"), 999) + tail},
        {"foreign content", repeated(QStringLiteral("<div><svg><g>"), 400) + tail},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const html::Fragment f = html::Fragment::parse(row.html);
        const auto [depth, tables] = depthOf(f);
        // The bounds hold for the tree whatever the source: 999 nested divs, for one, must come
        // out at 128 levels or fewer, with the text still in place.
        EXPECT_LE(depth, 128);
        EXPECT_LE(tables, 5);
        EXPECT_NE(f.textContent().find("fin"), std::string::npos) << "the text stays";
        (void)html::Fragment::parse(f.serialize()).readableText();

        const QString clean = safeEmailHtml(row.html);
        EXPECT_EQ(clean.contains(QStringLiteral("fin")), !row.formControls);
        // The first pass has to leave markup already within the limits. If it wrote anything too
        // deep, the second pass would flatten it further and the strings would differ.
        EXPECT_EQ(safeEmailHtml(clean), clean) << "cleaning twice changes nothing";
        MailBodyView view;
        view.resize(600, 400);
        view.showHtml(clean, Qt::black, false);
        EXPECT_EQ(view.toPlainText().contains(QStringLiteral("fin")), !row.formControls);

        // The source becomes a delta and the delta becomes mail HTML, so the word has to survive
        // both conversions.
        const richtext::Delta delta = richtext::htmlToDelta(row.html);
        const QString written = richtext::deltaToEmailHtml(delta);
        EXPECT_TRUE(written.contains(QStringLiteral("fin")));
        EXPECT_TRUE(richtext::linkifyHtml(row.html).contains(QStringLiteral("fin")));

        // The editor is given a pointer to the controller, so the controller is declared first and
        // destroyed last.
        richtext::RichTextEditorController controller(row.html);
        richtext::RichTextEditor editor(&controller, {QString(), 80, 160, false, false});
        QMimeData pasted;
        pasted.setHtml(row.html);
        // A cursor made from the document stands at its start, so the paste goes in ahead of the
        // content the controller was built with.
        editor.textEdit()->setTextCursor(QTextCursor(controller.document()));
        editor.textEdit()->insertFromMimeData(&pasted);
        EXPECT_TRUE(controller.toHtml().contains(QStringLiteral("fin")));

        const cards::CardHtmlView card(row.html);
        EXPECT_TRUE(card.plainText().contains(QStringLiteral("fin")));
    }
}

// Tables nested past the kept depth, and elements past the kept depth, give
// their content to what holds them: every word stays, in order, and the
// words of two flattened cells or blocks never run together.
TEST(HtmlDepth, FlattenedMarkupKeepsEveryWordApart)
{
    struct Row {
        const char* name;
        QString open;
        QString close;
        int levels;
    };
    // Each opening part leaves its last element open, so the next level lands inside it. The table
    // rows pass only the table limit: 22 levels of table, tr and td make 66 elements, below 128.
    // The others pass the element limit: 200 levels of ul and li make 400.
    const Row rows[] = {
        {"tables", QStringLiteral("<table><tr><td>c%1</td><td>"), QStringLiteral("</td></tr></table>"), 22},
        {"tables with bodies and headers", QStringLiteral("<table><tbody><tr><th>c%1</th><td>"),
         QStringLiteral("</td></tr></tbody></table>"), 12},
        {"blocks", QStringLiteral("<div><p>c%1</p>"), QStringLiteral("</div>"), 300},
        {"list items", QStringLiteral("<ul><li>c%1</li><li>"), QStringLiteral("</li></ul>"), 200},
        {"text before tables", QStringLiteral("<table><tr><td>c%1"), QStringLiteral("</td></tr></table>"), 22},
        {"text before blocks", QStringLiteral("<div>c%1"), QStringLiteral("</div>"), 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString html;
        // Numbers the words by level, c0, c1 and so on from the outside in, so a lost or moved
        // word shows in the comparison.
        for (int i = 0; i < row.levels; ++i)
            html += row.open.arg(i);
        // The leading space matters in the rows where text comes right before the next element:
        // without it the source itself would read "c299end". One closing part per level then
        // closes all that was opened.
        html += QStringLiteral(" end") + repeated(row.close, row.levels);
        // Both results are parsed again before measuring, so the limits and the words are checked
        // on the markup as written out, not on the tree it came from.
        for (const QString& out : {html::Fragment::parse(html).toHtml(), safeEmailHtml(html)}) {
            const html::Fragment f = html::Fragment::parse(out);
            const auto [depth, tables] = depthOf(f);
            EXPECT_LE(depth, 128);
            EXPECT_LE(tables, 5);
            // The kind and amount of white space between words does not count, only that there is
            // some. Two cells run together would read as one word, such as "c5c6", and break the
            // match.
            const QStringList words =
                QString::fromStdString(f.readableText()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                               Qt::SkipEmptyParts);
            QStringList expected;
            for (int i = 0; i < row.levels; ++i)
                expected << QStringLiteral("c%1").arg(i);
            expected << QStringLiteral("end");
            EXPECT_EQ(words.join(u' ').toStdString(), expected.join(u' ').toStdString());
        }
    }
    // At the limit nothing is flattened: the output is the input with its end tags added, and no
    // tbody is put in.
    EXPECT_EQ(html::Fragment::parse(repeated(QStringLiteral("<table><tr><td>"), 5) + QStringLiteral("x")).toHtml(),
              repeated(QStringLiteral("<table><tr><td>"), 5) + QStringLiteral("x") +
                  repeated(QStringLiteral("</td></tr></table>"), 5))
        << "five tables within tables are kept";
    // One table more, and the innermost table, row and cell go while their text stays in the fifth
    // cell. The br after it keeps the text apart from whatever might follow.
    EXPECT_EQ(html::Fragment::parse(repeated(QStringLiteral("<table><tr><td>"), 6) + QStringLiteral("x")).toHtml(),
              repeated(QStringLiteral("<table><tr><td>"), 5) + QStringLiteral("x<br>") +
                  repeated(QStringLiteral("</td></tr></table>"), 5))
        << "the sixth gives its content to the cell that holds it";
}

} // namespace
} // namespace qm
