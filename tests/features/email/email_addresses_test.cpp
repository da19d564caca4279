/*
 * Checks how an HTTP answer is turned into the list of a user's mailboxes. A small helper builds
 * the answer from a status and a body, and the parser under test takes it from there without any
 * network. One test covers which answers yield mailboxes at all, the other the fields and derived
 * labels of those that do.
 */
#include "core/api_error.h"
#include "features/email/state/email_addresses_provider.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

using namespace qm;

namespace {

// Parses without throwing: a body that is not JSON leaves a null json value beside the raw text,
// so the parser can be tested on it.
ApiResponse answer(int status, const char* body)
{
    ApiResponse r;
    r.status = status;
    r.body = body;
    boost::system::error_code ec;
    r.json = boost::json::parse(body, ec);
    if (ec)
        r.json = nullptr;
    return r;
}

} // namespace

TEST(EmailAddresses, OnlyAReadable200MapGivesMailboxes)
{
    // Any doubt about the answer gives an empty list, not an error. One bad element discards its
    // valid neighbours too, and a 401 yields nothing even with a well-formed list.
    struct Row {
        int status;
        const char* body;
        int count;
    };
    const Row rows[] = {
        {200, R"({"addresses":[{"id":1,"address":"ana@demo.test"},{"id":"2","address":"abuse@demo.test"}]})", 2},
        {200, R"({"addresses":[],"threads":[]})", 0},
        {200, R"({"threads":[]})", 0},
        {200, R"([{"id":"1"}])", 0},                         // not a map
        {200, R"({"addresses":[{"id":"1"}, 7]})", 0},         // an element that is no map fails the parse
        {200, R"({"addresses":"ana@demo.test"})", 0},
        {200, "not json", 0},
        {401, R"({"addresses":[{"id":"1"}]})", 0},
        {404, R"({"error":"not found"})", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.body);
        EXPECT_EQ(emailAddressesFromAnswer(answer(r.status, r.body)).size(), r.count);
    }
}

TEST(EmailAddresses, FieldsAndTheSystemFlag)
{
    // The ids mix a number and texts, and the number 5 must come out as text. Without a system
    // field, the flag follows from the address name in any letter case, or from catch_all. An
    // explicit boolean overrides that, as for abuse@. The text "yes" is not a boolean, so it does
    // not set catchAll.
    const auto list = emailAddressesFromAnswer(answer(200, R"({"addresses":[
        {"id":5,"address":"ana@demo.test","display_name":"Ana"},
        {"id":"6","address":"Postmaster@demo.test","display_name":""},
        {"id":"7","address":"all@demo.test","catch_all":true},
        {"id":"8","address":"abuse@demo.test","system":false},
        {"id":"9","address":"ventas@demo.test","catch_all":"yes","system":true}
    ]})"));
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].id, "5");
    EXPECT_EQ(list[0].name(), "Ana");
    EXPECT_FALSE(list[0].system);
    EXPECT_EQ(list[0].mailboxLabel(), "ana@");
    EXPECT_EQ(list[1].displayName, QString(""));
    EXPECT_EQ(list[1].name(), "Postmaster@demo.test");
    EXPECT_TRUE(list[1].system);
    EXPECT_TRUE(list[2].system);
    EXPECT_EQ(list[2].mailboxLabel(), "catch-all");
    EXPECT_FALSE(list[3].system) << "a boolean system wins";
    EXPECT_FALSE(list[4].catchAll);
    EXPECT_TRUE(list[4].system);
}
