/*
 * Turns --mac or --count into one object that decides when a search has found enough. An empty
 * list of MACs marks a count goal, and Reached and MissingWords both branch on it. Note records a
 * device first and then asks Reached, so the same logic serves a running search and the replay of
 * a finished one.
 */
#include "cli/search_goal.h"

#include "cli/cli_error.h"
#include "cli/command_options.h"
#include "device_export/terminal_safe.h"
#include "discovery/mac_text.h"

#include <algorithm>
#include <cctype>

namespace ostrell::cli {
std::optional<SearchGoal> SearchGoal::FromOptions(const CommandLine& commandLine)
{
    const auto count = commandLine.Get("count");
    if (commandLine.Has("mac")) {
        if (count) {
            throw CliError(commandLine.command + ": give --mac or --count, not both");
        }
        return Macs(MacListOption(commandLine));
    }
    if (!count) {
        return std::nullopt;
    }
    const auto number = NumberInRange(*count, 1, kSearchRecordBound);
    if (!number) {
        throw CliError("--count '" + *count + "' is not a number of devices from 1 to " +
                       std::to_string(kSearchRecordBound));
    }
    return Count(*number);
}

SearchGoal SearchGoal::Macs(std::vector<std::string> macs)
{
    SearchGoal goal;
    // One flag per named MAC, at the same index; the size must be read before the list is moved
    // away.
    goal.m_answered.assign(macs.size(), false);
    goal.m_macs = std::move(macs);
    return goal;
}

SearchGoal SearchGoal::Count(std::size_t count)
{
    SearchGoal goal;
    goal.m_count = count;
    return goal;
}

bool SearchGoal::Note(std::string_view mac)
{
    ++m_seen;
    // No early exit: a MAC named twice has two flags, and both must be set for Reached to hold.
    for (std::size_t i = 0; i < m_macs.size(); ++i) {
        if (SameMacText(m_macs[i], mac)) {
            m_answered[i] = true;
        }
    }
    return Reached();
}

bool SearchGoal::Reached() const
{
    if (m_macs.empty()) {
        return m_seen >= m_count;
    }
    return std::ranges::all_of(m_answered, [](bool answered) { return answered; });
}

std::string SearchGoal::MissingWords() const
{
    if (m_macs.empty()) {
        return std::to_string(m_seen) + " of " + std::to_string(m_count) + " devices answered";
    }
    std::string list;
    for (std::size_t i = 0; i < m_macs.size(); ++i) {
        if (!m_answered[i]) {
            list += (list.empty() ? "" : ", ") + EscapedDeviceText(m_macs[i]);
        }
    }
    return "no answer from " + list;
}

// The goal comes by value: the replay adds to a copy and the caller's own tally stays as it was.
SearchGoal GoalAfter(SearchGoal goal, std::span<const FoundDevice> found)
{
    for (const FoundDevice& device : found) {
        goal.Note(device.device.MacAddress());
    }
    return goal;
}

} // namespace ostrell::cli
