// The one rule for when two MAC texts name one MAC: equal but for ASCII
// letter case. Devices give their MAC as text, and a second answer that only
// writes it in other letters is the same MAC claimed twice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrell {

// True when `a` and `b` are equal ignoring ASCII letter case (other bytes
// as they are; no locale).
bool SameMacText(std::string_view a, std::string_view b);

// A hash and an equality by that rule, for sets and maps keyed by MAC text.
struct MacTextHash
{
    std::size_t operator()(std::string_view mac) const;
};

struct MacTextEqual
{
    bool operator()(std::string_view a, std::string_view b) const { return SameMacText(a, b); }
};

} // namespace ostrell
