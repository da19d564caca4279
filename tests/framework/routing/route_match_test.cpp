/*
 * Matches addresses against one fixed route tree, with neither a router nor a widget involved. The
 * tree goes into matchLocation together with an address; the result holds the chain of matched
 * routes and a state with path, parameters, branch and error. stateForChainEntry then cuts that
 * state down to one entry of the chain. The last test takes percentDecode alone, with good and
 * broken escapes.
 */
#include "framework/routing/percent.h"
#include "framework/routing/route.h"

#include "leaf.h"

#include <gtest/gtest.h>

using namespace qm::routing;
using qm::routing::test::leaf;

namespace {

RouteConfig tree()
{
    RouteConfig c;
    c.routes = {leaf("/login"), leaf("/shared/whatsapp/:token")};
    ShellRoute shell;
    // The place in this list is the branch number the rows expect: /boards and /cards are 0,
    // /chats is 1, /email is 2, /mail is 3.
    shell.branches = {
        Branch{{leaf("/boards", {leaf(":id", {leaf("edit"), leaf("engineering", {leaf(":userId")})})}), leaf("/cards/:id")}, {}},
        Branch{{leaf("/chats", {leaf(":jid")})}, {}},
        Branch{{leaf("/email", {leaf("compose"), leaf("threads/:id")})}, {}},
        // A sibling tried after a deeper dead end (the first ":box" matches, its child does not).
        Branch{{leaf("/mail", {leaf(":box", {leaf("x")}), leaf(":box", {leaf("y", {leaf(":n")})})})}, {}},
    };
    c.shell = std::move(shell);
    return c;
}

} // namespace

TEST(RouteMatch, MatchesPathsOfTheTree)
{
    const RouteConfig config = tree();
    struct Row {
        const char* location;
        const char* matched;   // empty: no match
        const char* fullPath;
        int branch;            // -1: outside the shell
        int chainLength;
        QHash<QString, QString> params;
    };
    // The chain length counts routes, not segments: /cards/9 has two segments but one route. As
    // "threads/:id" is a single route too, /email/threads alone matches nothing. Matched locations
    // stay percent-encoded while parameters are decoded, so 34%40s becomes 34@s only in params.
    const Row rows[] = {
        {"/login", "/login", "/login", -1, 1, {}},
        {"/login/", "/login", "/login", -1, 1, {}},
        {"/shared/whatsapp/abc", "/shared/whatsapp/abc", "/shared/whatsapp/:token", -1, 1, {{"token", "abc"}}},
        {"/boards", "/boards", "/boards", 0, 1, {}},
        {"/boards/12", "/boards/12", "/boards/:id", 0, 2, {{"id", "12"}}},
        {"/boards/12/edit", "/boards/12/edit", "/boards/:id/edit", 0, 3, {{"id", "12"}}},
        {"/boards/12/engineering/u7", "/boards/12/engineering/u7", "/boards/:id/engineering/:userId", 0, 4, {{"id", "12"}, {"userId", "u7"}}},
        {"/cards/9", "/cards/9", "/cards/:id", 0, 1, {{"id", "9"}}},
        {"/chats/34%40s.whatsapp.net", "/chats/34%40s.whatsapp.net", "/chats/:jid", 1, 2, {{"jid", "34@s.whatsapp.net"}}},
        {"/chats/caf%C3%A9%20x", "/chats/caf%C3%A9%20x", "/chats/:jid", 1, 2, {{"jid", QString::fromUtf8("café x")}}},
        {"/email/threads/t1", "/email/threads/t1", "/email/threads/:id", 2, 2, {{"id", "t1"}}},
        {"/email/compose", "/email/compose", "/email/compose", 2, 2, {}},
        {"/mail/in/y/3", "/mail/in/y/3", "/mail/:box/y/:n", 3, 4, {{"box", "in"}, {"n", "3"}}},
        {"/email/threads", "", "", -1, 0, {}},
        {"/boards/12/unknown", "", "", -1, 0, {}},
        {"/Boards", "", "", -1, 0, {}},
        {"/nowhere", "", "", -1, 0, {}},
        {"/chats/%zz", "", "", -1, 0, {}},
        {"/chats/%C3", "", "", -1, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.location);
        const RouteMatch m = matchLocation(config, QString::fromUtf8(row.location));
        EXPECT_EQ(m.state.matchedLocation, QString::fromUtf8(row.matched));
        EXPECT_EQ(m.ok(), row.chainLength > 0);
        EXPECT_EQ(int(m.chain.size()), row.chainLength);
        if (row.chainLength == 0) {
            EXPECT_FALSE(m.state.error.isEmpty());
            continue;
        }
        EXPECT_EQ(m.state.fullPath, QString::fromUtf8(row.fullPath));
        EXPECT_EQ(m.state.branch.value_or(-1), row.branch);
        EXPECT_EQ(m.state.pathParams, row.params);
    }
}

TEST(RouteMatch, ChainEntriesCarryTheirOwnPartOfThePath)
{
    const RouteMatch m = matchLocation(tree(), QStringLiteral("/boards/12/edit?x=1"));
    ASSERT_EQ(m.chain.size(), 3u);
    EXPECT_EQ(stateForChainEntry(m, 0).matchedLocation, "/boards");
    EXPECT_EQ(stateForChainEntry(m, 1).matchedLocation, "/boards/12");
    EXPECT_EQ(stateForChainEntry(m, 1).fullPath, "/boards/:id");
    EXPECT_EQ(stateForChainEntry(m, 1).location, "/boards/12");
    // The query belongs to the last entry alone; /boards/12 is a parent here and must not pick up
    // x=1.
    EXPECT_FALSE(stateForChainEntry(m, 1).query("x").has_value());
    EXPECT_EQ(stateForChainEntry(m, 2).location, "/boards/12/edit?x=1");
}

TEST(RouteMatch, ReadsQueryParameters)
{
    const RouteMatch m = matchLocation(tree(),
        QStringLiteral("/boards/12?column=7&label_ids=a&label_ids=b%20c&empty=&flag&q=a+b&column=8#frag"));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.state.path, "/boards/12");
    // A repeated key gives its last value, 8 and not 7, while queryAll keeps both values in the
    // order given.
    EXPECT_EQ(m.state.query("column"), QStringLiteral("8"));
    EXPECT_EQ(m.state.queryAll("label_ids"), (QStringList{"a", "b c"}));
    // An optional without a value is not equal to QString(), so these two lines also check that
    // the keys count as present, unlike periodo below.
    EXPECT_EQ(m.state.query("empty"), QString());
    EXPECT_EQ(m.state.query("flag"), QString());
    EXPECT_EQ(m.state.query("q"), QStringLiteral("a b"));
    EXPECT_FALSE(m.state.query("periodo").has_value());
    EXPECT_TRUE(m.state.queryAll("from").isEmpty());

    // The path alone would match, but a broken escape in the query fails the whole location.
    EXPECT_FALSE(matchLocation(tree(), QStringLiteral("/boards?column=%G1")).ok());
}

TEST(RouteMatch, AnAddressWithASchemeKeepsItsPartsForTheRedirect)
{
    // The word after the scheme is read as the host, which leaves /12 as the path. The parsed
    // parts are filled in although the match fails, because a redirect builds its target from
    // them.
    const RouteMatch m = matchLocation(tree(), QStringLiteral("telmis://boards/12?column=7"));
    EXPECT_FALSE(m.ok());
    EXPECT_EQ(m.state.uri.scheme(), "telmis");
    EXPECT_EQ(m.state.uri.host(), "boards");
    EXPECT_EQ(m.state.query("column"), QStringLiteral("7"));
}

TEST(PercentDecode, IsStrict)
{
    struct Row {
        const char* in;
        std::optional<QString> out;
    };
    // %FF is a well-formed escape but not valid UTF-8, so it fails like the cut-off ones. The euro
    // sign needs its three bytes joined before they are read as text.
    const Row rows[] = {
        {"plain", QStringLiteral("plain")},
        {"a%2Fb", QStringLiteral("a/b")},
        {"%e2%82%ac", QString::fromUtf8("€")},
        {"a+b", QStringLiteral("a+b")},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%4g", std::nullopt},
        {"%FF", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(percentDecode(QString::fromUtf8(row.in)), row.out);
    }
    // With the flag set a literal + becomes a space, but an escaped one must stay a plus.
    EXPECT_EQ(percentDecode(u"a+b%2B", true), QStringLiteral("a b+"));
}
