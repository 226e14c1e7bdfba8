/*
 * Folds ASCII case the same way for comparing and hashing, so texts that compare equal also hash
 * equal, as unordered containers require.
 */
#include "discovery/mac_text.h"

#include <algorithm>
#include <cstdint>

namespace ostrell {
namespace {

unsigned char AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

// Separators count: "AA:BB" equals "aa:bb" but not "AA-BB".
bool SameMacText(std::string_view a, std::string_view b)
{
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::size_t MacTextHash::operator()(std::string_view mac) const
{
    // FNV-1a over the lower-case bytes: no copy on the receive path.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : mac) {
        // Unsigned multiplication wraps modulo 2^64, as this hash expects.
        hash = (hash ^ AsciiLower(static_cast<unsigned char>(c))) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

} // namespace ostrell
