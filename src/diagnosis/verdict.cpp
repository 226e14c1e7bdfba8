#include "diagnosis/verdict.h"

namespace ostrell::diagnosis {
namespace {

using platform::FirewallState;
using platform::InterfaceKind;

// What a virtual link is, for its verdict: "veth", "dummy"; "" when unknown.
std::string LinkKindWords(const platform::HostInterface& host)
{
    // A virtual link gives its own detail, which may be empty; the wording then leaves out the
    // parentheses.
    if (host.kind == InterfaceKind::Virtual) {
        return host.kindDetail;
    }
    return std::string(platform::InterfaceKindWord(host.kind));
}

bool PortTaken(const HostFindings& findings)
{
    // The same condition makes RunDoctorSearch return without searching, so the two must stay in
    // step. A bind that failed for another reason does not count as taken.
    return !findings.portBind.bound &&
           findings.portBind.errorKind == platform::UdpSocket::ErrorKind::AddressInUse;
}

VerdictKind WhyNoAnswer(const InterfaceFindings& found, const HostFindings& findings,
                        const InterfaceSearch& searched)
{
    // The counters outrank every guess: a request that never left, or
    // datagrams that did come in (so no firewall dropped them all).
    if (searched.requestsSent == 0 && searched.requestsRefused > 0) {
        // One request that got out is enough to pass this by: with 1 sent and 3 refused, the later
        // checks decide.
        return VerdictKind::RequestRefused;
    }
    if (searched.datagrams.received > 0) {
        return VerdictKind::OnlyJunk;
    }
    // A certain block outranks the interface kind, while a possible or unknown one is only looked
    // at after it.
    if (found.firewall.state == FirewallState::Blocked) {
        return VerdictKind::FirewallBlocks;
    }
    // These kinds end the search for a cause, so a Wi-Fi interface reports isolation even when the
    // port is shared or the firewall may block.
    switch (found.host.kind) {
    case InterfaceKind::Tunnel:
        return VerdictKind::TunnelInterface;
    case InterfaceKind::Veth:
    case InterfaceKind::Virtual:
        return VerdictKind::VirtualInterface;
    case InterfaceKind::WiFi:
        return VerdictKind::WiFiIsolation;
    default:
        break;
    }
    // Reached with the port bound or with a bind error other than address in use, since KindOf
    // handles a taken port earlier.
    if (!findings.portHolders.empty()) {
        return VerdictKind::PortShared;
    }
    if (found.firewall.state == FirewallState::MayBlock) {
        return VerdictKind::FirewallMayBlock;
    }
    if (found.firewall.state == FirewallState::Unknown) {
        return VerdictKind::FirewallUnknown;
    }
    return VerdictKind::NoAnswer;
}

VerdictKind KindOf(const HostFindings& findings, std::size_t index, const SearchRun& search)
{
    const InterfaceFindings& found = findings.interfaces[index];
    // A run with fewer entries than the findings is read as not searched, with all counts at zero.
    const InterfaceSearch searched =
        index < search.interfaces.size() ? search.interfaces[index] : InterfaceSearch{};
    // An answer is proof that the interface works, so it outranks everything the findings say,
    // even a state of down.
    if (searched.devices > 0) {
        return VerdictKind::DevicesAnswered;
    }
    // What keeps this interface out of any search comes first.
    if (!found.host.up) {
        return VerdictKind::Down;
    }
    // Tested before the link, so a bridge port without a cable is still explained by its master. A
    // port that has an address of its own goes on to the other checks.
    if (!found.host.master.empty() && found.host.addresses.empty()) {
        return VerdictKind::BridgePort;
    }
    if (!found.host.running) {
        return VerdictKind::NoLink;
    }
    if (found.host.addresses.empty()) {
        return VerdictKind::NoAddress;
    }
    // This has to precede the check for a search that did not start: a taken port also leaves the
    // run unstarted, but with no failure text to show.
    if (PortTaken(findings)) {
        return VerdictKind::PortHeld;
    }
    if (!search.started) {
        return VerdictKind::SearchFailed;
    }
    // From here on a search did run, and this keeps an interface it left out from being blamed for
    // silence.
    if (!searched.searched) {
        return VerdictKind::NotSearched;
    }
    return WhyNoAnswer(found, findings, searched);
}

} // namespace

Verdict DiagnoseInterface(const HostFindings& findings, std::size_t index, const SearchRun& search)
{
    // The checked access throws std::out_of_range on a bad index, and it must stay ahead of
    // KindOf, which indexes the same vector unchecked.
    const InterfaceFindings& found = findings.interfaces.at(index);
    Verdict verdict;
    verdict.kind = KindOf(findings, index, search);
    verdict.interfaceName = found.host.name;
    verdict.devices = index < search.interfaces.size() ? search.interfaces[index].devices : 0;
    verdict.linkKind = LinkKindWords(found.host);
    verdict.master = found.host.master;
    verdict.firewall = found.firewall;
    verdict.holders = findings.portHolders;
    verdict.failure = search.failure;
    // Without an entry for this interface the counts keep their defaults, which matches how KindOf
    // treats it.
    if (index < search.interfaces.size()) {
        verdict.requestsRefused = search.interfaces[index].requestsRefused;
        verdict.datagrams = search.interfaces[index].datagrams;
    }
    return verdict;
}

std::vector<Verdict> DiagnoseHost(const HostFindings& findings)
{
    std::vector<Verdict> verdicts;
    const platform::ReceiveBufferCheck& buffer = findings.receiveBuffer;
    // A grant of zero or less means the size could not be measured. It is told apart from a small
    // buffer because it would fail the burst test as well.
    if (buffer.granted <= 0 || !ReceiveBufferHoldsBurst(buffer)) {
        Verdict verdict;
        verdict.kind = buffer.granted <= 0 ? VerdictKind::ReceiveBufferUnknown
                                           : VerdictKind::ReceiveBufferSmall;
        verdict.receiveBuffer = buffer;
        verdicts.push_back(verdict);
    }
    return verdicts;
}

} // namespace ostrell::diagnosis
