/*
 * Picks one verdict for each interface by running through the possible causes in a fixed order and
 * stopping at the first that fits. Causes that rule out a search come first, then what the
 * counters prove, then likely explanations, so moving a check changes which cause is reported. The
 * chosen kind is stored with the data its sentence needs, and a separate step turns it into
 * English without going back to the findings. The receive buffer is judged apart, because it
 * belongs to the host and not to an interface.
 */
#include "diagnosis/verdict.h"

#include <algorithm>

namespace ostrell::diagnosis {
namespace {

using platform::FirewallState;
using platform::InterfaceKind;

// Built during static initialisation, so the functions that use it should not be called from
// another file's static initialiser.
const std::string kPortText = std::to_string(kPort);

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

// "drops" -> "may drop".
std::string MayWord(const std::string& action)
{
    // Only one trailing "s" is cut, and an action without one is kept whole. An empty action
    // becomes "may drop".
    const std::string verb = action.ends_with('s') ? action.substr(0, action.size() - 1) : action;
    return "may " + (verb.empty() ? std::string("drop") : verb);
}

std::string WithThousands(long long value)
{
    std::string digits = std::to_string(value);
    // Working from the right keeps the positions still to come valid after each insert. 23040000
    // has 8 digits: a comma at 5 gives 23040,000, then one at 2 gives 23,040,000. The test for "-"
    // stops -123456 at -123,456 instead of putting a comma after the sign.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0 && digits[at - 1] != '-'; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

// "wrong size 3, wrong magic 2": the reasons that passed datagrams over.
std::string DroppedWords(const ReceiveCounts& counts)
{
    std::string words;
    for (const DropReason reason : kDropReasons) {
        // Reasons with a count of zero are left out, so the result is empty when no datagram was
        // dropped.
        if (counts.Dropped(reason) != 0) {
            words += (words.empty() ? "" : ", ") + std::string(DropReasonWords(reason)) + " " +
                     std::to_string(counts.Dropped(reason));
        }
    }
    return words;
}

const std::string kNothingCameBack = "requests went out but nothing came back: ";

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

std::string FirewallWords(const platform::FirewallFinding& finding)
{
    // Other states have nothing to blame, and returning early keeps half-filled findings out of
    // the sentences that follow.
    if (finding.state != FirewallState::Blocked && finding.state != FirewallState::MayBlock) {
        return {};
    }
    const std::string action =
        finding.state == FirewallState::Blocked ? finding.action : MayWord(finding.action);
    const std::string what = " UDP " + kPortText;
    if (finding.tool == "Windows Firewall") {
        // With no rule to name, the profile's own default is what acts, so the sentence names the
        // profile and adds the note if there is one.
        if (finding.rule.empty()) {
            return "Windows Firewall's " + finding.table + " profile " + action + " inbound" +
                   what + " that no rule allows" +
                   (finding.note.empty() ? std::string() : " (" + finding.note + ")");
        }
        return "the Windows Firewall rule \"" + finding.rule + "\" " + action + what + " (" +
               finding.table + " profile)";
    }
    // An empty rule means that no single rule matched and the chain's policy decides.
    if (finding.rule.empty()) {
        return "the policy of chain " + finding.chain + " in " + finding.tool + " table " +
               finding.table + " " + action + what;
    }
    return "the " + finding.tool + " rule in table " + finding.table + " " + action + what +
           " (chain " + finding.chain + ": " + finding.rule + ")";
}

std::string HolderWords(const std::vector<platform::UdpPortHolder>& holders)
{
    std::vector<std::string> parts;
    for (const platform::UdpPortHolder& holder : holders) {
        std::string part;
        // A process id of 0 stands for an unknown process; the user is named next, and failing
        // that nobody is.
        if (holder.pid != 0) {
            part = "process " + std::to_string(holder.pid);
            if (!holder.program.empty()) {
                part += " (" + holder.program + ")";
            }
        } else if (!holder.user.empty()) {
            part = "a program of user " + holder.user + " that this user may not inspect";
        } else {
            part = "a program the system does not name";
        }
        // A program with several sockets on the port is named once, and the order of first
        // appearance is kept. Two unnamed holders also merge into one phrase.
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
        }
    }
    std::string words;
    for (const std::string& part : parts) {
        words += (words.empty() ? "" : ", ") + part;
    }
    // The sentences need a noun even when no holder was found, for example when the port is held
    // but the list is empty.
    return words.empty() ? "another program" : words;
}

std::string VerdictWords(const Verdict& verdict)
{
    const std::string& name = verdict.interfaceName;
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new kind that lacks words.
    switch (verdict.kind) {
    case VerdictKind::DevicesAnswered:
        return std::to_string(verdict.devices) +
               (verdict.devices == 1 ? " device answered" : " devices answered");
    case VerdictKind::PortHeld:
        return "port " + kPortText + " is held by " + HolderWords(verdict.holders);
    case VerdictKind::SearchFailed:
        return "the search could not start" +
               (verdict.failure.empty() ? std::string() : ": " + verdict.failure);
    case VerdictKind::Down:
        return name + " is down";
    case VerdictKind::NoLink:
        return name + " is up but has no link (no cable, no radio, or nothing attached to it)";
    case VerdictKind::BridgePort:
        return name + " is a port of " + verdict.master + ": it is searched through " +
               verdict.master;
    case VerdictKind::NoAddress:
        return name + " has no IPv4 address: there is nothing to search from";
    case VerdictKind::NotSearched:
        return name + " was not searched";
    case VerdictKind::RequestRefused:
        return "the system refused to send the search request on " + name + " (" +
               std::to_string(verdict.requestsRefused) + " times): no device was asked";
    case VerdictKind::OnlyJunk:
        return std::to_string(verdict.datagrams.received) + " datagrams came in on " + name +
               " but none was a device's reply (" + DroppedWords(verdict.datagrams) + ")";
    case VerdictKind::FirewallBlocks:
        return kNothingCameBack + FirewallWords(verdict.firewall);
    case VerdictKind::TunnelInterface:
        return name + " is a VPN tunnel: devices are rarely behind one";
    case VerdictKind::VirtualInterface:
        return name + " is a virtual interface" +
               (verdict.linkKind.empty() ? std::string() : " (" + verdict.linkKind + ")") +
               ": devices are rarely behind one";
    case VerdictKind::WiFiIsolation:
        return kNothingCameBack + std::string("many access points keep Wi-Fi clients from each ") +
               "other's broadcasts; try a wired interface";
    case VerdictKind::PortShared:
        return kNothingCameBack + "port " + kPortText + " is shared with " +
               HolderWords(verdict.holders) + ", which may take the devices' answers";
    case VerdictKind::FirewallMayBlock:
        return kNothingCameBack + FirewallWords(verdict.firewall);
    case VerdictKind::FirewallUnknown:
        return kNothingCameBack + "the host firewall's rules could not be read (" +
               verdict.firewall.note + "), so it may drop UDP " + kPortText;
    case VerdictKind::NoAnswer:
        return kNothingCameBack + "no device on this segment answered; devices behind a router "
                                  "do not hear a broadcast";
    case VerdictKind::ReceiveBufferSmall: {
        const platform::ReceiveBufferCheck& buffer = verdict.receiveBuffer;
        std::string words = "the receive buffer is " + WithThousands(buffer.granted) +
                            " bytes; a burst of " + WithThousands(kBurstDevices) +
                            " devices sends " + WithThousands(kBurstReplies) +
                            " replies, which take about " + WithThousands(kBurstBufferCharge) +
                            " bytes of it (about " + WithThousands(kReplyBufferCharge) +
                            " per reply), so replies of a large site may be lost";
        // The advice appears only when the system names a setting that limits the buffer. The
        // value it suggests is the size that was requested, not the burst charge quoted before it.
        if (!buffer.limitSetting.empty()) {
            words +=
                ": raise " + buffer.limitSetting +
                (buffer.limit ? " (now " + std::to_string(*buffer.limit) + ")" : std::string()) +
                ", e.g. sysctl -w " + buffer.limitSetting + "=" + std::to_string(buffer.requested);
        }
        return words;
    }
    case VerdictKind::ReceiveBufferUnknown:
        return "no socket could be opened to measure the receive buffer";
    }
    // Reached only by a value outside the enum's named kinds.
    return {};
}

} // namespace ostrell::diagnosis
