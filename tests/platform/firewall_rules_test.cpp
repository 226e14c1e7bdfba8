// The firewall readers against rulesets as `nft list ruleset` and
// `iptables-save` print them: which rule (or policy) decides the fate of a
// device's reply coming in on UDP 16258, per interface.
#include "platform/iptables_rules.h"
#include "platform/nft_ruleset.h"

#include <gtest/gtest.h>
#include <string>

namespace ostrell::platform {
namespace {

// A reply: 8 bytes of UDP header and 736 of payload.
InboundDatagram Reply(const std::string& interfaceName)
{
    // The one port number stands for both ends: rows with `udp sport 16258` and with `udp dport
    // 16258` are both expected to match this reply. The length is the UDP one, header included, so
    // a `udp length 744` rule hits it and `udp length 20` does not. Nothing here says who the
    // sender is, which is why rules on `ip saddr` or `-s` can only come out as MayBlock.
    return {interfaceName, 16258, 744};
}

// One row of a ruleset table, filled by position, so the order of the fields matters. The last
// four default to empty, which lets an Open row stop after its state. An empty `rule` next to a
// filled chain means that the chain's policy decided, not a rule in it.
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

// Shared by the nft and the iptables test. The checks are EXPECT ones, so a wrong state does not
// hide a wrong chain or rule in the same row, and the loop goes on with the next row.
void Expect(const FirewallFinding& finding, const RulesCase& c, const char* tool)
{
    // Every failure below points into this function whatever row it came from; the trace, alive
    // until the function returns, adds the row's label.
    SCOPED_TRACE(c.what);
    // The words are compared instead of the enum values so that a failure prints readable text.
    EXPECT_EQ(FirewallStateWord(finding.state), FirewallStateWord(c.state));
    EXPECT_EQ(finding.tool, tool);
    // An Open finding may carry anything in these fields. Blocked and MayBlock must both name the
    // exact place, and a row with an empty rule then demands an empty rule in the finding.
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

// The same questions as for nft, in the other syntax: a trailing `+` is the interface wildcard, so
// `lab-+` covers lab-b, and a port range is written with a colon, so `16000:16300` holds 16258.
// The table is named without a family ("filter", not "ip filter"), and the rule is the whole `-A`
// line as printed.
TEST(IptablesRulesTest, FindsWhatDecidesAReply)
{
    // A LOG target does not end the walk: in the logged row the next rule accepts, so the DROP
    // policy is never asked. In the last row the raw table's PREROUTING drop decides, and the
    // REDIRECT in the nat table after it changes nothing. `! -p udp` has to be read as a negation,
    // or that row would turn into Blocked.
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
        // Both readers hand back the same FirewallFinding, so one checking function serves them
        // and only the expected tool differs.
        Expect(EvaluateIptablesRules(ParseIptablesSave(c.text), Reply(c.interfaceName)), c,
               "iptables");
    }
}

} // namespace
} // namespace ostrell::platform
