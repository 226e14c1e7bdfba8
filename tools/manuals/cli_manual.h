// ostrell-cli's man page and bash completion, made from its command table.
#pragma once

#include <string>

namespace ostrell::manuals {

std::string CliManPage();
std::string CliBashCompletion();

} // namespace ostrell::manuals
