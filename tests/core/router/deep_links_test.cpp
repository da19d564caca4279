/*
 * Follows a link from its text to a location inside the app. parseLink comes first and refuses
 * malformed text; its result goes to pathForTelmisUri or extractPath, which return a path or
 * nothing. The two differ in how much they accept, so each has its own table. The last test pins
 * the rule for ids that may stand in such a path.
 */
#include "core/router/deep_links.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Marks table rows that expect no path, so the tables can hold plain C strings.
const char* none = nullptr;

std::optional<QString> expected(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

TEST(DeepLinks, PathForTelmisUri)
{
    struct Row {
        const char* link;
        const char* location;
    };
    // An unknown host leads to the board list, but a card link without a usable id gives nothing.
    // Ids are judged after percent-decoding: 9%2F..%2Fadmin becomes 9/../admin and is refused.
    const Row rows[] = {
        {"telmis://boards/12?column=7", "/boards/12?column=7"},
        {"telmis://boards/12?column=", "/boards/12"},
        {"telmis://boards/12", "/boards/12"},
        {"telmis://boards/12/extra", "/boards/12"},
        {"telmis://boards", "/boards"},
        {"telmis://boards/", "/boards"},
        {"telmis://cards/9", "/cards/9"},
        {"telmis://cards", none},
        {"telmis://profile/3", "/boards"},
        {"telmis://BOARDS/5", "/boards/5"},
        {"telmis://boards/%41b-1_2", "/boards/Ab-1_2"},     // percent-decoded
        {"telmis://boards/12?column=a%2Fb", "/boards/12"},  // a column that is no id is left out
        {"telmis://boards/..", none},
        {"telmis://cards/9%2F..%2Fadmin", none},
        {"telmis://cards/%E2%82%AC", none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.link);
        const std::optional<QUrl> uri = parseLink(QString::fromUtf8(r.link));
        // Must stop the test, because the next line reads through the optional.
        ASSERT_TRUE(uri.has_value());
        EXPECT_EQ(pathForTelmisUri(*uri), expected(r.location));
    }
}

TEST(DeepLinks, ExtractPath)
{
    struct Row {
        const char* link;
        const char* location;
    };
    // Narrower than the table above: a bare board list gives nothing, and web links count for
    // cards alone, with no further segment. Of the query just the column is kept, and a bad column
    // is dropped without losing the board.
    const Row rows[] = {
        {"telmis://cards/9", "/cards/9"},
        {"telmis://cards/9?tab=x", "/cards/9"},
        {"telmis://open/cards/9", "/cards/9"},
        {"https://app.example.com/cards/9?utm=mail", "/cards/9"},
        {"http://127.0.0.1:3000/cards/abc123", "/cards/abc123"},
        {"https://app.example.com/cards/9/", "/cards/9"},
        {"telmis://boards/12?column=7", "/boards/12?column=7"},
        {"telmis://boards/12", "/boards/12"},
        {"telmis://boards", none},
        {"telmis://cards", none},
        {"https://app.example.com/boards/12", none},
        {"https://app.example.com/cards/9/comments", none},
        {"https://app.example.com/cards/", none},
        {"telmis://cards/9%20x", none},
        {"telmis://cards/abc%0A", none},
        {"telmis://boards/12?column=7%0A", "/boards/12"},
        {"telmis://users/4", none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.link);
        const std::optional<QUrl> uri = parseLink(QString::fromUtf8(r.link));
        ASSERT_TRUE(uri.has_value());
        EXPECT_EQ(extractPath(*uri), expected(r.location));
    }
}

TEST(DeepLinks, MalformedLinksAreRefused)
{
    // These must fail in parseLink already, before a path is looked for.
    for (const char* link : {
             "",
             "not a link",
             "/cards/9",                        // no scheme
             "javascript://cards/9",            // scheme not accepted
             "file:///cards/9",
             "telmis:///cards/9",               // empty host
             "telmis://cards/%zz",              // broken escape
             "telmis://cards/9%",
             "telmis://boards/1?column=%E2%82", // not UTF-8 once decoded
         }) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(parseLink(QString::fromUtf8(link)).has_value());
    }
}

TEST(DeepLinks, LinkIds)
{
    for (const char* id : {"9", "abc123", "65f0c2e1a9d3", "a-b_c", "0"})
        EXPECT_TRUE(isLinkId(id)) << id;
    // The trailing line breaks matter: in many regex dialects $ also matches before a final
    // newline, so a pattern ending in it would accept "9\n".
    for (const char* id : {"", " ", "9 ", "..", "a/b", "a?b", "ü", "a%20", "\n9", "9\n", "9\r\n", "abc\n\n"})
        EXPECT_FALSE(isLinkId(QString::fromUtf8(id))) << id;
    // The length limit is inclusive: 128 characters pass and 129 do not.
    EXPECT_TRUE(isLinkId(QString(128, u'a')));
    EXPECT_FALSE(isLinkId(QString(129, u'a')));
}
