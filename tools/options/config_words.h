// A config file of a program here (the agent's --config, the console's
// --sites-config): one "key = value" a line, '#' starting a comment, read as
// the words "--key value" of a command line so that the same option rows
// read both.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ostrell::tool_options {

// The reason in `error` for a line that is not "key = value".
std::optional<std::vector<std::string>> ConfigWords(const std::string& text, std::string& error);

} // namespace ostrell::tool_options
