// A short, repeatable fuzz run of every entry point that reads HTML written
// by others: the fragment parser and serialiser, the mail cleaner, linkify,
// HTML to rich text and back, and the text of a mail. Inputs are the seed
// corpus in tests/fixtures/html mutated with markup tokens, cuts and
// splices by a fixed random sequence; the sanitiser pass runs the same test
// under AddressSanitizer and UndefinedBehaviourSanitizer.

#include "core/models/email_text.h"
#include "features/email/mail_html.h"
#include "framework/html/html_fragment.h"
#include "framework/richtext/html_delta.h"
#include "framework/richtext/linkify.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace qm {
namespace {

// Reads each fixture whole and as bytes, so a seed with broken UTF-8 reaches the parser unchanged.
// QDir lists by name unless told otherwise, and mutate() depends on that: it picks seeds by index,
// so the fixed random sequence gives the same inputs only while the order holds. Adding a fixture
// changes the inputs too.
std::vector<std::string> seedCorpus()
{
    std::vector<std::string> seeds;
    const QDir dir(QStringLiteral(QM_TESTS_DIR "/fixtures/html"));
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            seeds.push_back(f.readAll().toStdString());
    }
    return seeds;
}

// Tokens that reach the parsers' rarely used paths: foreign content, tables,
// templates, forms, raw text, document parts and broken syntax.
const char* const kTokens[] = {
    "<math>", "<svg>", "<head>", "</head>", "<body>", "</body>", "<html>", "</html>", "<table>", "</table>", "<tr>",
    "<td>", "</td>", "<th>", "<tbody>", "<caption>", "<colgroup>", "<col>", "<select>", "</select>", "<option>",
    "<template>", "</template>", "<frameset>", "<frame>", "<mtext>", "<mi>", "<annotation-xml encoding=text/html>",
    "<foreignObject>", "<desc>", "<title>", "<p>", "</p>", "<a href=x>", "</a>", "<b>", "</b>", "<form>", "</form>",
    "<button>", "<li>", "<dd>", "<noscript>", "<script>", "</script>", "<style>", "</style>", "<textarea>",
    "<plaintext>", "<isindex>", "<image>", "<input>", "<h1>", "<h>", "</>", "<!--", "-->", "<![CDATA[", "]]>",
    "&amp;", "&#0;", "&#x110000;", "&", "<ruby><rt>", "<nobr>", "<marquee>", "<object>", "<font color=1>", "<xmp>",
    "<iframe>", "<o:p>", "</o:p>", "<x onclick=1>", "<a:b c=\"d>e\">", "<br/>", "<wbr>", "<img src=javascript:x>",
    "style=\"background:url(x)\"", "\"", "'", "=", ">", "<", "/", "\xC3", "\xA9", "\xF0\x9F\x98\x80", "\n", " ",
    "www.acme.test", "https://acme.test/a?b=1&c=2", "ana@acme.test", "\0"};

// Starts from one whole seed and applies one to six edits, each placed in the text as the earlier
// edits left it. Every choice is drawn from rng, so adding, dropping or reordering a draw changes
// all inputs that follow.
std::string mutate(const std::vector<std::string>& seeds, std::mt19937& rng)
{
    // Both ends of the distribution are included, hence n - 1. n must be at least one, as 0 - 1
    // would wrap to the largest size.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    std::string s = seeds[pick(seeds.size())];
    const std::size_t steps = 1 + pick(6);
    for (std::size_t k = 0; k < steps; ++k) {
        // The + 1 lets an insertion land after the last byte.
        const std::size_t at = s.empty() ? 0 : pick(s.size() + 1);
        switch (pick(5)) {
        case 0: {
            const char* t = kTokens[pick(std::size(kTokens))];
            // The last token is a lone NUL, which looks empty as a C string; building it by count
            // inserts the byte instead of nothing.
            s.insert(at, *t ? std::string(t) : std::string(1, '\0'));
            break;
        }
        case 1:
            // at may be one past the last byte. Stepping back one makes sure something is cut:
            // with 10 bytes and at = 10, the cut starts at 9 and erase stops at the end.
            if (!s.empty())
                s.erase(at > 0 ? at - 1 : 0, 1 + pick(16));
            break;
        case 2:
            if (!s.empty()) {
                // Copies up to 32 bytes of the text to another place in it, which can repeat half
                // a tag or split a UTF-8 sequence.
                const std::size_t from = pick(s.size());
                s.insert(at, s.substr(from, 1 + pick(32)));
            }
            break;
        case 3: {
            const std::string& other = seeds[pick(seeds.size())];
            const std::size_t from = pick(other.size());
            s.insert(at, other.substr(from, 1 + pick(64)));
            break;
        }
        default:
            if (!s.empty())
                s[pick(s.size())] = char(pick(256));
            break;
        }
    }
    return s;
}

// The first handler, script or script address the cleaned mail still holds.
std::string activeContentIn(const QString& clean)
{
    // Parses the cleaned text again and looks at elements and attributes instead of searching the
    // string, so the word "script" in plain text is not reported.
    const html::Fragment f = html::Fragment::parse(clean);
    std::vector<const html::Node*> stack{&f.root()};
    while (!stack.empty()) {
        const html::Node* n = stack.back();
        // Children are pushed in order and taken from the back, so later siblings come first: with
        // several finds, the one returned need not be the first in the text. The explicit stack
        // keeps deep nesting off the call stack.
        stack.pop_back();
        if (n->kind != html::NodeKind::Element)
            continue;
        if (n->tag == "script" || n->tag == "iframe" || n->tag == "object" || n->tag == "embed")
            return n->tag;
        for (const auto& [name, value] : n->attrs) {
            // Drops spaces and control bytes and lowers the case before comparing, so "
            // Java\tScript:x" is seen as "javascript:x". The casts keep bytes above 0x7F positive,
            // as tolower requires.
            std::string v;
            for (char c : value)
                if (static_cast<unsigned char>(c) > 0x20)
                    v += char(std::tolower(static_cast<unsigned char>(c)));
            // The size test lets an attribute named just "on" pass. The value is returned as it
            // was found, for the failure message.
            if ((name.size() > 2 && name.compare(0, 2, "on") == 0) || v.rfind("javascript:", 0) == 0)
                return name + "=" + value;
        }
        for (const auto& c : n->children)
            stack.push_back(c.get());
    }
    return {};
}

// Calls with a discarded result only have to return without a crash or a sanitiser report; the
// cleaner alone has its output checked.
void feedEveryEntryPoint(const std::string& input)
{
    const html::Fragment f = html::Fragment::parse(std::string_view(input));
    const std::string once = f.serialize();
    (void)f.textContent();
    (void)html::Fragment::parse(std::string_view(once)).serialize();

    // The length is passed so that a NUL inside the input does not end it. Invalid UTF-8 turns
    // into replacement characters here, so only the fragment parser above meets the raw bytes.
    const QString html = QString::fromUtf8(input.data(), qsizetype(input.size()));
    const QString clean = safeEmailHtml(html);
    EXPECT_EQ(activeContentIn(clean), "") << input;
    EXPECT_EQ(safeEmailHtml(clean).toStdString(), clean.toStdString()) << "cleaning twice changes nothing: " << input;
    const QString withImages = safeEmailHtml(html, true);
    EXPECT_EQ(safeEmailHtml(withImages, true).toStdString(), withImages.toStdString())
        << "cleaning twice changes nothing: " << input;
    (void)richtext::linkifyHtml(html);
    (void)richtext::htmlToDelta(richtext::deltaToEmailHtml(richtext::htmlToDelta(html)));
    (void)htmlTextContent(html);
    (void)htmlToPlainText(html);
}

TEST(HtmlFuzz, EveryEntryPointSurvivesMutatedMarkup)
{
    const std::vector<std::string> seeds = seedCorpus();
    // Stops the test here, because mutate() cannot pick from an empty list.
    ASSERT_FALSE(seeds.empty());
    for (const std::string& s : seeds)
        feedEveryEntryPoint(s);
    // The engine's numbers are fixed by the C++ standard, but those of uniform_int_distribution
    // are not: a failing input repeats with the same standard library.
    std::mt19937 rng(20250101);
    for (int i = 0; i < 3000; ++i) {
        feedEveryEntryPoint(mutate(seeds, rng));
        // Stops at the first failing input, so that its text is not buried under thousands of
        // others.
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace qm
