#include "platform/firewall_chains.h"
#include "platform/host_firewall.h"
#include "platform/iptables_rules.h"
#include "platform/nft_ruleset.h"
#include "run_program.h"

#include <chrono>
#include <optional>

namespace ostrell::platform {
namespace {

constexpr std::chrono::milliseconds kToolTimeout{3000};
constexpr std::size_t kRulesetLimit = 16 * 1024 * 1024;

struct RulesText
{
    std::optional<std::string> text; // nullopt: could not be read
    std::string why;                 // then: the reason, naming the program
};

// Leading blank lines and indentation are skipped, so "\n  Error: x\nmore" gives "Error: x"; text
// of white space alone gives "".
std::string FirstLineOf(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find_first_of("\r\n", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

RulesText ReadRules(const std::vector<std::string>& argv)
{
    const ProgramRun run = RunProgram(argv, kToolTimeout, kRulesetLimit);
    const std::string& program = argv.front();
    if (!run.started) {
        return {std::nullopt, program + " is not installed"};
    }
    if (run.timedOut) {
        return {std::nullopt, program + " did not answer in time"};
    }
    if (run.exitStatus != 0) {
        const std::string said = FirstLineOf(run.err);
        return {std::nullopt, program + ": " + (said.empty() ? "failed" : said)};
    }
    return {run.out, {}};
}

} // namespace

std::vector<FirewallFinding> HostFirewallFindings(const std::vector<std::string>& interfaceNames,
                                                  std::uint16_t port, std::size_t udpLength)
{
    const RulesText nft = ReadRules({"nft", "list", "ruleset"});
    // On most systems iptables is a front of nftables and shows the same rules;
    // the legacy back end's rules show only here.
    const RulesText iptables = ReadRules({"iptables-save"});
    std::optional<NftRuleset> nftRules;
    if (nft.text) {
        nftRules = ParseNftRuleset(*nft.text);
    }
    std::optional<IptablesRules> iptablesRules;
    if (iptables.text) {
        iptablesRules = ParseIptablesSave(*iptables.text);
    }
    std::vector<FirewallFinding> findings;
    for (const std::string& name : interfaceNames) {
        const InboundDatagram datagram{name, port, udpLength};
        std::vector<FirewallFinding> read;
        if (nftRules) {
            read.push_back(EvaluateNftRuleset(*nftRules, datagram));
        }
        if (iptablesRules) {
            read.push_back(EvaluateIptablesRules(*iptablesRules, datagram));
        }
        if (read.empty()) {
            FirewallFinding unknown;
            unknown.note = nft.why + "; " + iptables.why;
            findings.push_back(unknown);
            continue;
        }
        FirewallFinding finding = CombineFindings(read, read.front().tool);
        findings.push_back(finding);
    }
    return findings;
}

} // namespace ostrell::platform
