// Reading and checking the option values that several commands share.
#pragma once

#include "cli/cli_args.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::cli {

// --interface: "" when not given (the host's first address), "all" for every
// interface; a given value must not be empty.
std::string InterfaceOption(const CommandLine& commandLine);

// --wait: the search window in milliseconds, 1 to 600000, default 3000.
std::uint32_t WaitOption(const CommandLine& commandLine);

// A required option's value; CliError naming it when it is missing or empty.
std::string RequiredOption(const CommandLine& commandLine, std::string_view name);

// A MAC address as typed: not empty and short enough to name a target (19
// characters).
void CheckMacText(std::string_view mac);

// An address that goes into a device's settings: valid by the address rule
// and at most 15 characters, the width the device's field is written with.
// `what` names the option in the error.
void CheckAddressOption(std::string_view what, std::string_view text);

} // namespace ostrell::cli
