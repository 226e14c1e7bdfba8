#include "platform/ipv4_text.h"

#include <array>
#include <cstddef>

namespace ostrell::platform {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c, unsigned base)
{
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

} // namespace

// The classic reading (inet_aton, Windows' inet_addr): one to four parts
// separated by dots, each decimal, octal with a leading 0 or hexadecimal with
// 0x; the last part fills the remaining bytes ("10.1" is 10.0.0.1). White
// space ends the address and whatever follows it is ignored. Written out
// here so that every system reads addresses the same way.
std::optional<std::uint32_t> ParseIpv4Text(const std::string& text)
{
    std::array<std::uint64_t, 4> parts{};
    std::size_t count = 0;
    std::size_t pos = 0;
    while (true) {
        if (pos >= text.size() || DigitValue(text[pos], 10) < 0) {
            return std::nullopt;
        }
        unsigned base = 10;
        if (text[pos] == '0') {
            base = 8;
            ++pos;
            if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
                base = 16;
                ++pos;
                // "0x" alone is no number: the classic reading rejects it.
                if (pos >= text.size() || DigitValue(text[pos], base) < 0) {
                    return std::nullopt;
                }
            }
        }
        std::uint64_t value = 0;
        while (pos < text.size() && text[pos] != '.' && !IsSpace(text[pos])) {
            const int digit = DigitValue(text[pos], base);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * base + static_cast<unsigned>(digit);
            if (value > 0xFFFFFFFFu) {
                return std::nullopt;
            }
            ++pos;
        }
        if (count == parts.size()) {
            return std::nullopt;
        }
        parts[count++] = value;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            continue;
        }
        break;
    }
    // The last part takes the bytes the others left.
    const std::uint64_t lastMax = 0xFFFFFFFFu >> (8 * (count - 1));
    if (parts[count - 1] > lastMax) {
        return std::nullopt;
    }
    std::uint32_t address = static_cast<std::uint32_t>(parts[count - 1]);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (parts[i] > 0xFF) {
            return std::nullopt;
        }
        address |= static_cast<std::uint32_t>(parts[i]) << (8 * (3 - i));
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
