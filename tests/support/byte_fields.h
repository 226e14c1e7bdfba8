// Pieces of datagrams, for tests that check bytes at fixed offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace ostrell::test {

// `count` bytes of `range` from `offset` on.
template <typename Range>
std::vector<std::uint8_t> Slice(const Range& range, std::size_t offset, std::size_t count)
{
    const auto first = std::begin(range) + static_cast<std::ptrdiff_t>(offset);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(count));
}

// A fixed-width text field as a device reads it: the text, then zeros.
inline std::vector<std::uint8_t> Field(const std::string& text, std::size_t width)
{
    std::vector<std::uint8_t> field(width, 0);
    std::copy(text.begin(), text.end(), field.begin());
    return field;
}

} // namespace ostrell::test
