// One option of a program as every reader, help text, man page and shell
// completion sees it: ostrell-cli's commands and the lab tools describe their
// options with this row, so what a program accepts and what its documents
// say come from one place.
#pragma once

#include <string_view>

namespace ostrell::tool_options {

enum class ValueKind
{
    None,
    Required,
    // "--confirm" or "--confirm 60": the next word is the value unless it
    // starts with '-'; left out, the value is empty.
    Optional,
};

// What the shell completion offers for an option's value.
enum class ValueCompletion
{
    Nothing,
    // Files; `words` may hold an extended glob such as "@(csv|json|CSV|JSON)".
    Files,
    // "all" and this host's IPv4 addresses.
    Addresses,
    // The same and the host's interface names.
    AddressesAndInterfaces,
    // The words in `words`.
    Words,
};

struct Option
{
    // With its dashes: "--wait".
    std::string_view name{};
    ValueKind value = ValueKind::None;
    // The value's name after the option in --help ("MS").
    std::string_view valueName{};
    // The --help lines beside the option, without their indent. Empty: the
    // option is described together with the rows after it, up to the next one
    // with help lines (one entry headed "--ip, --mask, ..."); a row group
    // with no help lines at all is not listed. Help that starts with a line
    // break begins under the option instead of beside it.
    std::string_view help{};
    // Its entry in the man page's option list (roff, the heading line
    // included); empty when another row of the same name holds it, or the
    // page describes the option elsewhere.
    std::string_view man{};
    ValueCompletion completion = ValueCompletion::Nothing;
    std::string_view words{};
    // A heading that opens a group of options at this row: its --help line(s)
    // and the man page's subsection (roff after ".SS").
    std::string_view section{};
    std::string_view manSection{};

    bool TakesValue() const { return value != ValueKind::None; }
};

} // namespace ostrell::tool_options
