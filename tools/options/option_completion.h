// Pieces of a bash completion made from option rows: what each option's
// value completes to, and the helpers that list this host's addresses.
#pragma once

#include "option.h"

#include <span>
#include <string>
#include <string_view>

namespace ostrell::tool_options {

// `prefix`_addresses and `prefix`_interfaces: the host's IPv4 addresses and
// interface names, loopback aside.
std::string CompletionHelpers(std::string_view prefix);

// The arms of a "case $prev in" for the options that take a value, each
// offering what its value may be and returning; `indent` is the arms'.
// An optional value offers nothing of its own, so options follow it.
std::string ValueArms(std::span<const Option> options, std::string_view prefix,
                      std::string_view indent);

// The options' names, a space between.
std::string OptionNames(std::span<const Option> options);

// The names of the options that take a value as a bash pattern,
// "@(--wait|--format)"; empty when none does.
std::string ValueOptionPattern(std::span<const Option> options);

} // namespace ostrell::tool_options
