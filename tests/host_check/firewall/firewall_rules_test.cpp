// The firewall readers against rulesets as `nft list ruleset` and
// `iptables-save` print them: which rule (or policy) decides the fate of a
// device's reply coming in on UDP 16258, per interface.
#include "host_check/firewall/iptables_rules.h"
#include "host_check/firewall/nft_ruleset.h"
#include "host_check/firewall/rules_listing.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::platform {
namespace {

// A reply: 8 bytes of UDP header and 736 of payload.
InboundDatagram Reply(const std::string& interfaceName)
{
    return {interfaceName, 16258, 744};
}

struct RulesCase
{
    const char* what;
    std::string text;
    std::string interfaceName;
    FirewallState state;
    std::string table = {};
    std::string chain = {};
    std::string rule = {};
    std::string action = {};
};

void Expect(const FirewallFinding& finding, const RulesCase& c, const char* tool)
{
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FirewallStateWord(finding.state), FirewallStateWord(c.state));
    EXPECT_EQ(finding.tool, tool);
    if (c.state != FirewallState::Open) {
        EXPECT_EQ(finding.table, c.table);
        EXPECT_EQ(finding.chain, c.chain);
        EXPECT_EQ(finding.rule, c.rule);
        EXPECT_EQ(finding.action, c.action);
    }
}

// The input chain of table inet filter around `body`.
std::string InetInput(const std::string& policy, const std::string& body)
{
    return "table inet filter {\n\tchain input {\n\t\ttype filter hook input priority filter; "
           "policy " +
           policy + ";\n" + body + "\t}\n}\n";
}

// Ingress chains as nft lists them: one device, and several.
const std::string kIngress =
    "table netdev edge {\n\tchain in {\n\t\ttype filter hook ingress device \"lab-b\" priority "
    "filter; policy accept;\n\t\tudp dport 16258 drop\n\t}\n}\ntable netdev edges {\n\tchain "
    "in {\n\t\ttype filter hook ingress devices = { lab-a, lab-c } priority -100; policy "
    "accept;\n\t\tmeta protocol ip udp dport 16258 counter packets 3 bytes 2232 drop\n\t}\n}\n";

TEST(NftRulesetTest, FindsWhatDecidesAReply)
{
    const RulesCase cases[] = {
        {"no ruleset", "", "eth0", FirewallState::Open},
        {"a drop of the port", InetInput("accept", "\t\tudp dport 16258 drop\n"), "eth0",
         FirewallState::Blocked, "inet filter", "input", "udp dport 16258 drop", "drops"},
        {"a drop policy and no rule for the port",
         InetInput("drop", "\t\tct state established,related accept\n\t\tiifname \"lo\" accept\n"
                           "\t\ttcp dport 22 accept comment \"ssh\"\n"),
         "eth0", FirewallState::Blocked, "inet filter", "input", "", "drops"},
        {"a drop policy and the port let in", InetInput("drop", "\t\tudp dport 16258 accept\n"),
         "eth0", FirewallState::Open},
        {"let in on another interface only",
         InetInput("drop", "\t\tiif \"lab-b\" udp dport 16258 accept\n"), "lab-a",
         FirewallState::Blocked, "inet filter", "input", "", "drops"},
        {"let in on this interface",
         InetInput("drop", "\t\tiif \"lab-b\" udp dport 16258 accept\n"), "lab-b",
         FirewallState::Open},
        {"a drop of some sources",
         InetInput("accept", "\t\tip saddr 10.0.0.0/8 udp dport { 53, 16258 } drop\n"), "eth0",
         FirewallState::MayBlock, "inet filter", "input",
         "ip saddr 10.0.0.0/8 udp dport { 53, 16258 } drop", "drops"},
        {"a range rejected, counter values left out",
         InetInput("accept", "\t\tmeta l4proto { tcp, udp } th dport 16000-16300 counter packets "
                             "5 bytes 300 reject\n"),
         "eth0", FirewallState::Blocked, "inet filter", "input",
         "meta l4proto { tcp, udp } th dport 16000-16300 counter reject", "rejects"},
        {"a named set over several lines",
         "table inet filter {\n\tset blocked {\n\t\ttype inet_service\n\t\telements = { 22, 80,"
         "\n\t\t\t     16258 }\n\t}\n\n\tchain input {\n\t\ttype filter hook input priority "
         "filter; policy accept;\n\t\tudp dport @blocked drop\n\t}\n}\n",
         "eth0", FirewallState::Blocked, "inet filter", "input", "udp dport @blocked drop",
         "drops"},
        {"a named set without the port",
         "table inet filter {\n\tset blocked {\n\t\ttype inet_service\n\t\telements = { 22, 80 }"
         "\n\t}\n\tchain input {\n\t\ttype filter hook input priority filter; policy accept;\n"
         "\t\tudp dport @blocked drop\n\t}\n}\n",
         "eth0", FirewallState::Open},
        {"a drop in a chain jumped to",
         "table ip filter {\n\tchain input {\n\t\ttype filter hook input priority filter; policy "
         "accept;\n\t\tjump mine\n\t\tudp dport 16258 accept\n\t}\n\tchain mine {\n\t\tudp sport "
         "16258 log prefix \"dev \" drop\n\t}\n}\n",
         "eth0", FirewallState::Blocked, "ip filter", "mine",
         "udp sport 16258 log prefix \"dev \" drop", "drops"},
        {"TCP only", InetInput("accept", "\t\ttcp dport 16258 drop\n"), "eth0",
         FirewallState::Open},
        {"every other port", InetInput("accept", "\t\tudp dport != 16258 drop\n"), "eth0",
         FirewallState::Open},
        {"the reply's length", InetInput("accept", "\t\tudp length 744 drop\n"), "eth0",
         FirewallState::Blocked, "inet filter", "input", "udp length 744 drop", "drops"},
        {"the request's length", InetInput("accept", "\t\tudp length 20 drop\n"), "eth0",
         FirewallState::Open},
        {"an interface pattern",
         InetInput("accept", "\t\tiifname \"lab-*\" udp dport 16258 drop\n"), "lab-a",
         FirewallState::Blocked, "inet filter", "input", "iifname \"lab-*\" udp dport 16258 drop",
         "drops"},
        {"a drop before routing",
         "table ip raw {\n\tchain pre {\n\t\ttype filter hook prerouting priority raw; policy "
         "accept;\n\t\tudp dport 16258 drop\n\t}\n}\n",
         "eth0", FirewallState::Blocked, "ip raw", "pre", "udp dport 16258 drop", "drops"},
        {"IPv6 and outgoing chains do not see it",
         "table ip6 filter {\n\tchain input {\n\t\ttype filter hook input priority filter; policy "
         "drop;\n\t}\n}\ntable inet filter {\n\tchain output {\n\t\ttype filter hook output "
         "priority filter; policy accept;\n\t\tudp dport 16258 drop\n\t}\n}\n",
         "eth0", FirewallState::Open},
        {"a drop policy with some sources let in",
         InetInput("drop", "\t\tip saddr 198.18.1.0/24 accept\n"), "eth0", FirewallState::MayBlock,
         "inet filter", "input", "", "drops"},
        {"a loop of jumps",
         "table inet filter {\n\tchain input {\n\t\ttype filter hook input priority filter; "
         "policy accept;\n\t\tjump a\n\t}\n\tchain a {\n\t\tjump b\n\t\tjump b\n\t}\n"
         "\tchain b {\n\t\tudp dport 16258 jump a\n\t}\n}\n",
         "eth0", FirewallState::MayBlock, "inet filter", "b", "udp dport 16258 jump a", "drops"},
        {"a verdict map", InetInput("accept", "\t\tudp dport vmap { 53 : accept, 16258 : drop }\n"),
         "eth0", FirewallState::MayBlock, "inet filter", "input",
         "udp dport vmap { 53 : accept, 16258 : drop }", "drops"},
        {"a drop on the ingress hook of this device", kIngress, "lab-b", FirewallState::Blocked,
         "netdev edge", "in", "udp dport 16258 drop", "drops"},
        {"ingress hooks of other devices", kIngress, "eth0", FirewallState::Open},
        {"an ingress chain on several devices", kIngress, "lab-a", FirewallState::Blocked,
         "netdev edges", "in", "meta protocol ip udp dport 16258 counter drop", "drops"},
        {"an inet table's ingress chain dropping by policy",
         "table inet f {\n\tchain ing {\n\t\ttype filter hook ingress device \"wan0\" priority "
         "filter; policy drop;\n\t}\n}\n",
         "wan0", FirewallState::Blocked, "inet f", "ing", "", "drops"},
        {"a dormant table",
         "table inet sleepy { # progname nft\n\tflags dormant\n\n\tchain input {\n\t\ttype "
         "filter hook input priority filter; policy drop;\n\t}\n}\n",
         "eth0", FirewallState::Open},
    };
    for (const RulesCase& c : cases) {
        Expect(EvaluateNftRuleset(ParseNftRuleset(c.text), Reply(c.interfaceName)), c, "nftables");
    }
}

// A table of iptables-save around the INPUT chain's policy and rules.
std::string Filter(const std::string& policy, const std::string& rules,
                   const std::string& chains = "")
{
    return "# Generated by iptables-save v1.8.9 (nf_tables)\n*filter\n:INPUT " + policy +
           " [0:0]\n:FORWARD ACCEPT [0:0]\n:OUTPUT ACCEPT [0:0]\n" + chains + rules +
           "COMMIT\n# Completed\n";
}

TEST(IptablesRulesTest, FindsWhatDecidesAReply)
{
    const RulesCase cases[] = {
        {"a drop of the port", Filter("ACCEPT", "-A INPUT -p udp -m udp --dport 16258 -j DROP\n"),
         "eth0", FirewallState::Blocked, "filter", "INPUT",
         "-A INPUT -p udp -m udp --dport 16258 -j DROP", "drops"},
        {"a drop policy and only established flows let in",
         Filter("DROP", "-A INPUT -i lo -j ACCEPT\n-A INPUT -m conntrack --ctstate "
                        "RELATED,ESTABLISHED -j ACCEPT\n"),
         "eth0", FirewallState::Blocked, "filter", "INPUT", "", "drops"},
        {"let in on another interface",
         Filter("DROP", "-A INPUT -i lab-b -p udp -m udp --dport 16258 -j ACCEPT\n"), "lab-a",
         FirewallState::Blocked, "filter", "INPUT", "", "drops"},
        {"let in on this interface",
         Filter("DROP", "-A INPUT -i lab-+ -p udp -m udp --dport 16258 -j ACCEPT\n"), "lab-b",
         FirewallState::Open},
        {"several ports rejected",
         Filter("ACCEPT", "-A INPUT -p udp -m multiport --dports 53,16000:16300 -j REJECT "
                          "--reject-with icmp-port-unreachable\n"),
         "eth0", FirewallState::Blocked, "filter", "INPUT",
         "-A INPUT -p udp -m multiport --dports 53,16000:16300 -j REJECT --reject-with "
         "icmp-port-unreachable",
         "rejects"},
        {"a drop of some sources in a chain of its own",
         Filter("ACCEPT",
                "-A INPUT -j mine\n-A mine -s 10.0.0.0/8 -p udp -m udp --dport 16258 -j DROP\n",
                ":mine - [0:0]\n"),
         "eth0", FirewallState::MayBlock, "filter", "mine",
         "-A mine -s 10.0.0.0/8 -p udp -m udp --dport 16258 -j DROP", "drops"},
        {"TCP only", Filter("ACCEPT", "-A INPUT -p tcp -m tcp --dport 16258 -j DROP\n"), "eth0",
         FirewallState::Open},
        {"everything but UDP", Filter("ACCEPT", "-A INPUT ! -p udp -j DROP\n"), "eth0",
         FirewallState::Open},
        {"logged, then let in",
         Filter("DROP",
                "-A INPUT -p udp -j LOG --log-prefix \"udp \"\n-A INPUT -p udp -j ACCEPT\n"),
         "eth0", FirewallState::Open},
        {"a drop before routing",
         "*raw\n:PREROUTING ACCEPT [0:0]\n:OUTPUT ACCEPT [0:0]\n-A PREROUTING -p udp --sport "
         "16258 -j DROP\nCOMMIT\n*nat\n:PREROUTING ACCEPT [0:0]\n-A PREROUTING -p udp -j "
         "REDIRECT --to-ports 1\nCOMMIT\n",
         "eth0", FirewallState::Blocked, "raw", "PREROUTING",
         "-A PREROUTING -p udp --sport 16258 -j DROP", "drops"},
    };
    for (const RulesCase& c : cases) {
        Expect(EvaluateIptablesRules(ParseIptablesSave(c.text), Reply(c.interfaceName)), c,
               "iptables");
    }
}

// What the doctor makes of the tools' listings: a listing that is cut or
// not shaped as its tool prints is no ground for "open".
TEST(RulesListingTest, SaysUnknownWithTheReasonWhenAListingCannotBeReadWhole)
{
    const RulesListing noNft{"nft list ruleset", std::nullopt, "nft is not installed"};
    const RulesListing noIptables{"iptables-save", std::nullopt, "iptables-save is not installed"};
    const auto nft = [](std::string text, bool cut = false) {
        return RulesListing{"nft list ruleset", std::move(text), "", cut};
    };
    const auto iptables = [](std::string text) {
        return RulesListing{"iptables-save", std::move(text), ""};
    };
    const std::string dropPolicy = InetInput("drop", "\t\tct state established accept\n");
    struct Case
    {
        const char* what;
        RulesListing nft;
        RulesListing iptables;
        FirewallState state;
        std::string tool;
        std::string note; // a part of it
    };
    const Case cases[] = {
        {"cut inside a chain", nft(dropPolicy.substr(0, dropPolicy.find("ct state"))), noIptables,
         FirewallState::Unknown, "nftables", "nft's listing ends inside a table, as if cut short"},
        {"longer than is read", nft(InetInput("accept", ""), true), noIptables,
         FirewallState::Unknown, "nftables",
         "nft list ruleset printed more than 16 MiB of rules, more than is read"},
        {"a brace never opened", nft("}\n" + dropPolicy), noIptables, FirewallState::Unknown,
         "nftables", "line 1 of nft's listing closes a block never opened"},
        {"words outside a table", nft(dropPolicy + "chain input {\n}\n"), noIptables,
         FirewallState::Unknown, "nftables", "line 7 of nft's listing is outside any table"},
        {"a drop the other tool reads", nft(dropPolicy, true),
         iptables(Filter("ACCEPT", "-A INPUT -p udp -j DROP\n")), FirewallState::Blocked,
         "iptables", ""},
        {"iptables-save cut short", nft(""), iptables("*filter\n:INPUT ACCEPT [0:0]\n"),
         FirewallState::Unknown, "iptables",
         "iptables-save's listing ends inside table filter, as if cut short"},
        {"a rule outside a table", noNft, iptables("-A INPUT -p udp -j DROP\n"),
         FirewallState::Unknown, "iptables", "line 1 of iptables-save's listing is not a table's"},
        {"a COMMIT of no table", noNft, iptables(Filter("ACCEPT", "") + "COMMIT\n"),
         FirewallState::Unknown, "iptables", "line 8 of iptables-save's listing commits no table"},
        {"one tool there, whole", noNft, iptables(Filter("ACCEPT", "")), FirewallState::Open,
         "iptables", ""},
        {"no tool there", noNft, noIptables, FirewallState::Unknown, "",
         "nft is not installed; iptables-save is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FirewallFinding> findings =
            FindingsFromListings(c.nft, c.iptables, {"eth0", "lab-a"}, 16258, 744);
        ASSERT_EQ(findings.size(), 2u);
        for (const FirewallFinding& finding : findings) {
            EXPECT_EQ(FirewallStateWord(finding.state), FirewallStateWord(c.state));
            EXPECT_EQ(finding.tool, c.tool);
            EXPECT_NE(finding.note.find(c.note), std::string::npos) << finding.note;
            EXPECT_EQ(finding.note.empty(), c.note.empty()) << finding.note;
        }
    }
}

} // namespace
} // namespace ostrell::platform
