#pragma once

#include "core/models/json_reader.h"

#include <QFile>
#include <QString>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace qm::test {

inline boost::json::object obj(std::string_view json)
{
    return boost::json::parse(json).as_object();
}

// A JSON answer from tests/fixtures/models/.
inline boost::json::object fixture(const char* name)
{
    // From the source tree, not __FILE__: a compiler cache may record relative paths.
    const auto path = std::filesystem::path(QM_TESTS_DIR) / "fixtures/models" / name;
    QFile f(QString::fromStdString(path.string()));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + path.string());
    const QByteArray bytes = f.readAll();
    return boost::json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).as_object();
}

// The failure message of T::fromJson, or "" when it parses.
template <class T> std::string parseFailure(const boost::json::object& map)
{
    try {
        (void)T::fromJson(map);
    } catch (const RecordParseError& e) {
        return e.what();
    }
    return {};
}
template <class T> std::string parseFailure(std::string_view json)
{
    return parseFailure<T>(obj(json));
}

// One row of a record's table: a JSON answer and either the failure message
// it must give or the check its record must pass.
template <class T> struct RecordCase {
    const char* name;
    const char* json;
    const char* failure;  // nullptr: the answer parses and `check` holds
    std::function<void(const T&)> check = {};
};

template <class T> void runRecordCases(std::initializer_list<RecordCase<T>> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string failure = parseFailure<T>(c.json);
        if (c.failure) {
            EXPECT_EQ(failure, c.failure);
            continue;
        }
        ASSERT_EQ(failure, "");
        if (c.check)
            c.check(T::fromJson(obj(c.json)));
    }
}

// Parses or fails with the given message, for the shorter tables.
constexpr const char* parses = nullptr;

} // namespace qm::test
