// When a search may end before its window: once every named MAC has answered
// (--mac), or once a number of devices has (--count). A script waiting for a
// rebooted device then waits only as long as the device takes.
#pragma once

#include "cli/cli_args.h"
#include "discovery/search.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::cli {

class SearchGoal
{
public:
    // From --mac MAC[,MAC...] or --count N (1 to the search's bound); nullopt
    // when neither is given. CliError for both at once or a bad value.
    static std::optional<SearchGoal> FromOptions(const CommandLine& commandLine);
    static SearchGoal Macs(std::vector<std::string> macs);
    static SearchGoal Count(std::size_t count);

    // Takes one kept device into account; true once the goal is reached.
    // A MAC counts when it equals a named one ignoring letter case.
    bool Note(std::string_view mac);
    bool Reached() const;

    // What is still missing, in plain words for the error stream ("no answer
    // from 02:00:00:00:00:09", "2 of 5 devices answered").
    std::string MissingWords() const;

private:
    std::vector<std::string> m_macs;
    std::vector<bool> m_answered;
    std::size_t m_count = 0;
    std::size_t m_seen = 0;
};

// The goal applied to a finished search's devices, in their order.
SearchGoal GoalAfter(SearchGoal goal, std::span<const FoundDevice> found);

} // namespace ostrell::cli
