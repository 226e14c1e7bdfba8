#include "diagnosis/verdict_words.h"

#include "discovery/device_text.h"
#include "discovery/protocol.h"
#include "i18n/lang_args.h"
#include "i18n/lang_table.h"

#include <algorithm>
#include <vector>

namespace ostrell::diagnosis {
namespace {

using platform::FirewallState;

const std::string kPortText = std::to_string(kPort);

std::string WithThousands(long long value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0 && digits[at - 1] != '-'; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

// Who says a verdict. The doctor speaks the tables' English on a terminal,
// with system texts as written (its table and JSON guard them) and large
// counts grouped by thousands; where it says more than a window does (one
// device, the rule a firewall drops by, the limit set now) it has words of
// its own. A window speaks its current language and shows system texts as data.
class Voice
{
public:
    static Voice Doctor() { return Voice(true); }
    static Voice Window() { return Voice(false); }

    bool IsDoctor() const { return m_doctor; }

    std::string Say(std::u16string_view key, const std::vector<std::string>& values = {}) const
    {
        return m_doctor ? LangTextWith(kLanguageEnglish, key, values) : LangTextWith(key, values);
    }

    // A system's text (a name, a rule, a note).
    std::string Data(const std::string& text) const
    {
        return m_doctor ? text : IsolatedDeviceText(text);
    }

    std::string Count(long long value) const
    {
        return m_doctor ? WithThousands(value) : std::to_string(value);
    }

    std::string Joined(const std::vector<std::string>& parts) const
    {
        const std::string separator = Say(u"IDS_LIST_SEPARATOR");
        std::string words;
        for (const std::string& part : parts) {
            words += (words.empty() ? "" : separator) + part;
        }
        return words;
    }

private:
    explicit Voice(bool doctor) : m_doctor(doctor) {}

    bool m_doctor;
};

std::string HolderText(const std::vector<platform::UdpPortHolder>& holders, const Voice& voice)
{
    std::vector<std::string> parts;
    for (const platform::UdpPortHolder& holder : holders) {
        std::string part;
        if (holder.pid != 0) {
            const std::string pid = std::to_string(holder.pid);
            if (!holder.program.empty()) {
                part = voice.Say(u"IDS_DIAG_PROCESS", {pid, voice.Data(holder.program)});
            } else {
                part = voice.IsDoctor() ? "process " + pid : pid;
            }
        } else if (!holder.user.empty()) {
            part = voice.Say(u"IDS_DIAG_USER_PROGRAM", {voice.Data(holder.user)});
        } else {
            part = voice.Say(u"IDS_DIAG_UNNAMED_PROGRAM");
        }
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
        }
    }
    if (parts.empty()) {
        return voice.IsDoctor() ? "another program" : voice.Say(u"IDS_DIAG_UNNAMED_PROGRAM");
    }
    return voice.Joined(parts);
}

// The reasons that passed datagrams over, with their counts; the doctor
// names them as its search counters do.
std::string DroppedText(const ReceiveCounts& counts, const Voice& voice)
{
    static constexpr std::u16string_view kKeys[] = {
        u"IDS_DROP_OTHER_INTERFACE", u"IDS_DROP_WRONG_SIZE", u"IDS_DROP_WRONG_MAGIC",
        u"IDS_DROP_WRONG_COMMAND",   u"IDS_DROP_REPEAT",     u"IDS_DROP_OVER_BOUND"};
    std::vector<std::string> parts;
    for (const DropReason reason : kDropReasons) {
        if (counts.Dropped(reason) == 0) {
            continue;
        }
        const std::string count = std::to_string(counts.Dropped(reason));
        parts.push_back(voice.IsDoctor()
                            ? std::string(DropReasonWords(reason)) + " " + count
                            : voice.Say(kKeys[static_cast<std::size_t>(reason)], {count}));
    }
    return voice.Joined(parts);
}

// "drops" -> "may drop".
std::string MayWord(const std::string& action)
{
    const std::string verb = action.ends_with('s') ? action.substr(0, action.size() - 1) : action;
    return "may " + (verb.empty() ? std::string("drop") : verb);
}

// Where the firewall decides: its table, chain and rule as the tool names them.
std::string FirewallPlace(const platform::FirewallFinding& finding, const Voice& voice)
{
    std::string place;
    for (const std::string* part : {&finding.table, &finding.chain, &finding.rule}) {
        if (!part->empty()) {
            place += (place.empty() ? "" : " / ") + voice.Data(*part);
        }
    }
    return place;
}

std::string FirewallText(const platform::FirewallFinding& finding, const Voice& voice)
{
    if (voice.IsDoctor()) {
        return FirewallWords(finding);
    }
    const bool surely = finding.state == FirewallState::Blocked;
    return voice.Say(surely ? u"IDS_VERDICT_FIREWALL_DROPS" : u"IDS_VERDICT_FIREWALL_MAY_DROP",
                     {voice.Data(finding.tool), kPortText, FirewallPlace(finding, voice)});
}

// How to give the receive buffer room; "" where the system has no setting.
std::string RaiseText(const platform::ReceiveBufferCheck& buffer, const Voice& voice)
{
    if (buffer.limitSetting.empty()) {
        return {};
    }
    const std::string requested = std::to_string(buffer.requested);
    if (voice.IsDoctor()) {
        return ": raise " + buffer.limitSetting +
               (buffer.limit ? " (now " + std::to_string(*buffer.limit) + ")" : std::string()) +
               ", e.g. sysctl -w " + buffer.limitSetting + "=" + requested;
    }
    return voice.Say(u"IDS_VERDICT_BUFFER_RAISE", {voice.Data(buffer.limitSetting), requested});
}

std::string NothingBack(const std::string& why, const Voice& voice)
{
    return voice.Say(u"IDS_VERDICT_NOTHING_BACK", {why});
}

std::string VerdictText(const Verdict& verdict, const Voice& voice)
{
    const std::string name = voice.Data(verdict.interfaceName);
    switch (verdict.kind) {
    case VerdictKind::DevicesAnswered:
        if (voice.IsDoctor() && verdict.devices == 1) {
            return "1 device answered";
        }
        return voice.Say(u"IDS_VERDICT_DEVICES", {std::to_string(verdict.devices)});
    case VerdictKind::PortHeld:
        return voice.Say(u"IDS_VERDICT_PORT_HELD", {kPortText, HolderText(verdict.holders, voice)});
    case VerdictKind::SearchFailed:
        if (voice.IsDoctor() && verdict.failure.empty()) {
            return "the search could not start";
        }
        return voice.Say(u"IDS_VERDICT_SEARCH_FAILED", {voice.Data(verdict.failure)});
    case VerdictKind::Down:
        return voice.Say(u"IDS_VERDICT_DOWN", {name});
    case VerdictKind::NoLink:
        return voice.Say(u"IDS_VERDICT_NO_LINK", {name});
    case VerdictKind::BridgePort:
        return voice.Say(u"IDS_VERDICT_BRIDGE_PORT", {name, voice.Data(verdict.master)});
    case VerdictKind::NoAddress:
        return voice.Say(u"IDS_VERDICT_NO_ADDRESS", {name});
    case VerdictKind::NotSearched:
        return voice.Say(u"IDS_VERDICT_NOT_SEARCHED", {name});
    case VerdictKind::RequestRefused:
        return voice.Say(u"IDS_VERDICT_REQUEST_REFUSED",
                         {name, std::to_string(verdict.requestsRefused)});
    case VerdictKind::OnlyJunk:
        return voice.Say(u"IDS_VERDICT_ONLY_JUNK", {std::to_string(verdict.datagrams.received),
                                                    name, DroppedText(verdict.datagrams, voice)});
    case VerdictKind::FirewallBlocks:
    case VerdictKind::FirewallMayBlock:
        return NothingBack(FirewallText(verdict.firewall, voice), voice);
    case VerdictKind::TunnelInterface:
        return voice.Say(u"IDS_VERDICT_TUNNEL", {name});
    case VerdictKind::VirtualInterface:
        if (verdict.linkKind.empty() && voice.IsDoctor()) {
            return name + " is a virtual interface: devices are rarely behind one";
        }
        return voice.Say(u"IDS_VERDICT_VIRTUAL",
                         {name, verdict.linkKind.empty() ? "-" : voice.Data(verdict.linkKind)});
    case VerdictKind::WiFiIsolation:
        return NothingBack(voice.Say(u"IDS_VERDICT_WIFI"), voice);
    case VerdictKind::PortShared:
        return NothingBack(
            voice.Say(u"IDS_VERDICT_PORT_SHARED", {kPortText, HolderText(verdict.holders, voice)}),
            voice);
    case VerdictKind::FirewallUnknown:
        return NothingBack(voice.Say(u"IDS_VERDICT_FIREWALL_UNKNOWN",
                                     {voice.Data(verdict.firewall.note), kPortText}),
                           voice);
    case VerdictKind::NoAnswer:
        return NothingBack(voice.Say(u"IDS_VERDICT_NO_ANSWER"), voice);
    case VerdictKind::ReceiveBufferSmall: {
        const platform::ReceiveBufferCheck& buffer = verdict.receiveBuffer;
        return voice.Say(u"IDS_VERDICT_BUFFER_CHARGED",
                         {voice.Count(buffer.granted), voice.Count(kBurstDevices),
                          voice.Count(kBurstReplies), voice.Count(kBurstBufferCharge),
                          voice.Count(kReplyBufferCharge)}) +
               RaiseText(buffer, voice);
    }
    case VerdictKind::ReceiveBufferUnknown:
        return voice.Say(u"IDS_VERDICT_BUFFER_UNKNOWN");
    }
    return {};
}

// The window's report.

std::string StateUiWords(const platform::HostInterface& host, const Voice& window)
{
    if (!host.up) {
        return window.Say(u"IDS_DIAG_STATE_DOWN");
    }
    return window.Say(host.running ? u"IDS_DIAG_STATE_UP" : u"IDS_DIAG_STATE_NO_LINK");
}

std::string FirewallStateUiWords(FirewallState state, const Voice& window)
{
    switch (state) {
    case FirewallState::Open:
        return window.Say(u"IDS_DIAG_FW_OPEN");
    case FirewallState::Blocked:
        return window.Say(u"IDS_DIAG_FW_BLOCKED");
    case FirewallState::MayBlock:
        return window.Say(u"IDS_DIAG_FW_MAY_BLOCK");
    case FirewallState::Unknown:
        break;
    }
    return window.Say(u"IDS_DIAG_FW_UNKNOWN");
}

std::string KindUiWords(const platform::HostInterface& host, const Voice& window)
{
    std::string words(platform::InterfaceKindWord(host.kind));
    if (!host.kindDetail.empty()) {
        words += " (" + window.Data(host.kindDetail) + ")";
    }
    return words;
}

std::string AddressUiWords(const platform::HostInterface& host, const Voice& window)
{
    std::vector<std::string> parts;
    for (const platform::HostInterface::Address& address : host.addresses) {
        parts.push_back(address.address + "/" + std::to_string(address.prefixLength));
    }
    return parts.empty() ? "-" : window.Joined(parts);
}

std::string HostLines(const HostFindings& findings, const Voice& window)
{
    std::string text = window.Say(u"IDS_DIAG_HOST") + "\n";
    text += "  " +
            (findings.portBind.bound
                 ? window.Say(u"IDS_DIAG_PORT_FREE", {kPortText})
                 : window.Say(u"IDS_DIAG_PORT_TAKEN",
                              {kPortText, window.Data(findings.portBind.errorText)})) +
            "\n";
    text += "  " +
            window.Say(u"IDS_DIAG_HOLDERS",
                       {findings.portHolders.empty() ? window.Say(u"IDS_DIAG_NONE")
                                                     : HolderText(findings.portHolders, window)}) +
            "\n";
    const platform::ReceiveBufferCheck& buffer = findings.receiveBuffer;
    text += "  " +
            (buffer.granted <= 0
                 ? window.Say(u"IDS_DIAG_BUFFER_UNKNOWN")
                 : window.Say(u"IDS_DIAG_BUFFER_CHARGED",
                              {std::to_string(buffer.granted), std::to_string(buffer.requested),
                               std::to_string(kBurstDevices), std::to_string(kBurstReplies),
                               std::to_string(kBurstBufferCharge)})) +
            "\n";
    if (!findings.interfaces.empty()) {
        const platform::FirewallFinding& firewall = findings.interfaces.front().firewall;
        text += "  " +
                (firewall.state == FirewallState::Unknown
                     ? window.Say(u"IDS_DIAG_FIREWALL_UNREAD", {window.Data(firewall.note)})
                     : window.Say(u"IDS_DIAG_FIREWALL_READ", {window.Data(firewall.tool)})) +
                "\n";
    }
    return text;
}

} // namespace

std::string VerdictWords(const Verdict& verdict)
{
    return VerdictText(verdict, Voice::Doctor());
}

std::string HolderWords(const std::vector<platform::UdpPortHolder>& holders)
{
    return HolderText(holders, Voice::Doctor());
}

std::string FirewallWords(const platform::FirewallFinding& finding)
{
    if (finding.state != FirewallState::Blocked && finding.state != FirewallState::MayBlock) {
        return {};
    }
    const std::string action =
        finding.state == FirewallState::Blocked ? finding.action : MayWord(finding.action);
    const std::string what = " UDP " + kPortText;
    if (finding.tool == "Windows Firewall") {
        if (finding.rule.empty()) {
            return "Windows Firewall's " + finding.table + " profile " + action + " inbound" +
                   what + " that no rule allows" +
                   (finding.note.empty() ? std::string() : " (" + finding.note + ")");
        }
        return "the Windows Firewall rule \"" + finding.rule + "\" " + action + what + " (" +
               finding.table + " profile)";
    }
    if (finding.rule.empty()) {
        return "the policy of chain " + finding.chain + " in " + finding.tool + " table " +
               finding.table + " " + action + what;
    }
    return "the " + finding.tool + " rule in table " + finding.table + " " + action + what +
           " (chain " + finding.chain + ": " + finding.rule + ")";
}

std::string VerdictUiWords(const Verdict& verdict)
{
    return VerdictText(verdict, Voice::Window());
}

std::string DiagnosisUiText(const DoctorReport& report)
{
    const Voice window = Voice::Window();
    const HostFindings& findings = report.findings;
    std::string text = HostLines(findings, window);
    for (const Verdict& verdict : report.hostVerdicts) {
        text += "  " + window.Say(u"IDS_DIAG_HOST_VERDICT", {VerdictUiWords(verdict)}) + "\n";
    }
    for (std::size_t i = 0; i < findings.interfaces.size(); ++i) {
        const InterfaceFindings& found = findings.interfaces[i];
        text += "\n" +
                window.Say(u"IDS_DIAG_INTERFACE",
                           {window.Data(found.host.name), StateUiWords(found.host, window),
                            KindUiWords(found.host, window), AddressUiWords(found.host, window),
                            FirewallStateUiWords(found.firewall.state, window)}) +
                "\n";
        if (report.search.started && i < report.search.interfaces.size() &&
            report.search.interfaces[i].searched) {
            const InterfaceSearch& searched = report.search.interfaces[i];
            text +=
                "  " +
                window.Say(u"IDS_DIAG_SEARCH_COUNTS", {std::to_string(searched.requestsSent),
                                                       std::to_string(searched.requestsRefused),
                                                       std::to_string(searched.datagrams.received),
                                                       std::to_string(searched.datagrams.kept)}) +
                "\n";
        }
        if (i < report.interfaceVerdicts.size()) {
            text += "  " +
                    window.Say(u"IDS_DIAG_VERDICT", {VerdictUiWords(report.interfaceVerdicts[i])}) +
                    "\n";
        }
    }
    return text + "\n" + window.Say(u"IDS_DIAG_ROUTER_HINT") + "\n";
}

} // namespace ostrell::diagnosis
