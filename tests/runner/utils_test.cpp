/*
 * Gives the Win32 layer raw command lines and checks the UTF-8 words that
 * CollectEntrypointArguments makes of them, then checks WideToUtf8 by itself. The command line is
 * shared by the whole process, so tests set it before collecting and empty it afterwards.
 */
#include "runner/os/win32_layer.h"
#include "runner/utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qm::runner::CollectEntrypointArguments;
using qm::runner::WideToUtf8;

struct CommandLineCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::wstring commandLine;
    std::vector<std::string> words;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {
protected:
    void TearDown() override { qm::os::setCommandLine(L""); }
};

TEST_P(CommandLine, GivesTheWordsAfterTheProgramPath)
{
    qm::os::setCommandLine(GetParam().commandLine);
    EXPECT_EQ(CollectEntrypointArguments(), GetParam().words);
}

// In the backslash case, two backslashes before a quote give one backslash and the quote opens a
// quoted part; one backslash makes the quote a plain character; a backslash before any other
// letter stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(
        CommandLineCase{"OnlyTheProgram", L"\"C:\\Program Files\\Quelmar\\quelmar.exe\"", {}},
        CommandLineCase{"EmptyQuotedMiddleWord", L"quelmar.exe first \"\" third", {"first", "", "third"}},
        CommandLineCase{"QuotedBlanksAndNonAscii", L"quelmar \"dos palabras\" caf\u00e9 \u65e5\u672c",
                        {"dos palabras", "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac"}},
        CommandLineCase{"BackslashesBeforeQuotes", L"quelmar a\\\\\"b c\" d\\\"e f\\g",
                        {"a\\b c", "d\"e", "f\\g"}},
        CommandLineCase{"DeepLink", L"quelmar telmis://cards/42", {"telmis://cards/42"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's non-ASCII words are written as their UTF-8 bytes, one char each.
std::string bytes(std::initializer_list<unsigned> values)
{
    std::string s;
    for (unsigned v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(CommandLineWords, ANonAsciiWordArrivesAsUtf8)
{
    qm::os::setCommandLine(L"quelmar se\u00f1or \U0001F600");
    EXPECT_EQ(CollectEntrypointArguments(),
              (std::vector<std::string>{bytes({'s', 'e', 0xC3, 0xB1, 'o', 'r'}), bytes({0xF0, 0x9F, 0x98, 0x80})}));
    qm::os::setCommandLine(L"");
}

TEST(CommandLineWords, AWordThatCannotBeConvertedKeepsItsPlaceEmpty)
{
    std::wstring line = L"quelmar before x after";
    // Index 15 is the lone x: "quelmar " takes 0 to 7 and "before " takes 8 to 14.
    line[15] = static_cast<wchar_t>(0xD800); // an unpaired surrogate
    qm::os::setCommandLine(line);
    EXPECT_EQ(CollectEntrypointArguments(), (std::vector<std::string>{"before", "", "after"}));
    qm::os::setCommandLine(L"");
}

TEST(WideToUtf8Table, ConvertsOrGivesTheEmptyText)
{
    // A low surrogate with no high one before it. One bad unit empties the whole result: the a and
    // the b are lost too.
    const wchar_t unpaired[] = {L'a', static_cast<wchar_t>(0xDC00), L'b', 0};
    EXPECT_EQ(WideToUtf8(nullptr), "");
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(WideToUtf8(L"plain"), "plain");
    EXPECT_EQ(WideToUtf8(L"\u00f1\u20ac"), bytes({0xC3, 0xB1, 0xE2, 0x82, 0xAC}));
    EXPECT_EQ(WideToUtf8(unpaired), "");
}

} // namespace
