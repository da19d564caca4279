#include "core/models/board.h"
#include "core/models/whatsapp_message.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <functional>

using namespace qm;

namespace {

// Values of every kind and the extremes of each, including a deeply nested list.
std::vector<boost::json::value> hostileValues()
{
    std::string deep(30, '[');
    deep += std::string(30, ']');
    std::vector<boost::json::value> out;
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
    std::function<void(boost::json::value&, boost::json::object&)> walk = [&](boost::json::value& at, boost::json::object& whole) {
        const auto mutate = [&](boost::json::value& slot) {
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
            EXPECT_NE(std::string(e.what()).find(": "), std::string::npos) << e.what();
            ++refused;
        }
        // Any other exception escapes and fails the test.
    });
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
    survivesEveryMutation<WhatsappMessage>(answers.at("keyed").as_object());
    survivesEveryMutation<WhatsappMessage>(answers.at("flat").as_object());
}
