/*
 * Checks the arithmetic between four-byte GB18030 sequences and the characters above U+FFFF, first
 * on chosen values with the charset conversion as a second opinion, then by a round trip over the
 * whole range. The round trip alone would miss an error made alike in both directions, which the
 * fixed values catch.
 */
#include "platform/code_page.h"
#include "platform/gb18030.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::platform {
namespace {

struct FourByteCase
{
    const char* name;
    std::string bytes;
    std::optional<char32_t> character;
    std::string utf8; // of the character
};

TEST(Gb18030Test, FourByteFormsAboveUffffFollowTheFormula)
{
    // The emoji row worked out: (0x94-0x90)*12600 + (0x39-0x30)*1260 + (0xFC-0x81)*10 +
    // (0x36-0x30) = 62976 = 0xF600, and 0x10000 more is U+1F600. The two-byte row is also four
    // bytes long, but its second byte is no digit.
    const std::vector<FourByteCase> cases = {
        {"first", "\x90\x30\x81\x30", U'\U00010000', "\xF0\x90\x80\x80"},
        {"emoji", "\x94\x39\xFC\x36", U'\U0001F600', "\xF0\x9F\x98\x80"},
        {"ideograph of plane 2", "\x95\x32\x82\x36", U'\U00020000', "\xF0\xA0\x80\x80"},
        {"last", "\xE3\x32\x9A\x35", U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
        // Below U+10000: the tables' part, not the formula's.
        {"below U+10000", "\x81\x30\x87\x37", std::nullopt, ""},
        {"beyond U+10FFFF", "\xE3\x32\x9A\x36", std::nullopt, ""},
        {"two-byte form", "\xC3\xC5\xBD\xFB", std::nullopt, ""},
    };
    for (const FourByteCase& c : cases) {
        EXPECT_EQ(Gb18030SupplementaryCharacter(c.bytes), c.character) << c.name;
        if (c.character) {
            EXPECT_EQ(Gb18030SupplementaryBytes(*c.character), c.bytes) << c.name;
            // The system's own conversion (iconv; on Windows the tables or
            // GBK's with this formula) agrees both ways.
            EXPECT_EQ(CharsetToUtf8(c.bytes, "GB18030"), c.utf8) << c.name;
            EXPECT_EQ(Utf8ToCharset(c.utf8, "GB18030"), c.bytes) << c.name;
        }
    }
}

TEST(Gb18030Test, EveryCharacterAboveUffffRoundTrips)
{
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        const std::string bytes = Gb18030SupplementaryBytes(c);
        // Asserted, so a broken formula stops at the first character instead of reporting a
        // million.
        ASSERT_EQ(Gb18030SequenceLength(bytes, 0), 4u) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(Gb18030SupplementaryCharacter(bytes), c) << std::hex << static_cast<unsigned>(c);
    }
}

} // namespace
} // namespace ostrell::platform
