#include "core/models/basic_records.h"
#include "model_test_util.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

using namespace qm;
using qm::test::obj;
using qm::test::parseFailure;

TEST(BasicRecords, LabelUserAndColumnRuleByTable)
{
    EXPECT_EQ(Label::fromJson(obj(R"({"name":"Urgente","color":"#e53935"})")), (Label{"", "Urgente", "#e53935"}));
    EXPECT_EQ(Label::fromJson(obj(R"({"_id":{"$oid":"65f0"},"name":"a","color":"#000000"})")).id, "65f0");
    EXPECT_EQ(User::fromJson(obj(R"({"id":"u","name":"Ana","email":"a@x.test","role":"admin"})")),
              (User{"u", "Ana", "a@x.test", QStringLiteral("admin")}));
    EXPECT_EQ(ColumnRule::fromJson(obj(R"({"label":3,"value":"  "})")), (ColumnRule{"3", std::nullopt}));
    EXPECT_EQ(ColumnRule::fromJson(obj(R"({"value":false})")), (ColumnRule{"", QStringLiteral("false")}));

    const std::pair<const char*, const char*> failures[] = {
        {R"({"id":"u","name":"Ana"})", "User.email: required text missing"},
        {R"({"id":7,"name":"Ana","email":"e"})", "User.id: expected a text"},
        {R"({"id":"u","name":"Ana","email":"e","role":1})", "User.role: expected a text"},
    };
    for (const auto& [json, failure] : failures)
        EXPECT_EQ(parseFailure<User>(json), failure) << json;
    EXPECT_EQ(parseFailure<Label>(R"({"id":1,"name":"a","color":"#000000"})"), "Label.id: expected a text");
}

TEST(BasicRecords, WriteTheirShapes)
{
    EXPECT_EQ(boost::json::serialize(Label{"l", "Urgente", "#e53935"}.toJson()), R"({"name":"Urgente","color":"#e53935"})");
    EXPECT_EQ(boost::json::serialize(User{"u", "Ana", "a@x.test", {}}.toJson()), R"({"name":"Ana","email":"a@x.test"})");
}
