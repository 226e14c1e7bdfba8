// Reading and checking the option values that several commands share.
#pragma once

#include "cli/cli_args.h"

#include <cstdint>
#include <optional>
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

// --mac as a comma-separated list: each MAC text checked, none listed twice.
// CliError when it is missing.
std::vector<std::string> MacListOption(const CommandLine& commandLine);

// --confirm [SECONDS]: nullopt when not given; the bare flag is 30 s, a value
// 1 to 3600.
std::optional<std::uint32_t> ConfirmOption(const CommandLine& commandLine);

// A whole number from `lowest` to `highest` written in digits only; nullopt
// otherwise.
std::optional<std::uint32_t> NumberInRange(std::string_view text, std::uint32_t lowest,
                                           std::uint32_t highest);

// An address that goes into a device's settings: valid by the address rule
// and at most 15 characters, the width the device's field is written with.
// `what` names the option in the error.
void CheckAddressOption(std::string_view what, std::string_view text);

} // namespace ostrell::cli
