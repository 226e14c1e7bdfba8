// Firewall rule texts (what `nft list ruleset` and `iptables-save` print)
// and /proc/net/udp tables through the doctor's readers. Any text gives a
// finding, never a crash or a hang: a blocking finding names its chain and
// says drops or rejects; an open one names no action; "unknown" (a text not
// shaped as the tool prints, such as a cut one) names its tool and says why.
#include "fuzz_check.h"
#include "host_check/firewall/iptables_rules.h"
#include "host_check/firewall/nft_ruleset.h"
#include "host_check/proc_net_udp.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace ostrell::platform;

namespace {

void CheckFinding(const FirewallFinding& finding)
{
    if (finding.state == FirewallState::Unknown) {
        FUZZ_REQUIRE(!finding.tool.empty() && !finding.note.empty());
        FUZZ_REQUIRE(finding.action.empty());
    } else if (finding.state == FirewallState::Open) {
        FUZZ_REQUIRE(finding.action.empty());
    } else {
        FUZZ_REQUIRE(!finding.chain.empty() || !finding.table.empty());
        FUZZ_REQUIRE(finding.action == "drops" || finding.action == "rejects");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"lab-a", "eth0"}) {
        const InboundDatagram reply{name, 16258, 744};
        CheckFinding(EvaluateNftRuleset(ParseNftRuleset(text), reply));
        CheckFinding(EvaluateIptablesRules(ParseIptablesSave(text), reply));
    }
    for (const ProcUdpSocket& socket : ParseProcNetUdp(text, 16258)) {
        FUZZ_REQUIRE(!socket.localAddress.empty());
    }
    return 0;
}
