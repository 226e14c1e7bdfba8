#include "platform/code_page.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell::platform {
namespace {

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool valid;
    std::string sanitized;
};

TEST(Utf8Test, StrictValidityAndReplacement)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<Utf8Case> cases = {
        {"ascii", "abc", true, "abc"},
        {"chinese", "\xE9\x97\xA8", true, "\xE9\x97\xA8"},
        {"emoji", "\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"overlong two-byte", "\xC0\x80", false, fffd + fffd},
        {"overlong three-byte", "\xE0\x80\x80", false, fffd + fffd + fffd},
        {"surrogate", "\xED\xA0\x80", false, fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},
        {"cut short keeps one replacement", "a\xE9\x97", false, "a" + fffd},
        {"stray continuation", "\x80z", false, fffd + "z"},
        {"five-byte lead", "\xF8\x80", false, fffd + fffd},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
        EXPECT_EQ(SanitizeUtf8(c.bytes), c.sanitized) << c.name;
    }
}

// The test environment sets LANG=C.UTF-8 on Linux.
TEST(CodePageTest, Utf8LocaleUsesUtf8WithGb18030Fallback)
{
    if (LocalCodePageName() != "UTF-8") {
        GTEST_SKIP() << "a Windows code page: " << LocalCodePageName();
    }
    EXPECT_EQ(LocalToUtf8("Gate-7"), "Gate-7");
    EXPECT_EQ(LocalToUtf8("\xE9\x97\xA8"), "\xE9\x97\xA8");                 // valid UTF-8 stays
    EXPECT_EQ(LocalToUtf8("\xC3\xC5\xBD\xFB"), "\xE9\x97\xA8\xE7\xA6\x81"); // GBK "门禁"
    // GB18030 four-byte form of U+00C9.
    EXPECT_EQ(LocalToUtf8("CAF\x81\x30\x87\x37"), "CAF\xC3\x89");
    // What neither decodes becomes U+FFFD; the rest still reads.
    EXPECT_EQ(LocalToUtf8("a\xFF"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf8ToLocal("\xE9\x97\xA8"), "\xE9\x97\xA8");
    EXPECT_EQ(LocalToUtf8(""), "");
}

// Under Wine the tests run with Windows' Chinese ANSI code page.
TEST(CodePageTest, WindowsAnsiCodePageConvertsBothWays)
{
    if (LocalCodePageName() != "CP936") {
        GTEST_SKIP() << "not Windows code page 936: " << LocalCodePageName();
    }
    EXPECT_EQ(LocalToUtf8("Gate-7"), "Gate-7");
    EXPECT_EQ(LocalToUtf8("\xC3\xC5\xBD\xFB"), "\xE9\x97\xA8\xE7\xA6\x81"); // "门禁"
    EXPECT_EQ(Utf8ToLocal("\xE9\x97\xA8\xE7\xA6\x81"), "\xC3\xC5\xBD\xFB");
    // What the code page cannot hold becomes '?', ill-formed UTF-8 included.
    EXPECT_EQ(Utf8ToLocal("a\xE0\xB8\x81z"), "a?z"); // Thai
    EXPECT_EQ(Utf8ToLocal("a\xC0z"), "a?z");
    EXPECT_EQ(LocalToUtf8(""), "");
}

struct DeviceTextCase
{
    const char* name;
    std::string bytes;
    std::string utf8;
};

// One rule whatever the system's code page: the Windows build runs this under
// both the English (1252) and the Chinese (936) ANSI code page.
TEST(DeviceTextTest, Utf8ElseGb18030OnEverySystem)
{
    const std::string fffd = "\xEF\xBF\xBD";
    // "前门摄像机一号东侧入AB": ten ideographs and two letters, 32 bytes.
    const std::string longName = "\xE5\x89\x8D\xE9\x97\xA8\xE6\x91\x84\xE5\x83\x8F\xE6\x9C"
                                 "\xBA\xE4\xB8\x80\xE5\x8F\xB7\xE4\xB8\x9C\xE4\xBE\xA7\xE5"
                                 "\x85\xA5"
                                 "AB";
    const std::vector<DeviceTextCase> cases = {
        {"ascii", "Gate-7", "Gate-7"},
        {"empty", "", ""},
        {"utf-8 name of 32 bytes", longName, longName},
        {"gbk", "\xB4\xF3\xC3\xC5", "\xE5\xA4\xA7\xE9\x97\xA8"}, // "大门"
        {"gbk beside ascii", "IPC-\xB4\xF3\xC3\xC5-2", "IPC-\xE5\xA4\xA7\xE9\x97\xA8-2"},
        // 0x80 is the euro sign in Windows' code page 936, but no GB18030 byte.
        {"lone 0x80",
         "\x80"
         "A",
         fffd + "A"},
        {"lone 0xFF",
         "a\xFF"
         "b",
         "a" + fffd + "b"},
        {"lead without trail at the end", "ab\xC3", "ab" + fffd},
        {"lead before a space", "\x81 x", fffd + " x"},
        // A four-byte form above U+FFFF (an emoji).
        {"four-byte", "a\x94\x39\xFC\x36", "a\xF0\x9F\x98\x80"},
    };
    for (const DeviceTextCase& c : cases) {
        EXPECT_EQ(DeviceTextToUtf8(c.bytes), c.utf8) << c.name;
    }
}

TEST(CodePageTest, NamedCharsetsConvertBothWays)
{
    EXPECT_EQ(CharsetToUtf8("\xC3\xC5\xBD\xFB", "GB18030"), "\xE9\x97\xA8\xE7\xA6\x81");
    EXPECT_EQ(Utf8ToCharset("\xE9\x97\xA8\xE7\xA6\x81", "GB18030"), "\xC3\xC5\xBD\xFB");
    EXPECT_EQ(CharsetToUtf8("caf\xE9", "ISO-8859-1"), "caf\xC3\xA9");
    // A character the code page cannot hold becomes its default character.
    EXPECT_EQ(Utf8ToCharset("a\xE9\x97\xA8z", "ISO-8859-1"), "a?z");
    // A sequence cut short at the end reads as one replacement (on Windows
    // the code page's default character).
    EXPECT_EQ(CharsetToUtf8("ab\xC3", "GB18030"), kOnWindows ? "ab?" : "ab\xEF\xBF\xBD");
    // Long input crosses the conversion's internal buffer.
    std::string longGbk;
    std::string longUtf8;
    for (int i = 0; i < 500; ++i) {
        longGbk += "\xC3\xC5";
        longUtf8 += "\xE9\x97\xA8";
    }
    EXPECT_EQ(CharsetToUtf8(longGbk, "GB18030"), longUtf8);
}

} // namespace
} // namespace ostrell::platform
