/*
 * Builds one-line English messages by switching on a kind and filling in the arguments that the
 * error, problem or warning carries by position. DescribePlanError puts the place in front of
 * ErrorWords, and ProblemWords puts the column in front of its own text. Texts from files and
 * devices go through ControlsAsEscapes on the way, either in a function's argument helper or at
 * the place of use. The functions keep no state, and an argument that is not there reads as an
 * empty text.
 */
#include "site_plan/plan_words.h"

#include "device_export/terminal_safe.h"

namespace ostrell {
namespace {

// Escapes the text itself, so callers hand it over raw. An empty text still shows, as ''.
std::string Quoted(const std::string& text)
{
    return "'" + ControlsAsEscapes(text) + "'";
}

std::string ErrorWords(const PlanError& error)
{
    // Escapes here, once for all the cases below, so a case must not pass its argument through
    // Quoted as well. An index past the end gives an empty text instead of reading outside the
    // vector.
    const auto argument = [&error](std::size_t i) {
        return i < error.arguments.size() ? ControlsAsEscapes(error.arguments[i]) : std::string();
    };
    // There is no default case, so a compiler can warn when a new kind has no words. The empty
    // return after the switch serves only a value outside the enumerators.
    switch (error.kind) {
    case PlanErrorKind::CannotRead:
        return "cannot be read: " + argument(0);
    case PlanErrorKind::TooLarge:
        return "is larger than " + argument(0) + " MiB, the most a plan may have";
    case PlanErrorKind::Utf16:
        return "is UTF-16 text; save it as CSV (UTF-8 or the system's code page)";
    case PlanErrorKind::Empty:
        return "is empty; a plan starts with a header row naming its columns (mac, ip, ...)";
    case PlanErrorKind::NoRows:
        return "has no rows";
    case PlanErrorKind::TooManyRows:
        return "has more than " + argument(0) + " rows, the most a plan may have";
    case PlanErrorKind::UnknownColumn:
        return "unknown column '" + argument(0) + "'; the known columns are " + argument(1);
    case PlanErrorKind::UnnamedColumn:
        return "column " + argument(0) + " of the header has no name";
    case PlanErrorKind::DuplicateColumn:
        return "the column '" + argument(0) + "' is named twice";
    case PlanErrorKind::NoMacColumn:
        return "no 'mac' column: every row names its device by MAC address";
    case PlanErrorKind::FieldCount:
        return "the row has " + argument(0) + " fields where the header has " + argument(1);
    case PlanErrorKind::UnterminatedQuote:
        return "a quoted field starting here is never closed";
    case PlanErrorKind::TextAfterQuote:
        return "text follows a closing quote (a quote inside a quoted field is written twice)";
    case PlanErrorKind::JsonSyntax:
        return "not valid JSON: " + argument(0);
    case PlanErrorKind::JsonNotArray:
        return "a JSON plan is an array of objects, one per device";
    case PlanErrorKind::JsonRowNotObject:
        return "each element of the array must be an object naming one device";
    case PlanErrorKind::JsonNotText:
        return "the value must be a text (or null for none)";
    case PlanErrorKind::JsonNotDhcp:
        return "the value must be true or false, 1 or 0, or a text on/off";
    case PlanErrorKind::DuplicateKey:
        return "'" + argument(0) + "' is given twice for one device";
    }
    return {};
}

// " and 16,380 more" after the lines a MacTwice or IpTwice problem names,
// when it leaves some out.
std::string MoreLines(const RowProblem& problem)
{
    return problem.arguments.size() > 1 ? " and " + GroupedDigits(problem.arguments[1]) + " more"
                                        : std::string();
}

std::string FieldLabel(PlanField field)
{
    return "column '" + std::string(PlanFieldName(field)) + "'";
}

} // namespace

std::string GroupedDigits(std::string_view digits)
{
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come, this one included, are a multiple of
        // three: in "16380" that is at i = 2, with 3 left, giving "16,380". The test for i > 0
        // keeps "100" from becoming ",100".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string DescribePlanError(const PlanError& error)
{
    std::string text = ControlsAsEscapes(error.file) + ": ";
    if (error.line > 0) {
        text += "line " + std::to_string(error.line) + ": ";
    }
    if (!error.field.empty()) {
        text += "column " + Quoted(error.field) + ": ";
    }
    return text + ErrorWords(error);
}

std::string IgnoredColumnsNotice(const Plan& plan)
{
    if (plan.ignoredColumns.empty()) {
        return {};
    }
    std::string names;
    for (const std::string& name : plan.ignoredColumns) {
        // The separator depends on names being empty, so it must be added before the name: the
        // first column gets none, each later one ", ".
        names += names.empty() ? "" : ", ";
        names += ControlsAsEscapes(name);
    }
    return ControlsAsEscapes(plan.file) + ": the exported list's columns " + names +
           " are not part of a plan and are ignored";
}

// These words go into the report's status field, which scripts read, so changing one changes the
// output format.
std::string StatusWord(RowStatus status)
{
    switch (status) {
    case RowStatus::Ready:
        return "ready";
    case RowStatus::Unchanged:
        return "unchanged";
    case RowStatus::NotFound:
        return "not found";
    case RowStatus::Invalid:
        return "invalid";
    case RowStatus::Conflict:
        return "conflict";
    }
    return {};
}

std::string ProblemWords(const RowProblem& problem)
{
    // Unlike the helper in ErrorWords, this one returns the argument raw, because Quoted escapes
    // what it is given. A case that shows a file's or device's text without Quoted has to call
    // ControlsAsEscapes itself, as MacAmbiguous and IpHeld do.
    const auto argument = [&problem](std::size_t i) {
        return i < problem.arguments.size() ? problem.arguments[i] : std::string();
    };
    // Put before every problem's words, so the texts below continue a line that starts like
    // "column 'ip': ".
    const std::string field = FieldLabel(problem.field) + ": ";
    switch (problem.kind) {
    case ProblemKind::NoMac:
        return field + "no MAC address";
    case ProblemKind::MacTooLong:
        return field + "longer than " + argument(0) + " characters";
    case ProblemKind::ControlCharacter:
        return field + "holds a control character";
    case ProblemKind::BadAddress:
        return field + Quoted(argument(0)) + " is not a valid IPv4 address";
    case ProblemKind::AddressTooLong:
        return field + Quoted(argument(0)) + " is longer than " + argument(1) + " characters";
    case ProblemKind::BadDhcp:
        return field + Quoted(argument(0)) + " is none of on/off, true/false, 1/0";
    case ProblemKind::DeviceAddressBad:
        return field + "the device's own value " + Quoted(argument(0)) +
               " is not a valid IPv4 address; give one in the plan";
    case ProblemKind::MacAmbiguous:
        return field + "matches several devices when letter case is ignored (" +
               ControlsAsEscapes(argument(0)) + "); write it exactly as listed";
    case ProblemKind::IpUnspecified:
        return field + Quoted(argument(0)) +
               " is the unspecified address, which no device can hold";
    case ProblemKind::IpLoopback:
        return field + Quoted(argument(0)) + " is a loopback address, which no device can hold";
    case ProblemKind::IpMulticast:
        return field + Quoted(argument(0)) + " is a multicast address, which no device can hold";
    // The second argument is the mask that the subnet was worked out with; it is shown because the
    // same address can be an ordinary host under another mask.
    case ProblemKind::IpBroadcast:
        return field + Quoted(argument(0)) + " is the broadcast address of its subnet (mask " +
               ControlsAsEscapes(argument(1)) + "), which no device can hold";
    case ProblemKind::IpNetworkAddress:
        return field + Quoted(argument(0)) + " is the network address of its subnet (mask " +
               ControlsAsEscapes(argument(1)) + "), which no device can hold";
    case ProblemKind::MacTwice:
        return field + "the same device is named on line " + argument(0) + MoreLines(problem);
    case ProblemKind::IpTwice:
        return field + "the same address is given on line " + argument(0) + MoreLines(problem);
    case ProblemKind::IpHeld:
        return field + "the address is held by " + ControlsAsEscapes(argument(0)) +
               ", which the plan does not move";
    case ProblemKind::MacConflict:
        return field + "the device's answers disagree (MAC conflict); no command goes to it";
    }
    return {};
}

std::string WarningWords(const RowWarning& warning)
{
    // Escapes like the helper in ErrorWords, so the cases use the arguments directly.
    const auto argument = [&warning](std::size_t i) {
        return i < warning.arguments.size() ? ControlsAsEscapes(warning.arguments[i])
                                            : std::string();
    };
    switch (warning.kind) {
    // The arguments are the gateway, then the two parts of the subnet, joined with a slash.
    case WarningKind::GatewayOutsideSubnet:
        return "the gateway " + argument(0) + " is outside the subnet of " + argument(1) + "/" +
               argument(2);
    case WarningKind::LeavesInterfaceSubnet:
        return "the new address is not on the subnet of " + argument(0) + "/" + argument(1) +
               ", where the device answered: it will drop off this interface's list";
    case WarningKind::DhcpKeepsAddresses:
        return "DHCP stays on, so the addresses given are not used";
    case WarningKind::MaskNotContiguous:
        return "the mask " + argument(0) +
               " is not contiguous (its one bits do not all come first); the device may not take "
               "it";
    }
    return {};
}

// Both values are escaped but not quoted, so an empty old value leaves nothing between the name
// and the arrow.
std::string ChangeWords(const FieldChange& change)
{
    return std::string(PlanFieldName(change.field)) + " " + ControlsAsEscapes(change.before) +
           " -> " + ControlsAsEscapes(change.after);
}

} // namespace ostrell
