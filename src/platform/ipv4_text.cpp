#include "platform/ipv4_text.h"

#include <array>
#include <cstddef>

namespace ostrell::platform {

namespace {

constexpr std::uint64_t kPartOverflow = 0x1'0000'0000ULL;

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The blanks of the C locale's isspace; bytes of 0x80 and above never count.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one number the way strtoul(..., 0) does when the text starts with a
// digit. Returns the value (saturated above 32 bits) and moves `pos` past it.
std::uint64_t ReadPart(std::string_view text, std::size_t& pos)
{
    auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    int base = 10;
    if (at(pos) == '0') {
        if ((at(pos + 1) == 'x' || at(pos + 1) == 'X') && HexValue(at(pos + 2)) >= 0) {
            base = 16;
            pos += 2;
        } else {
            // A lone "0" before a non-octal character is just zero, and the
            // character after it is what the caller looks at next.
            base = 8;
        }
    }
    std::uint64_t value = 0;
    for (;;) {
        const char c = at(pos);
        int digit = -1;
        if (base == 16) {
            digit = HexValue(c);
        } else if (IsDecimalDigit(c) && c - '0' < base) {
            digit = c - '0';
        }
        if (digit < 0) {
            break;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value >= kPartOverflow) {
            value = kPartOverflow; // stays above every limit however long the text goes on
        }
        ++pos;
    }
    return value;
}

} // namespace

// Written out here rather than left to inet_aton or Windows' inet_addr so
// that every system reads addresses the same way.
std::optional<std::uint32_t> ParseIpv4Text(std::string_view text)
{
    // A NUL ends a C string: what follows it is not part of the text.
    text = text.substr(0, text.find('\0'));
    static constexpr std::array<std::uint64_t, 4> kLastPartMax{0xFFFFFFFFULL, 0xFFFFFFULL,
                                                               0xFFFFULL, 0xFFULL};
    std::array<std::uint32_t, 3> leading{};
    std::size_t leadingCount = 0;
    std::size_t pos = 0;
    std::uint64_t value = 0;
    for (;;) {
        if (pos >= text.size() || !IsDecimalDigit(text[pos])) {
            return std::nullopt;
        }
        value = ReadPart(text, pos);
        if (value >= kPartOverflow) {
            return std::nullopt;
        }
        if (pos < text.size() && text[pos] == '.') {
            if (leadingCount == leading.size() || value > 0xFF) {
                return std::nullopt;
            }
            leading[leadingCount++] = static_cast<std::uint32_t>(value);
            ++pos;
            continue;
        }
        break;
    }
    if (pos < text.size() && !IsBlank(text[pos])) {
        return std::nullopt;
    }
    if (value > kLastPartMax[leadingCount]) {
        return std::nullopt;
    }
    std::uint32_t address = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < leadingCount; ++i) {
        address |= leading[i] << (24 - 8 * i);
    }
    return address;
}

std::string Ipv4Text(std::uint32_t address)
{
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFFu) + '.' +
           std::to_string((address >> 8) & 0xFFu) + '.' + std::to_string(address & 0xFFu);
}

bool InNetworkOf(std::uint32_t address, std::uint32_t local, int prefixLength)
{
    if (prefixLength <= 0) {
        return false;
    }
    const std::uint32_t mask =
        prefixLength >= 32 ? 0xFFFFFFFFu : ~((std::uint32_t{1} << (32 - prefixLength)) - 1);
    return (address & mask) == (local & mask);
}

} // namespace ostrell::platform
