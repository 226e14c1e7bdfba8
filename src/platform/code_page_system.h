// What each system's code-page file provides to code_page.cpp, which holds
// the rule that is the same everywhere.
#pragma once

#include <string>
#include <string_view>

namespace ostrell::platform {

// GB18030 -> UTF-8; a byte sequence that is no GB18030 character becomes one
// U+FFFD and reading goes on at its next byte.
std::string Gb18030ToUtf8(std::string_view bytes);

} // namespace ostrell::platform
