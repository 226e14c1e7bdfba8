// The one option reader: the word forms every program accepts, and a tool's
// table read with them.
#include "option_table.h"
#include "option_words.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell::tool_options {
namespace {

constexpr Option kWords[] = {
    {.name = "--wait", .value = ValueKind::Required},
    {.name = "--confirm", .value = ValueKind::Optional},
    {.name = "--stats"},
};

const Option* FindWord(std::string_view name)
{
    for (const Option& option : kWords) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

TEST(ReadOptionWord, ReadsEachFormAndSaysWhatIsWrong)
{
    struct Case
    {
        std::vector<std::string> words;
        std::string name;
        std::string value;
        WordFault fault;
        // Where the next word starts.
        std::size_t next;
    };
    const Case cases[] = {
        {{"--wait", "500", "--stats"}, "--wait", "500", WordFault::None, 2},
        {{"--wait=500"}, "--wait", "500", WordFault::None, 1},
        {{"--wait="}, "--wait", "", WordFault::None, 1},
        // A required value is the next word whatever it looks like.
        {{"--wait", "--stats"}, "--wait", "--stats", WordFault::None, 2},
        {{"--wait"}, "--wait", "", WordFault::NeedsValue, 1},
        {{"--confirm", "60"}, "--confirm", "60", WordFault::None, 2},
        {{"--confirm", "--stats"}, "--confirm", "", WordFault::None, 1},
        {{"--confirm", "-x"}, "--confirm", "", WordFault::None, 1},
        {{"--confirm"}, "--confirm", "", WordFault::None, 1},
        {{"--confirm=7", "8"}, "--confirm", "7", WordFault::None, 1},
        {{"--stats", "x"}, "--stats", "", WordFault::None, 1},
        {{"--stats=1"}, "--stats", "1", WordFault::TakesNoValue, 1},
        {{"--bogus=1"}, "--bogus", "", WordFault::UnknownOption, 1},
        // Only an option word is split at '='.
        {{"stats=1"}, "stats=1", "", WordFault::UnknownOption, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::size_t next = 0;
        const OptionWord word = ReadOptionWord(c.words, next, FindWord);
        EXPECT_EQ(word.name, c.name);
        EXPECT_EQ(word.value, c.value);
        EXPECT_EQ(word.fault, c.fault);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(word.option != nullptr, c.fault != WordFault::UnknownOption);
    }
}

struct Settings
{
    std::uint32_t count = 0;
    std::string name;
    bool quiet = false;
};

constexpr OptionRow<Settings> kTable[] = {
    {{.name = "--count", .value = ValueKind::Required},
     [](OptionValue& v, Settings& s) { s.count = v.Number(10, 1); }},
    {{.name = "--name", .value = ValueKind::Required},
     [](OptionValue& v, Settings& s) { s.name = v.Text(); }},
    {{.name = "--quiet"}, [](OptionValue&, Settings& s) { s.quiet = true; }},
};

TEST(ReadOptions, FillsTheSettingsOrSaysTheFirstFault)
{
    struct Case
    {
        std::vector<std::string> words;
        std::string error;
        bool help = false;
        bool version = false;
    };
    const Case cases[] = {
        {{"--count=3", "--name", "a", "--quiet"}, ""},
        // A later word overrides an earlier one.
        {{"--name", "b", "--count", "9", "--count", "3", "--name", "a", "--quiet"}, ""},
        {{"--count", "11"}, "--count needs a whole number from 1 to 10"},
        {{"--count"}, "--count needs a value"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--bogus", "--count", "x"}, "unknown option --bogus"},
        {{"count"}, "unknown option count"},
        // Help anywhere, whatever else is wrong; the version where it stands.
        {{"--bogus", "--count", "-h"}, "", true},
        {{"--count", "--help"}, "", true},
        {{"--count", "3", "--version", "--bogus"}, "", false, true},
        {{"--bogus", "--version"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Settings settings;
        const ReadOutcome outcome =
            ReadOptions<Settings>(c.words, kTable, settings, VersionOption::Offered);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.help, c.help);
        EXPECT_EQ(outcome.version, c.version);
        if (c.error.empty() && !c.help && !c.version) {
            EXPECT_EQ(settings.count, 3u);
            EXPECT_EQ(settings.name, "a");
            EXPECT_TRUE(settings.quiet);
        }
    }
}

TEST(ReadOptions, VersionIsAnUnknownOptionWhereTheToolHasNone)
{
    Settings settings;
    const std::vector<std::string> words = {"--version"};
    const ReadOutcome outcome = ReadOptions<Settings>(words, kTable, settings);
    EXPECT_FALSE(outcome.version);
    EXPECT_EQ(outcome.error, "unknown option --version");
}

} // namespace
} // namespace ostrell::tool_options
