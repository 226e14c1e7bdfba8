/*
 * Checks the parsing of IPv4 texts in two ways. A table gives hand-worked texts with the value and
 * verdict expected of each, and runs on every platform. Off Windows, two random tests build texts
 * from a fixed seed and pass them to one helper, which takes the expected answer from the C
 * library instead of from the test. The table shows which rule broke; the random tests reach
 * combinations nobody listed.
 */
#include "addressing/address_rule.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

#ifndef _WIN32
#include <arpa/inet.h>
#endif

namespace ostrell {
namespace {

struct AddressCase
{
    std::string text;
    std::optional<std::uint32_t> value;
    bool valid;
};

class AddressRuleTable : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(AddressRuleTable, ParsesAndValidatesLikeInetAddr)
{
    const AddressCase& c = GetParam();
    EXPECT_EQ(ParseInetAddr(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(IsValidAddress(c.text), c.valid) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressRuleTable,
    ::testing::Values(
        AddressCase{"1.2.3.4", 0x01020304, true}, AddressCase{"0.0.0.0", 0, true},
        AddressCase{"192.168.1.10", 0xC0A8010A, true},
        AddressCase{"10.1.2", 0x0A010002, true},    // last part fills 16 bits
        AddressCase{"10.1", 0x0A000001, true},      // last part fills 24 bits
        AddressCase{"167772161", 0x0A000001, true}, // one part fills 32 bits
        AddressCase{"0x7f.1", 0x7F000001, true}, AddressCase{"0X7F.0XfF.0.1", 0x7FFF0001, true},
        AddressCase{"017.0.0.1", 0x0F000001, true}, // octal
        AddressCase{"255.255.255.254", 0xFFFFFFFE, true},
        AddressCase{"255.0.255.0", 0xFF00FF00, true},
        AddressCase{"255.255.255.255", 0xFFFFFFFF, false},
        AddressCase{"4294967295", 0xFFFFFFFF, false}, AddressCase{"1.2.3.4 ", 0x01020304, true},
        AddressCase{"1.2.3.4 x", 0x01020304, true}, // a blank ends the address
        AddressCase{"1.2.3.4\tjunk", 0x01020304, true},
        AddressCase{std::string("1.2.3.4\0x", 9), 0x01020304, true},
        AddressCase{"", std::nullopt, false}, AddressCase{" 1.2.3.4", std::nullopt, false},
        AddressCase{"1.2.3.4x", std::nullopt, false}, AddressCase{"1.2.3.256", std::nullopt, false},
        AddressCase{"256.1.1.1", std::nullopt, false},
        AddressCase{"1.2.65536", std::nullopt, false},
        AddressCase{"4294967296", std::nullopt, false},
        AddressCase{"99999999999999999999999", std::nullopt, false},
        AddressCase{"1.2.3.4.5", std::nullopt, false}, AddressCase{"1.2.3.", std::nullopt, false},
        AddressCase{"1..2", std::nullopt, false}, AddressCase{".1.2.3", std::nullopt, false},
        AddressCase{"08.1.1.1", std::nullopt, false}, // 8 is no octal digit
        AddressCase{"0x", std::nullopt, false}, AddressCase{"0x.1", std::nullopt, false},
        AddressCase{"+1.2.3.4", std::nullopt, false}, AddressCase{"1.-2.3.4", std::nullopt, false},
        AddressCase{"abc", std::nullopt, false},
        AddressCase{"1.2.3.4\xC2\xA0", std::nullopt, false})); // no-break space is no blank

#ifndef _WIN32
// The system's own inet_aton is the reference: glibc's inet_addr accepts and
// returns exactly what inet_aton does, apart from folding errors into all ones.
void ExpectSameAsSystem(const std::string& text)
{
    // inet_aton stops at a NUL while ParseInetAddr gets the whole string; the callers' texts
    // contain none, so both read the same characters.
    in_addr system{};
    const bool accepted = inet_aton(text.c_str(), &system) != 0;
    const auto ours = ParseInetAddr(text);
    // Comes before the values are compared: a mismatch returns here, so `ours` holds a value when
    // it is dereferenced below.
    ASSERT_EQ(ours.has_value(), accepted) << '"' << text << '"';
    if (accepted) {
        // s_addr is in network order, ParseInetAddr's value in host order.
        ASSERT_EQ(*ours, ntohl(system.s_addr)) << '"' << text << '"';
    }
    ASSERT_EQ(IsValidAddress(text), inet_addr(text.c_str()) != INADDR_NONE) << '"' << text << '"';
}

TEST(AddressRuleOracle, AgreesWithSystemOnRandomCharacterSoup)
{
    std::mt19937 random(20261213);
    // Digits and dots are repeated, 21 of the 34 characters, so that more of the soup comes close
    // to an address.
    const std::string alphabet = "0123456789012345.....xXaAfFgG \t\n-+";
    // A length of 0 puts the empty text to the test as well.
    std::uniform_int_distribution<std::size_t> length(0, 18);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int n = 0; n < 300000; ++n) {
        std::string text;
        for (std::size_t i = length(random); i > 0; --i) {
            text += alphabet[pick(random)];
        }
        ExpectSameAsSystem(text);
    }
}

TEST(AddressRuleOracle, AgreesWithSystemOnWellFormedPartsAtTheLimits)
{
    std::mt19937 random(7);
    // Values clustered around every limit a part can hit.
    const std::uint64_t limits[] = {
        0,      1,       7,        8,         0xFF,          0x100,
        0xFFFF, 0x10000, 0xFFFFFF, 0x1000000, 0xFFFFFFFFULL, 0x100000000ULL};
    // Five parts is one more than an address may have.
    std::uniform_int_distribution<int> partCount(1, 5);
    std::uniform_int_distribution<int> limitPick(0, std::size(limits) - 1);
    std::uniform_int_distribution<int> jitter(-2, 2);
    std::uniform_int_distribution<int> base(0, 2);
    std::uniform_int_distribution<int> tail(0, 5);
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        for (int p = partCount(random); p > 0; --p) {
            // A negative jitter on 0 wraps around in 64 bits: 0 - 2 becomes 18446744073709551614,
            // a part far too large for any position.
            const std::uint64_t value = limits[limitPick(random)] + jitter(random);
            // The longest part is octal: a leading 0, 22 digits and the NUL, 24 bytes in all.
            char part[32];
            switch (base(random)) {
            case 0:
                std::snprintf(part, sizeof part, "%llu", static_cast<unsigned long long>(value));
                break;
            case 1:
                std::snprintf(part, sizeof part, "0%llo", static_cast<unsigned long long>(value));
                break;
            default:
                std::snprintf(part, sizeof part, "0x%llX", static_cast<unsigned long long>(value));
                break;
            }
            text += part;
            if (p > 1) {
                text += '.';
            }
        }
        // Blanks end an address and other characters spoil it; which applies to a given text is
        // left to the system to say.
        static const char* const kTails[] = {"", " ", "x", ".", " 9", "\r\n"};
        text += kTails[tail(random)];
        ExpectSameAsSystem(text);
    }
}
#endif

} // namespace
} // namespace ostrell
