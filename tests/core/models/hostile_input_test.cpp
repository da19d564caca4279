/*
 * Feeds record parsers with wrong and extreme values and checks that they either read the input or
 * refuse it with a RecordParseError. The first half takes a sample answer, replaces one value at a
 * time by each entry of a fixed list and parses the result; another kind of exception escapes and
 * fails the test. The second half checks arithmetic at the limits of qint64 and double, where a
 * plain sum or conversion would overflow or cancel out.
 */
#include "core/models/board.h"
#include "core/models/broadcast_records.h"
#include "core/models/email_drafts.h"
#include "core/models/email_records.h"
#include "core/models/knowledge_records.h"
#include "core/models/whatsapp_message.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <functional>
#include <limits>

using namespace qm;

namespace {

// Values of every kind and the extremes of each, including a deeply nested list.
std::vector<boost::json::value> hostileValues()
{
    // Thirty levels stay within the 32 that Boost.JSON's parser accepts by default, so the value
    // reaches the record parsers instead of failing here.
    std::string deep(30, '[');
    deep += std::string(30, ']');
    std::vector<boost::json::value> out;
    // The numbers cover the three kinds Boost.JSON stores: 18446744073709551615 is too large for a
    // signed integer and is held as unsigned, and 1e308 and 2.5 are doubles.
    for (const char* json : {"null", "true", "0", "-1", "1e308", "-9223372036854775808", "18446744073709551615", "2.5",
                             R"("")", R"("x")", R"("  ")", "[]", "[1,\"a\",null,{}]", "{}", R"({"$oid":5})"})
        out.push_back(boost::json::parse(json));
    out.push_back(boost::json::parse(deep));
    return out;
}

// Replaces each value reachable from `root` (map entries and list items, at any
// depth) by each hostile value in turn and calls `parse` on the changed copy.
void everyMutation(const boost::json::object& root, const std::function<void(const boost::json::object&)>& parse)
{
    const auto values = hostileValues();
    // The lambda calls itself for nested values, which is why it is held in a std::function
    // captured by reference.
    std::function<void(boost::json::value&, boost::json::object&)> walk = [&](boost::json::value& at, boost::json::object& whole) {
        const auto mutate = [&](boost::json::value& slot) {
            // The original goes back before the walk descends, so a parse sees just one changed
            // value. Descending first would walk into the last hostile value instead of the
            // sample's own members.
            const boost::json::value saved = slot;
            for (const auto& v : values) {
                slot = v;
                parse(whole);
            }
            slot = saved;
            walk(slot, whole);
        };
        if (auto* o = at.if_object()) {
            for (auto& kv : *o)
                mutate(kv.value());
        } else if (auto* a = at.if_array()) {
            for (auto& item : *a)
                mutate(item);
        }
    };
    // Works on a copy, so the caller's sample stays unchanged. The root itself is not replaced,
    // because the reference to its object must stay valid for the whole walk.
    boost::json::value whole = root;
    walk(whole, whole.as_object());
}

template <class T> void survivesEveryMutation(const boost::json::object& answer)
{
    int parsed = 0, refused = 0;
    everyMutation(answer, [&](const boost::json::object& map) {
        try {
            (void)T::fromJson(map);
            ++parsed;
        } catch (const RecordParseError& e) {
            // A refusal has to say where and what, with ": " between the two.
            EXPECT_NE(std::string(e.what()).find(": "), std::string::npos) << e.what();
            ++refused;
        }
        // Any other exception escapes and fails the test.
    });
    // Both counts must be above zero. Otherwise a parser that refuses everything, or one that
    // checks nothing, would pass.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}

} // namespace

TEST(HostileInput, CardNeverCrashesAndRefusesOnlyWithAParseError)
{
    survivesEveryMutation<Card>(qm::test::fixture("card.json"));
}

TEST(HostileInput, BoardNeverCrashesAndRefusesOnlyWithAParseError)
{
    survivesEveryMutation<Board>(qm::test::fixture("board.json"));
}

TEST(HostileInput, MessagesNeverCrashAndRefuseOnlyWithAParseError)
{
    const auto answers = qm::test::fixture("whatsapp_messages.json");
    // The sample holds two layouts of a message, and both go through the same parser.
    survivesEveryMutation<WhatsappMessage>(answers.at("keyed").as_object());
    survivesEveryMutation<WhatsappMessage>(answers.at("flat").as_object());
}

// Counts and sizes at the ends of the range neither overflow nor offset a
// check: sums stop at the range's end, sizes below zero count as nothing,
// and a score out of range gives a percent of 0 to 100.
TEST(HostileInput, NumbersAtTheEndsOfTheRangeSaturate)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    struct Unread {
        const char* counts;
        qint64 total;
    };
    // The second row would overflow in a plain sum of two values near the maximum. In the third,
    // each count alone is already above it. The smallest qint64 counts as 0, so adding 3 gives 3.
    const Unread unread[] = {
        {R"({"a":9223372036854775807,"b":1})", max},
        {R"({"a":9223372036854775000,"b":9223372036854775000,"c":5})", max},
        {R"({"a":18446744073709551615,"b":18446744073709551615})", max},
        {R"({"a":1e300,"b":1})", max},
        {R"({"a":-9223372036854775808,"b":3})", 3},
        {R"({"a":2,"b":3})", 5},
    };
    for (const Unread& u : unread) {
        const auto in = EmailInbox::fromJson(test::obj(std::string(R"({"unread_counts":)") + u.counts + "}"));
        EXPECT_EQ(in.unreadFor(), u.total) << u.counts;
    }

    using Files = QList<EmailOutgoingFile>;
    const auto file = [](qint64 size) { return EmailOutgoingFile{QStringLiteral("/tmp/a"), QStringLiteral("a"), size}; };
    const QString tooBig = QStringLiteral("Los adjuntos pasan de 25 MB en total.");
    struct Attach {
        Files files;
        std::optional<QString> problem;
    };
    // The limit is 25 * 1024 * 1024 = 26214400 bytes, and exactly that much is allowed. Negative
    // sizes must not make room for others: max and -max would add up to 0, and 30000000 - 10000000
    // would fall under the limit, yet both lists are refused.
    const Attach attach[] = {
        {{file(26214400)}, std::nullopt},
        {{file(26214400), file(1)}, tooBig},
        {{file(max), file(max)}, tooBig},
        {{file(max), file(-max)}, tooBig},
        {{file(30000000), file(-10000000)}, tooBig},
        {{file(-1), file(26214400)}, std::nullopt},
    };
    for (const Attach& a : attach)
        EXPECT_EQ(EmailOutgoingFile::problem(a.files), a.problem) << a.files.size();
    EXPECT_EQ(EmailOutgoingFile::fromJson(test::obj(R"({"path":"/a","size":-5})")).size, 0);

    BulkSendRun run;
    run.total = max;
    run.sent = max;
    run.failed = max;
    run.skipped = max;
    // Three counts equal to the total give 3.0, so the result is not capped at 1. Adding them as
    // qint64 would overflow.
    EXPECT_DOUBLE_EQ(run.progress(), 3.0);

    struct Score {
        const char* json;
        const char* pct;
    };
    // 1e400 is beyond the range of a double and still ends at 100%. A half rounds up: 0.125 is
    // 12.5 and gives 13%.
    const Score scores[] = {
        {R"({"score":1e300})", "100%"}, {R"({"score":-1e300})", "0%"}, {R"({"score":1e400})", "100%"},
        {R"({"score":0.824})", "82%"},  {R"({"score":0.125})", "13%"},
    };
    for (const Score& s : scores)
        EXPECT_EQ(KnowledgeSearchResult::fromJson(test::obj(s.json)).scorePct(), s.pct) << s.json;
    // Set directly, as JSON has no notation for these values. NaN compares false with both bounds,
    // so limiting to 0 and 100 would not be enough to catch it.
    KnowledgeSearchResult notANumber;
    notANumber.score = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(notANumber.scorePct(), "0%");
    notANumber.score = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(notANumber.scorePct(), "0%");
}
