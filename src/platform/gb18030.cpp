/*
 * Converts between GB18030's four-byte sequences and the code points above U+FFFF by arithmetic
 * alone, with no table and no state. The length function settles a sequence's shape from its
 * bytes; the decoder calls it first, so its arithmetic runs only on digits within range. The
 * encoder undoes the same calculation digit by digit.
 */
#include "platform/gb18030.h"

namespace ostrell::platform {

namespace {

constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCharacter = 0x10FFFF;
// The four bytes count in 10 x 126 x 10 steps from 0x90 0x30 0x81 0x30.
constexpr unsigned kSupplementaryLead = 0x90;

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

} // namespace

std::size_t Gb18030SequenceLength(std::string_view text, std::size_t pos)
{
    // A position past the end reads as 0, which fits no trail range, so a truncated sequence gives
    // 0. A `pos` at the end itself gives 1, so the caller has to test for the end.
    const auto at = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    const unsigned char lead = at(pos);
    if (lead < 0x80) {
        return 1;
    }
    if (!InRange(lead, 0x81, 0xFE)) {
        return 0;
    }
    const unsigned char second = at(pos + 1);
    if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) {
        return 2;
    }
    if (InRange(second, 0x30, 0x39) && InRange(at(pos + 2), 0x81, 0xFE) &&
        InRange(at(pos + 3), 0x30, 0x39)) {
        return 4;
    }
    return 0;
}

std::optional<char32_t> Gb18030SupplementaryCharacter(std::string_view four)
{
    if (four.size() != 4 || Gb18030SequenceLength(four, 0) != 4) {
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(four[i]); };
    if (byte(0) < kSupplementaryLead) {
        return std::nullopt;
    }
    // A number with digits of radix 10, 126 and 10 below the lead: 0x94 0x39 0xDA 0x33 gives ((4 *
    // 10 + 9) * 126 + 89) * 10 + 3 = 62633 = 0xF4A9, hence U+1F4A9.
    const char32_t offset =
        (((byte(0) - kSupplementaryLead) * 10 + (byte(1) - 0x30)) * 126 + (byte(2) - 0x81)) * 10 +
        (byte(3) - 0x30);
    const char32_t c = kFirstSupplementary + offset;
    // Leads above 0xE3 are well formed too, but their offsets run past the last character.
    if (c > kLastCharacter) {
        return std::nullopt;
    }
    return c;
}

std::string Gb18030SupplementaryBytes(char32_t c)
{
    // Below U+10000 this unsigned subtraction would wrap, so the caller must keep to the
    // supplementary range.
    char32_t offset = c - kFirstSupplementary;
    std::string bytes(4, '\0');
    bytes[3] = static_cast<char>(0x30 + offset % 10);
    offset /= 10;
    bytes[2] = static_cast<char>(0x81 + offset % 126);
    offset /= 126;
    bytes[1] = static_cast<char>(0x30 + offset % 10);
    bytes[0] = static_cast<char>(kSupplementaryLead + offset / 10);
    return bytes;
}

} // namespace ostrell::platform
