// Conversion of UTF-16 texts (the language tables) to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ostrell {

// A lone surrogate becomes U+FFFD rather than invalid UTF-8.
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace ostrell
