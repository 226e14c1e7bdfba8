#include "host_check/firewall/rules_listing.h"

#include "host_check/firewall/firewall_chains.h"
#include "host_check/firewall/iptables_rules.h"
#include "host_check/firewall/nft_ruleset.h"

namespace ostrell::platform {
namespace {

// The rules of a listing, nullopt when its tool could not be run. Only the
// beginning of a cut listing came: its rules are unreadable as a whole.
template <typename Rules, typename Parse>
std::optional<Rules> ReadListing(const RulesListing& listing, Parse parse)
{
    if (!listing.text) {
        return std::nullopt;
    }
    if (!listing.cut) {
        return parse(*listing.text);
    }
    Rules rules;
    rules.unreadable = listing.program + " printed more than " +
                       std::to_string(kRulesListingLimit / (1024 * 1024)) +
                       " MiB of rules, more than is read";
    return rules;
}

} // namespace

std::vector<FirewallFinding> FindingsFromListings(const RulesListing& nft,
                                                  const RulesListing& iptables,
                                                  const std::vector<std::string>& interfaceNames,
                                                  std::uint16_t port, std::size_t udpLength)
{
    const std::optional<NftRuleset> nftRules =
        ReadListing<NftRuleset>(nft, [](const std::string& text) { return ParseNftRuleset(text); });
    const std::optional<IptablesRules> iptablesRules = ReadListing<IptablesRules>(
        iptables, [](const std::string& text) { return ParseIptablesSave(text); });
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
        findings.push_back(CombineFindings(read, read.front().tool));
    }
    return findings;
}

} // namespace ostrell::platform
