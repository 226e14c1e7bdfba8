#include "platform/ipv4_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::platform {
namespace {

struct ParseCase
{
    std::string text;
    std::optional<std::uint32_t> address;
};

// The classic reading, the same on every system.
TEST(Ipv4TextTest, ParsesTheClassicForms)
{
    const std::vector<ParseCase> cases = {
        {"198.18.1.10", 0xC612010Au},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"0.0.0.0", 0u},
        {"10.1", 0x0A000001u},             // the last part fills the rest
        {"10.1.300", 0x0A01012Cu},         // a 16-bit last part
        {"3232235777", 0xC0A80101u},       // one 32-bit number
        {"0xC0.0250.1.1", 0xC0A80101u},    // hexadecimal and octal parts
        {"198.18.1.10 junk", 0xC612010Au}, // white space ends the address
        {"", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.3.", std::nullopt},
        {"08.1.1.1", std::nullopt}, // 8 is no octal digit
        {"4294967296", std::nullopt},
        {"1.2.3.4x", std::nullopt},
        {"0x", std::nullopt}, // a hexadecimal prefix needs a digit after it
        {"0x.1", std::nullopt},
        {"1.0x 2", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseIpv4Text(c.text), c.address) << '"' << c.text << '"';
    }
}

TEST(Ipv4TextTest, WritesDottedDecimal)
{
    EXPECT_EQ(Ipv4Text(0xC612010Au), "198.18.1.10");
    EXPECT_EQ(Ipv4Text(0u), "0.0.0.0");
    EXPECT_EQ(Ipv4Text(0xFFFFFFFFu), "255.255.255.255");
}

} // namespace
} // namespace ostrell::platform
