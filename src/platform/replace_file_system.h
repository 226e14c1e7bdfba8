// What each system's code provides to replace_file.cpp, which refuses the
// files to keep the same way everywhere.
#pragma once

#include "platform/replace_file.h"

#include <string>
#include <string_view>

namespace ostrell::platform {

// Enough names (ReplacementNameFor) to step past those left by runs that
// were killed.
inline constexpr unsigned kReplacementNameAttempts = 64;

// Refuses a link or anything but a regular file under `path`, else writes
// `text` to a new file beside it and renames that over the name.
ReplaceResult ReplaceBySystem(const std::string& path, std::string_view text);

} // namespace ostrell::platform
