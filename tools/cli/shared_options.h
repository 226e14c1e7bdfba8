// The options several commands take, as rows for their tables; a command
// gives a row its own help lines with Described().
#pragma once

#include "option.h"

#include <string_view>

namespace ostrell::cli {

using tool_options::Option;
using tool_options::ValueCompletion;
using tool_options::ValueKind;

constexpr Option Described(Option option, std::string_view help)
{
    option.help = help;
    return option;
}

// The same, with the value named otherwise in this command's help.
constexpr Option Described(Option option, std::string_view valueName, std::string_view help)
{
    option.valueName = valueName;
    option.help = help;
    return option;
}

// The words the completion offers for the option's value in this command.
constexpr Option Offering(Option option, std::string_view words)
{
    option.completion = ValueCompletion::Words;
    option.words = words;
    return option;
}

// The man page describes each option once, in the entry of the row it is
// given to (the first command that takes it).
constexpr Option Documented(Option option, std::string_view man)
{
    option.man = man;
    return option;
}

constexpr Option kInterface{.name = "--interface",
                            .value = ValueKind::Required,
                            .valueName = "ADDR",
                            .completion = ValueCompletion::Addresses};
// doctor also takes an interface's name.
constexpr Option kInterfaceOrName{.name = "--interface",
                                  .value = ValueKind::Required,
                                  .valueName = "X",
                                  .completion = ValueCompletion::AddressesAndInterfaces};
constexpr Option kWait{.name = "--wait", .value = ValueKind::Required, .valueName = "MS"};
constexpr Option kFormat{.name = "--format", .value = ValueKind::Required, .valueName = "FORMAT"};
constexpr Option kMac{.name = "--mac", .value = ValueKind::Required, .valueName = "MAC"};
constexpr Option kCount{.name = "--count", .value = ValueKind::Required, .valueName = "N"};
constexpr Option kUser{.name = "--user", .value = ValueKind::Required, .valueName = "U"};
constexpr Option kPasswordFile{.name = "--password-file",
                               .value = ValueKind::Required,
                               .valueName = "FILE",
                               .completion = ValueCompletion::Files};
constexpr Option kConfirm{
    .name = "--confirm", .value = ValueKind::Optional, .valueName = "[SECONDS]"};
constexpr Option kGateway{.name = "--gateway", .value = ValueKind::Required, .valueName = "G"};

// reset and reboot: described in their help as for 'set'.
inline constexpr Option kDeviceCommandOptions[] = {
    kMac, kInterface, kUser, kPasswordFile, kWait, kConfirm,
};

} // namespace ostrell::cli
