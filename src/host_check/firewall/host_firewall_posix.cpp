#include "host_check/firewall/host_firewall.h"
#include "host_check/firewall/rules_listing.h"
#include "host_check/firewall/run_program.h"

#include <chrono>

namespace ostrell::platform {
namespace {

constexpr std::chrono::milliseconds kToolTimeout{3000};

std::string FirstLineOf(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find_first_of("\r\n", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

RulesListing ReadRules(const std::vector<std::string>& argv)
{
    RulesListing listing;
    for (const std::string& word : argv) {
        listing.program += (listing.program.empty() ? "" : " ") + word;
    }
    const ProgramRun run = RunProgram(argv, kToolTimeout, kRulesListingLimit);
    const std::string& program = argv.front();
    if (!run.started) {
        listing.why = program + " is not installed";
    } else if (run.timedOut) {
        listing.why = program + " did not answer in time";
    } else if (run.exitStatus != 0) {
        const std::string said = FirstLineOf(run.err);
        listing.why = program + ": " + (said.empty() ? "failed" : said);
    } else {
        listing.text = run.out;
        listing.cut = run.outCut;
    }
    return listing;
}

} // namespace

std::vector<FirewallFinding> HostFirewallFindings(const std::vector<std::string>& interfaceNames,
                                                  std::uint16_t port, std::size_t udpLength)
{
    // On most systems iptables is a front of nftables and shows the same rules;
    // the legacy back end's rules show only in iptables-save.
    return FindingsFromListings(ReadRules({"nft", "list", "ruleset"}), ReadRules({"iptables-save"}),
                                interfaceNames, port, udpLength);
}

} // namespace ostrell::platform
