// The login-text rule of both the command-line tool and the dialog: bytes
// over the field's 15, a NUL, and (for typed text) a character the device's
// code page cannot carry are refused, never cut or replaced.
#include "discovery/login_text.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif
#include <optional>
#include <string>
#include <string_view>

namespace ostrell {
namespace {

struct LoginCase
{
    const char* name;
    std::string utf8;
    const char* charset;
    std::optional<LoginTextFault> fault;
    std::string bytes; // what the field carries when not refused
};

class LoginTextTable : public ::testing::TestWithParam<LoginCase>
{};

TEST_P(LoginTextTable, RefusesWhatTheFieldCannotCarry)
{
    const LoginCase& c = GetParam();
#ifdef _WIN32
    // Wine's code page 54936 lacks GB18030's four-byte forms above U+FFFF,
    // which Windows itself has; the case says nothing about our rule there.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr &&
        c.charset == std::string_view("GB18030") && c.bytes.size() > 3) {
        GTEST_SKIP() << "Wine's GB18030 table has no four-byte forms above U+FFFF";
    }
#endif
    const LoginText text = LoginTextFromUtf8(c.utf8, c.charset);
    EXPECT_EQ(text.fault, c.fault);
    EXPECT_EQ(text.bytes, c.fault ? std::string() : c.bytes);
}

const std::string kFifteen = "abcdefghijklmno";

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginTextTable,
    ::testing::Values(
        LoginCase{"empty", "", "UTF-8", std::nullopt, ""},
        LoginCase{"plain", "admin", "ISO-8859-1", std::nullopt, "admin"},
        LoginCase{"fifteen", kFifteen, "UTF-8", std::nullopt, kFifteen},
        LoginCase{"sixteen", kFifteen + "p", "UTF-8", LoginTextFault::TooLong, ""},
        LoginCase{"typed question mark", "pass?", "ISO-8859-1", std::nullopt, "pass?"},
        // One byte each in Latin-1: fifteen letters fit.
        LoginCase{"latin1 accents", "\xC3\xA9\xC3\xA8", "ISO-8859-1", std::nullopt, "\xE9\xE8"},
        LoginCase{"chinese in latin1", "\xE7\x94\xA8\xE6\x88\xB7", "ISO-8859-1",
                  LoginTextFault::NotInCodePage, ""},
        // 用户 in GB18030 and GBK: two bytes each.
        LoginCase{"chinese in gb18030", "\xE7\x94\xA8\xE6\x88\xB7", "GB18030", std::nullopt,
                  "\xD3\xC3\xBB\xA7"},
        LoginCase{"emoji in gbk", "a\xF0\x9F\x98\x80", "GBK", LoginTextFault::NotInCodePage, ""},
        LoginCase{"emoji in gb18030", "a\xF0\x9F\x98\x80", "GB18030", std::nullopt,
                  "a\x94\x39\xFC\x36"},
        // Eight Chinese characters: 16 bytes in GB18030, refused whole
        // instead of cut after the seventh.
        LoginCase{"eight chinese in gb18030",
                  "\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8\xE6\x88\xB7\xE7"
                  "\x94\xA8\xE6\x88\xB7",
                  "GB18030", LoginTextFault::TooLong, ""},
        // Five Chinese characters are 15 bytes of UTF-8; a sixth would have
        // been cut in its middle.
        LoginCase{"five chinese in utf-8",
                  "\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8", "UTF-8",
                  std::nullopt, "\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8"},
        LoginCase{"six chinese in utf-8",
                  "\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8\xE6\x88\xB7\xE7\x94\xA8\xE6\x88\xB7",
                  "UTF-8", LoginTextFault::TooLong, ""},
        LoginCase{"nul", std::string("a\0b", 3), "UTF-8", LoginTextFault::ContainsNul, ""},
        LoginCase{"broken utf-8", "a\xFF", "UTF-8", LoginTextFault::NotInCodePage, ""}),
    [](const ::testing::TestParamInfo<LoginCase>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The bytes rule alone, as the command-line tool applies it to what it was
// given (no code page is involved there).
TEST(CheckLoginText, LengthAndNul)
{
    EXPECT_EQ(CheckLoginText(""), std::nullopt);
    EXPECT_EQ(CheckLoginText(kFifteen), std::nullopt);
    EXPECT_EQ(CheckLoginText(kFifteen + "p"), LoginTextFault::TooLong);
    EXPECT_EQ(CheckLoginText(std::string("ab\0", 3)), LoginTextFault::ContainsNul);
    // Length comes first: a long text with a NUL is named as too long.
    EXPECT_EQ(CheckLoginText(std::string(20, '\0')), LoginTextFault::TooLong);
}

} // namespace
} // namespace ostrell
