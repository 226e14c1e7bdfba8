/*
 * Turns option text from a CommandLine into checked values and throws CliError when a value cannot
 * be used. The readers build on CommandLine::Get, which tells an absent option (no value) from one
 * given without text (an empty string); defaults hang on that difference. NumberInRange reports
 * bad input by returning nothing, so its caller words the error. No state is kept between calls.
 */
#include "cli/command_options.h"

#include "addressing/address_rule.h"
#include "cli/cli_error.h"
#include "discovery/device_info.h"
#include "discovery/protocol.h"

#include <algorithm>
#include <cctype>

namespace ostrell::cli {
namespace {

constexpr std::uint32_t kMaxWaitMs = 600000;
// As long as 'plan apply' verifies by default.
constexpr std::uint32_t kDefaultConfirmS = 30;
constexpr std::uint32_t kMaxConfirmS = 3600;

} // namespace

std::string InterfaceOption(const CommandLine& commandLine)
{
    const auto value = commandLine.Get("interface");
    // An explicit empty value is refused because "" is also what an absent option returns, and
    // would silently pick the host's first address.
    if (value && value->empty()) {
        throw CliError("--interface needs an IPv4 address or 'all'");
    }
    return value.value_or("");
}

std::uint32_t WaitOption(const CommandLine& commandLine)
{
    const auto value = commandLine.Get("wait");
    if (!value) {
        return kSearchWindowMs;
    }
    // Six digits are enough for 600000 and keep std::stoul from overflowing. Text of another shape
    // becomes 0, which the range check below refuses: '5s' gives 0, and so does '0001000' with its
    // seven characters.
    const bool digitsOnly =
        !value->empty() && value->size() <= 6 &&
        std::all_of(value->begin(), value->end(), [](unsigned char c) { return std::isdigit(c); });
    const std::uint32_t ms = digitsOnly ? static_cast<std::uint32_t>(std::stoul(*value)) : 0;
    if (ms < 1 || ms > kMaxWaitMs) {
        throw CliError("--wait '" + *value + "' is not a number of milliseconds from 1 to " +
                       std::to_string(kMaxWaitMs));
    }
    return ms;
}

std::string RequiredOption(const CommandLine& commandLine, std::string_view name)
{
    auto value = commandLine.Get(name);
    if (!value || value->empty()) {
        throw CliError(commandLine.command + ": --" + std::string(name) + " is required");
    }
    return *value;
}

void CheckMacText(std::string_view mac)
{
    if (mac.empty()) {
        throw CliError("an empty MAC address was given");
    }
    if (mac.size() > kMaxTargetMacLength) {
        throw CliError("the MAC address '" + std::string(mac) + "' is longer than " +
                       std::to_string(kMaxTargetMacLength) + " characters");
    }
}

std::vector<std::string> MacListOption(const CommandLine& commandLine)
{
    const std::string list = RequiredOption(commandLine, "mac");
    std::vector<std::string> macs;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // For the last entry comma is npos, and substr stops at the end of the list. 'A,' yields
        // 'A' and an empty entry, which CheckMacText refuses.
        macs.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    for (std::size_t i = 0; i < macs.size(); ++i) {
        CheckMacText(macs[i]);
        // Searches only the entries before i, so an entry is never compared with itself.
        if (std::find(macs.begin(), macs.begin() + static_cast<std::ptrdiff_t>(i), macs[i]) !=
            macs.begin() + static_cast<std::ptrdiff_t>(i)) {
            throw CliError("the MAC address '" + macs[i] + "' is listed twice");
        }
    }
    return macs;
}

std::optional<std::uint32_t> NumberInRange(std::string_view text, std::uint32_t lowest,
                                           std::uint32_t highest)
{
    // Nine digits reach at most 999999999, which fits in 32 bits, so neither std::stoul nor the
    // cast can overflow.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    const auto value = static_cast<std::uint32_t>(std::stoul(std::string(text)));
    if (value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> ConfirmOption(const CommandLine& commandLine)
{
    const auto value = commandLine.Get("confirm");
    if (!value) {
        return std::nullopt;
    }
    if (value->empty()) {
        return kDefaultConfirmS;
    }
    const auto seconds = NumberInRange(*value, 1, kMaxConfirmS);
    // A bad value throws instead of passing nullopt on, which a caller would read as no --confirm
    // at all.
    if (!seconds) {
        throw CliError("--confirm '" + *value + "' is not a number of seconds from 1 to " +
                       std::to_string(kMaxConfirmS));
    }
    return seconds;
}

void CheckAddressOption(std::string_view what, std::string_view text)
{
    if (!IsValidAddress(text)) {
        throw CliError(std::string(what) + " '" + std::string(text) +
                       "' is not a valid IPv4 address");
    }
    if (text.size() >= DeviceInfo::kEditedAddressSize) {
        throw CliError(std::string(what) + " '" + std::string(text) + "' is longer than " +
                       std::to_string(DeviceInfo::kEditedAddressSize - 1) + " characters");
    }
}

} // namespace ostrell::cli
