#include "site_plan/plan_words.h"

#include "device_export/terminal_safe.h"
#include "discovery/device_text.h"
#include "i18n/lang_args.h"
#include "i18n/lang_table.h"

#include <algorithm>

namespace ostrell {
namespace {

// The most markers a table text has (%1 .. %9).
constexpr std::size_t kMarkers = 9;

class Voice
{
public:
    explicit Voice(PlanVoice voice) : m_report(voice == PlanVoice::Report) {}

    bool IsReport() const { return m_report; }

    // Where a report lacks a value it says nothing there, rather than show
    // the marker.
    std::string Say(std::u16string_view key, std::vector<std::string> values = {}) const
    {
        if (!m_report) {
            return LangTextWith(key, values);
        }
        values.resize(std::max(values.size(), kMarkers));
        return LangTextWith(kLanguageEnglish, key, values);
    }

    // A text from the plan file or a device.
    std::string Text(const std::string& text) const
    {
        return m_report ? ControlsAsEscapes(text) : IsolatedDeviceText(text);
    }

    std::vector<std::string> Texts(const std::vector<std::string>& texts) const
    {
        std::vector<std::string> shown;
        for (const std::string& text : texts) {
            shown.push_back(Text(text));
        }
        return shown;
    }

    // How a problem names its field: "column 'ip'" in a report, "ip" in the window.
    std::string Field(PlanField field) const
    {
        const std::string name(PlanFieldName(field));
        return m_report ? "column '" + name + "'" : name;
    }

private:
    bool m_report;
};

// Escapes the text itself, so callers hand it over raw. An empty text still shows, as ''.
std::string Quoted(const std::string& text)
{
    return "'" + ControlsAsEscapes(text) + "'";
}

std::u16string_view ErrorKey(PlanErrorKind kind)
{
    switch (kind) {
    case PlanErrorKind::CannotRead:
        return u"IDS_PLAN_ERR_CANNOT_READ";
    case PlanErrorKind::TooLarge:
        return u"IDS_PLAN_ERR_TOO_LARGE";
    case PlanErrorKind::Utf16:
        return u"IDS_PLAN_ERR_UTF16";
    case PlanErrorKind::Empty:
        return u"IDS_PLAN_ERR_EMPTY";
    case PlanErrorKind::NoRows:
        return u"IDS_PLAN_ERR_NO_ROWS";
    case PlanErrorKind::TooManyRows:
        return u"IDS_PLAN_ERR_TOO_MANY_ROWS";
    case PlanErrorKind::UnknownColumn:
        return u"IDS_PLAN_ERR_UNKNOWN_COLUMN";
    case PlanErrorKind::UnnamedColumn:
        return u"IDS_PLAN_ERR_UNNAMED_COLUMN";
    case PlanErrorKind::DuplicateColumn:
        return u"IDS_PLAN_ERR_DUPLICATE_COLUMN";
    case PlanErrorKind::NoMacColumn:
        return u"IDS_PLAN_ERR_NO_MAC_COLUMN";
    case PlanErrorKind::FieldCount:
        return u"IDS_PLAN_ERR_FIELD_COUNT";
    case PlanErrorKind::UnterminatedQuote:
        return u"IDS_PLAN_ERR_UNTERMINATED_QUOTE";
    case PlanErrorKind::TextAfterQuote:
        return u"IDS_PLAN_ERR_TEXT_AFTER_QUOTE";
    case PlanErrorKind::JsonSyntax:
        return u"IDS_PLAN_ERR_JSON_SYNTAX";
    case PlanErrorKind::JsonNotArray:
        return u"IDS_PLAN_ERR_JSON_NOT_ARRAY";
    case PlanErrorKind::JsonRowNotObject:
        return u"IDS_PLAN_ERR_JSON_ROW";
    case PlanErrorKind::JsonNotText:
        return u"IDS_PLAN_ERR_JSON_TEXT";
    case PlanErrorKind::JsonNotDhcp:
        return u"IDS_PLAN_ERR_JSON_DHCP";
    case PlanErrorKind::DuplicateKey:
        return u"IDS_PLAN_ERR_DUPLICATE_KEY";
    }
    return u"";
}

std::string ErrorWords(const PlanError& error, const Voice& voice)
{
    const std::vector<std::string> values = voice.Texts(error.arguments);
    if (voice.IsReport()) {
        // What is wrong with the file as a whole follows its name there
        // ("plan.csv: is empty; ..."), without the window's "it".
        const std::string value = values.empty() ? std::string() : values.front();
        switch (error.kind) {
        case PlanErrorKind::CannotRead:
            return "cannot be read: " + value;
        case PlanErrorKind::TooLarge:
            return "is larger than " + value + " MiB, the most a plan may have";
        case PlanErrorKind::Utf16:
            return "is UTF-16 text; save it as CSV (UTF-8 or the system's code page)";
        case PlanErrorKind::Empty:
            return "is empty; a plan starts with a header row naming its columns (mac, ip, ...)";
        case PlanErrorKind::NoRows:
            return "has no rows";
        case PlanErrorKind::TooManyRows:
            return "has more than " + value + " rows, the most a plan may have";
        default:
            break;
        }
    }
    return voice.Say(ErrorKey(error.kind), values);
}

std::u16string_view StatusKey(RowStatus status)
{
    switch (status) {
    case RowStatus::Ready:
        return u"IDS_PLAN_READY";
    case RowStatus::Unchanged:
        return u"IDS_PLAN_UNCHANGED";
    case RowStatus::NotFound:
        return u"IDS_PLAN_NOT_FOUND";
    case RowStatus::Invalid:
        return u"IDS_PLAN_INVALID";
    case RowStatus::Conflict:
        return u"IDS_PLAN_CONFLICT";
    }
    return u"";
}

std::u16string_view OutcomeKey(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::Confirmed:
        return u"IDS_PLAN_CONFIRMED";
    case RowOutcome::NotConfirmed:
        return u"IDS_PLAN_NOT_CONFIRMED";
    case RowOutcome::Refused:
        return u"IDS_PLAN_REFUSED";
    case RowOutcome::Skipped:
        return u"IDS_PLAN_SKIPPED";
    case RowOutcome::Unchanged:
        return u"IDS_PLAN_UNCHANGED";
    case RowOutcome::NotFound:
        return u"IDS_PLAN_NOT_FOUND";
    }
    return u"";
}

// The key of a problem whose sentence is the field and the problem's values.
std::u16string_view ProblemKey(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::NoMac:
        return u"IDS_PLAN_NO_MAC";
    case ProblemKind::MacTooLong:
    case ProblemKind::AddressTooLong:
        return u"IDS_PLAN_TOO_LONG";
    case ProblemKind::ControlCharacter:
        return u"IDS_PLAN_CONTROL_CHARACTER";
    case ProblemKind::BadAddress:
        return u"IDS_PLAN_BAD_ADDRESS";
    case ProblemKind::BadDhcp:
        return u"IDS_PLAN_BAD_DHCP";
    case ProblemKind::DeviceAddressBad:
        return u"IDS_PLAN_DEVICE_ADDRESS_BAD";
    case ProblemKind::MacAmbiguous:
        return u"IDS_PLAN_MAC_AMBIGUOUS";
    case ProblemKind::IpUnspecified:
        return u"IDS_PLAN_IP_UNSPECIFIED";
    case ProblemKind::IpLoopback:
        return u"IDS_PLAN_IP_LOOPBACK";
    case ProblemKind::IpMulticast:
        return u"IDS_PLAN_IP_MULTICAST";
    case ProblemKind::IpBroadcast:
        return u"IDS_PLAN_IP_BROADCAST";
    case ProblemKind::IpNetworkAddress:
        return u"IDS_PLAN_IP_NETWORK";
    case ProblemKind::MacTwice:
        return u"IDS_PLAN_MAC_TWICE";
    case ProblemKind::IpTwice:
        return u"IDS_PLAN_IP_TWICE";
    case ProblemKind::IpHeld:
        return u"IDS_PLAN_IP_HELD";
    case ProblemKind::MacConflict:
        return u"IDS_PLAN_MAC_CONFLICT";
    }
    return u"";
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

std::string DescribePlanError(const PlanError& error, PlanVoice which)
{
    const Voice voice(which);
    std::string where;
    if (error.line > 0) {
        where += voice.Say(u"IDS_PLAN_AT_LINE", {std::to_string(error.line)});
    }
    if (!error.field.empty()) {
        where += voice.Say(u"IDS_PLAN_AT_COLUMN", {voice.Text(error.field)});
    }
    if (voice.IsReport()) {
        return voice.Text(error.file) + ": " + where + ErrorWords(error, voice);
    }
    return voice.Say(u"IDS_PLAN_ERROR", {voice.Text(error.file), where + ErrorWords(error, voice)});
}

std::string IgnoredColumnsNotice(const Plan& plan, PlanVoice which)
{
    if (plan.ignoredColumns.empty()) {
        return {};
    }
    const Voice voice(which);
    std::string names;
    for (const std::string& name : plan.ignoredColumns) {
        names += names.empty() ? "" : ", ";
        names += voice.Text(name);
    }
    const bool one = plan.ignoredColumns.size() == 1;
    if (voice.IsReport()) {
        return voice.Text(plan.file) + (one ? ": the exported list's column " + names +
                                                  " is not part of a plan and is ignored"
                                            : ": the exported list's columns " + names +
                                                  " are not part of a plan and are ignored");
    }
    return voice.Say(one ? u"IDS_PLAN_IGNORED_ONE" : u"IDS_PLAN_IGNORED", {names});
}

std::string StatusWord(RowStatus status, PlanVoice which)
{
    return Voice(which).Say(StatusKey(status));
}

std::string OutcomeWord(RowOutcome outcome, PlanVoice which)
{
    return Voice(which).Say(OutcomeKey(outcome));
}

std::string ProblemWords(const RowProblem& problem, PlanVoice which)
{
    const Voice voice(which);
    const std::string field = voice.Field(problem.field);
    const std::vector<std::string> values = voice.Texts(problem.arguments);
    const auto value = [&values](std::size_t i) {
        return i < values.size() ? values[i] : std::string();
    };
    switch (problem.kind) {
    case ProblemKind::AddressTooLong:
        // The window shows the text in its cell, and only the limit matters;
        // a report names the text too.
        if (voice.IsReport()) {
            return field + ": " +
                   Quoted(problem.arguments.empty() ? std::string() : problem.arguments.front()) +
                   " is longer than " + value(1) + " characters";
        }
        return voice.Say(ProblemKey(problem.kind), {field, value(1)});
    case ProblemKind::MacTwice:
    case ProblemKind::IpTwice:
        // A second value: the lines left out, as "and 16,380 more".
        if (problem.arguments.size() > 1) {
            return voice.Say(problem.kind == ProblemKind::MacTwice ? u"IDS_PLAN_MAC_TWICE_MORE"
                                                                   : u"IDS_PLAN_IP_TWICE_MORE",
                             {field, value(0), voice.Text(GroupedDigits(problem.arguments[1]))});
        }
        return voice.Say(ProblemKey(problem.kind), {field, value(0)});
    default:
        break;
    }
    std::vector<std::string> sentence = {field};
    sentence.insert(sentence.end(), values.begin(), values.end());
    std::string words = voice.Say(ProblemKey(problem.kind), sentence);
    // A report says what to do about these two.
    if (voice.IsReport() && problem.kind == ProblemKind::MacAmbiguous) {
        words += "; write it exactly as listed";
    } else if (voice.IsReport() && problem.kind == ProblemKind::MacConflict) {
        words += "; no command goes to it";
    }
    return words;
}

std::string WarningWords(const RowWarning& warning, PlanVoice which)
{
    const Voice voice(which);
    const std::vector<std::string> values = voice.Texts(warning.arguments);
    if (voice.IsReport()) {
        // A report's warnings stand in a column or after "|", in lower case,
        // and one says where the device drops off.
        const auto value = [&values](std::size_t i) {
            return i < values.size() ? values[i] : std::string();
        };
        switch (warning.kind) {
        case WarningKind::GatewayOutsideSubnet:
            return "the gateway " + value(0) + " is outside the subnet of " + value(1) + "/" +
                   value(2);
        case WarningKind::LeavesInterfaceSubnet:
            return "the new address is not on the subnet of " + value(0) + "/" + value(1) +
                   ", where the device answered: it will drop off this interface's list";
        case WarningKind::MaskNotContiguous:
            return "the mask " + value(0) +
                   " is not contiguous (its one bits do not all come first); the device may not "
                   "take it";
        case WarningKind::DhcpKeepsAddresses:
            break;
        }
    }
    switch (warning.kind) {
    case WarningKind::GatewayOutsideSubnet:
        return voice.Say(u"IDS_PLAN_GATEWAY_OUTSIDE", values);
    case WarningKind::LeavesInterfaceSubnet:
        return voice.Say(u"IDS_PLAN_LEAVES_SUBNET", values);
    case WarningKind::DhcpKeepsAddresses:
        return voice.Say(u"IDS_PLAN_DHCP_KEEPS");
    case WarningKind::MaskNotContiguous:
        return voice.Say(u"IDS_PLAN_MASK_NOT_CONTIGUOUS", values);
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
