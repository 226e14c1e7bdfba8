/*
 * Puts a diagnosis into words of the current language. DiagnosisUiText builds the whole report:
 * HostLines for the host, then the host's verdicts, then a block per interface. VerdictUiWords
 * words a single verdict and serves both the host and the interface part. The small helpers each
 * word one kind of finding, and text that comes from the system passes through Data before it is
 * put into a sentence. Nothing is kept between calls, so a report can be worded again after a
 * language change.
 */
#include "diagnose_dialog/diagnose_words.h"

#include "discovery/device_text.h"
#include "discovery/protocol.h"
#include "i18n/lang_args.h"

#include <algorithm>
#include <vector>

namespace ostrell {
namespace {

using diagnosis::Verdict;
using diagnosis::VerdictKind;
using platform::FirewallState;

const std::string kPortText = std::to_string(kPort);

// A system's text (a name, a rule, a note) as data.
std::string Data(const std::string& text)
{
    return IsolatedDeviceText(text);
}

// The separator comes from the language table, as lists are not divided alike in all languages. An
// empty list gives an empty text, so callers that need a word for "none" test for it themselves.
std::string Joined(const std::vector<std::string>& parts)
{
    const std::string separator = LangTextWith(u"IDS_LIST_SEPARATOR", {});
    std::string words;
    for (const std::string& part : parts) {
        words += (words.empty() ? "" : separator) + part;
    }
    return words;
}

// Names each holder by the best that is known: process number with program, process number alone,
// the user, or the wording for an unnamed program. A pid of 0 counts as not known.
std::string HolderUiWords(const std::vector<platform::UdpPortHolder>& holders)
{
    std::vector<std::string> parts;
    for (const platform::UdpPortHolder& holder : holders) {
        std::string part;
        if (holder.pid != 0) {
            part = holder.program.empty()
                       ? std::to_string(holder.pid)
                       : LangTextWith(u"IDS_DIAG_PROCESS",
                                      {std::to_string(holder.pid), Data(holder.program)});
        } else if (!holder.user.empty()) {
            part = LangTextWith(u"IDS_DIAG_USER_PROGRAM", {Data(holder.user)});
        } else {
            part = LangTextWith(u"IDS_DIAG_UNNAMED_PROGRAM", {});
        }
        // Compares the finished words, not the holders: two entries with pid 812 and no program
        // name both become "812" and are listed once, at the place of the first.
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
        }
    }
    // With no holders the sentence around this still needs a subject, so the unnamed program
    // stands in. HostLines tests for an empty list first and says "none" instead.
    return parts.empty() ? LangTextWith(u"IDS_DIAG_UNNAMED_PROGRAM", {}) : Joined(parts);
}

// Where the firewall decides: its table, chain and rule as the tool names them.
std::string FirewallPlace(const platform::FirewallFinding& finding)
{
    std::vector<std::string> parts;
    // Empty pieces are left out along with their divider: table "filter", no chain and rule "drop"
    // give "filter / drop".
    for (const std::string* part : {&finding.table, &finding.chain, &finding.rule}) {
        if (!part->empty()) {
            parts.push_back(Data(*part));
        }
    }
    std::string place;
    for (const std::string& part : parts) {
        place += (place.empty() ? "" : " / ") + part;
    }
    return place;
}

// The certainty of the sentence follows the finding's state: Blocked says that it drops, any other
// state that it may.
std::string FirewallUiWords(const platform::FirewallFinding& finding)
{
    const bool surely = finding.state == FirewallState::Blocked;
    return LangTextWith(surely ? u"IDS_VERDICT_FIREWALL_DROPS" : u"IDS_VERDICT_FIREWALL_MAY_DROP",
                        {Data(finding.tool), kPortText, FirewallPlace(finding)});
}

std::string DroppedUiWords(const ReceiveCounts& counts)
{
    // Indexed by the numeric value of DropReason, so the keys must stay in the order of the
    // enumerators, and a new reason needs its key at the matching place.
    static constexpr std::u16string_view kKeys[] = {
        u"IDS_DROP_OTHER_INTERFACE", u"IDS_DROP_WRONG_SIZE", u"IDS_DROP_WRONG_MAGIC",
        u"IDS_DROP_WRONG_COMMAND",   u"IDS_DROP_REPEAT",     u"IDS_DROP_OVER_BOUND"};
    std::vector<std::string> parts;
    for (const DropReason reason : kDropReasons) {
        if (counts.Dropped(reason) != 0) {
            parts.push_back(LangTextWith(kKeys[static_cast<std::size_t>(reason)],
                                         {std::to_string(counts.Dropped(reason))}));
        }
    }
    return Joined(parts);
}

// Sets a reason into the shared sentence for an interface that got nothing back. The reason is
// already worded in the current language when it comes in.
std::string NothingBack(const std::string& why)
{
    return LangTextWith(u"IDS_VERDICT_NOTHING_BACK", {why});
}

std::string StateUiWords(const platform::HostInterface& host)
{
    // Up is tested before running, so an interface that is down is never described as merely
    // lacking a link.
    if (!host.up) {
        return LangTextWith(u"IDS_DIAG_STATE_DOWN", {});
    }
    return LangTextWith(host.running ? u"IDS_DIAG_STATE_UP" : u"IDS_DIAG_STATE_NO_LINK", {});
}

std::string FirewallStateUiWords(FirewallState state)
{
    switch (state) {
    case FirewallState::Open:
        return LangTextWith(u"IDS_DIAG_FW_OPEN", {});
    case FirewallState::Blocked:
        return LangTextWith(u"IDS_DIAG_FW_BLOCKED", {});
    case FirewallState::MayBlock:
        return LangTextWith(u"IDS_DIAG_FW_MAY_BLOCK", {});
    case FirewallState::Unknown:
        break;
    }
    return LangTextWith(u"IDS_DIAG_FW_UNKNOWN", {});
}

// The kind word is taken as the platform gives it, not from the language table. The detail is
// system text, so it goes through Data and stands in brackets after the word.
std::string KindUiWords(const platform::HostInterface& host)
{
    std::string words(platform::InterfaceKindWord(host.kind));
    if (!host.kindDetail.empty()) {
        words += " (" + Data(host.kindDetail) + ")";
    }
    return words;
}

std::string AddressUiWords(const platform::HostInterface& host)
{
    std::vector<std::string> parts;
    for (const platform::HostInterface::Address& address : host.addresses) {
        parts.push_back(address.address + "/" + std::to_string(address.prefixLength));
    }
    return parts.empty() ? "-" : Joined(parts);
}

// Each line is indented by two spaces and ends with a newline, so DiagnosisUiText can append the
// host verdicts directly below in the same layout.
std::string HostLines(const diagnosis::HostFindings& findings)
{
    std::string text = LangTextWith(u"IDS_DIAG_HOST", {}) + "\n";
    text +=
        "  " +
        (findings.portBind.bound ? LangTextWith(u"IDS_DIAG_PORT_FREE", {kPortText})
                                 : LangTextWith(u"IDS_DIAG_PORT_TAKEN",
                                                {kPortText, Data(findings.portBind.errorText)})) +
        "\n";
    text += "  " +
            LangTextWith(u"IDS_DIAG_HOLDERS",
                         {findings.portHolders.empty() ? LangTextWith(u"IDS_DIAG_NONE", {})
                                                       : HolderUiWords(findings.portHolders)}) +
            "\n";
    const platform::ReceiveBufferCheck& buffer = findings.receiveBuffer;
    // A granted size of 0 or less counts as not known. Otherwise the line sets the granted and
    // requested sizes beside the burst figures they are measured against.
    text += "  " +
            (buffer.granted <= 0
                 ? LangTextWith(u"IDS_DIAG_BUFFER_UNKNOWN", {})
                 : LangTextWith(u"IDS_DIAG_BUFFER_CHARGED",
                                {std::to_string(buffer.granted), std::to_string(buffer.requested),
                                 std::to_string(diagnosis::kBurstDevices),
                                 std::to_string(diagnosis::kBurstReplies),
                                 std::to_string(diagnosis::kBurstBufferCharge)})) +
            "\n";
    // This line tells which firewall tool was read, or the note on why its state is unknown, using
    // the first interface's finding. The state of each interface follows in its own line. Without
    // interfaces there is no finding to quote, so the line is left out.
    if (!findings.interfaces.empty()) {
        const platform::FirewallFinding& firewall = findings.interfaces.front().firewall;
        text += "  " +
                (firewall.state == FirewallState::Unknown
                     ? LangTextWith(u"IDS_DIAG_FIREWALL_UNREAD", {Data(firewall.note)})
                     : LangTextWith(u"IDS_DIAG_FIREWALL_READ", {Data(firewall.tool)})) +
                "\n";
    }
    return text;
}

} // namespace

// The argument order of each call has to fit the numbered placeholders of its language text.
// Verdicts that explain silence go through NothingBack, while the others are whole sentences of
// their own.
std::string VerdictUiWords(const Verdict& verdict)
{
    const std::string name = Data(verdict.interfaceName);
    switch (verdict.kind) {
    case VerdictKind::DevicesAnswered:
        return LangTextWith(u"IDS_VERDICT_DEVICES", {std::to_string(verdict.devices)});
    case VerdictKind::PortHeld:
        return LangTextWith(u"IDS_VERDICT_PORT_HELD", {kPortText, HolderUiWords(verdict.holders)});
    case VerdictKind::SearchFailed:
        return LangTextWith(u"IDS_VERDICT_SEARCH_FAILED", {Data(verdict.failure)});
    case VerdictKind::Down:
        return LangTextWith(u"IDS_VERDICT_DOWN", {name});
    case VerdictKind::NoLink:
        return LangTextWith(u"IDS_VERDICT_NO_LINK", {name});
    case VerdictKind::BridgePort:
        return LangTextWith(u"IDS_VERDICT_BRIDGE_PORT", {name, Data(verdict.master)});
    case VerdictKind::NoAddress:
        return LangTextWith(u"IDS_VERDICT_NO_ADDRESS", {name});
    case VerdictKind::NotSearched:
        return LangTextWith(u"IDS_VERDICT_NOT_SEARCHED", {name});
    case VerdictKind::RequestRefused:
        return LangTextWith(u"IDS_VERDICT_REQUEST_REFUSED",
                            {name, std::to_string(verdict.requestsRefused)});
    case VerdictKind::OnlyJunk:
        return LangTextWith(u"IDS_VERDICT_ONLY_JUNK", {std::to_string(verdict.datagrams.received),
                                                       name, DroppedUiWords(verdict.datagrams)});
    // Both kinds share one call because FirewallUiWords picks the wording from the finding's
    // state, not from the verdict kind.
    case VerdictKind::FirewallBlocks:
    case VerdictKind::FirewallMayBlock:
        return NothingBack(FirewallUiWords(verdict.firewall));
    case VerdictKind::TunnelInterface:
        return LangTextWith(u"IDS_VERDICT_TUNNEL", {name});
    case VerdictKind::VirtualInterface:
        return LangTextWith(u"IDS_VERDICT_VIRTUAL",
                            {name, verdict.linkKind.empty() ? "-" : Data(verdict.linkKind)});
    case VerdictKind::WiFiIsolation:
        return NothingBack(LangTextWith(u"IDS_VERDICT_WIFI", {}));
    case VerdictKind::PortShared:
        return NothingBack(
            LangTextWith(u"IDS_VERDICT_PORT_SHARED", {kPortText, HolderUiWords(verdict.holders)}));
    case VerdictKind::FirewallUnknown:
        return NothingBack(LangTextWith(u"IDS_VERDICT_FIREWALL_UNKNOWN",
                                        {Data(verdict.firewall.note), kPortText}));
    case VerdictKind::NoAnswer:
        return NothingBack(LangTextWith(u"IDS_VERDICT_NO_ANSWER", {}));
    case VerdictKind::ReceiveBufferSmall: {
        const platform::ReceiveBufferCheck& buffer = verdict.receiveBuffer;
        std::string words =
            LangTextWith(u"IDS_VERDICT_BUFFER_CHARGED",
                         {std::to_string(buffer.granted), std::to_string(diagnosis::kBurstDevices),
                          std::to_string(diagnosis::kBurstReplies),
                          std::to_string(diagnosis::kBurstBufferCharge),
                          std::to_string(diagnosis::kReplyBufferCharge)});
        // The advice on raising the limit is added only when the name of the setting is known.
        // Nothing is put between the two texts, so any space between them has to come from the
        // language table.
        if (!buffer.limitSetting.empty()) {
            words += LangTextWith(u"IDS_VERDICT_BUFFER_RAISE",
                                  {Data(buffer.limitSetting), std::to_string(buffer.requested)});
        }
        return words;
    }
    case VerdictKind::ReceiveBufferUnknown:
        return LangTextWith(u"IDS_VERDICT_BUFFER_UNKNOWN", {});
    }
    // Reached only by a value that no case names. The switch has no default, so a compiler that
    // checks enum switches can report a new kind.
    return {};
}

std::string DiagnosisUiText(const diagnosis::DoctorReport& report)
{
    const diagnosis::HostFindings& findings = report.findings;
    std::string text = HostLines(findings);
    for (const Verdict& verdict : report.hostVerdicts) {
        text += "  " + LangTextWith(u"IDS_DIAG_HOST_VERDICT", {VerdictUiWords(verdict)}) + "\n";
    }
    // Findings, searches and interface verdicts are parallel lists tied by index. The findings
    // lead, and the other two are checked for length before use, so a shorter list leaves out
    // lines and is not read past its end.
    for (std::size_t i = 0; i < findings.interfaces.size(); ++i) {
        const diagnosis::InterfaceFindings& found = findings.interfaces[i];
        text +=
            "\n" +
            LangTextWith(u"IDS_DIAG_INTERFACE",
                         {Data(found.host.name), StateUiWords(found.host), KindUiWords(found.host),
                          AddressUiWords(found.host), FirewallStateUiWords(found.firewall.state)}) +
            "\n";
        // The counters are shown only for an interface that was really searched. Otherwise a row
        // of zeros would read like a search that got no answer. The verdict below is written
        // either way.
        if (report.search.started && i < report.search.interfaces.size() &&
            report.search.interfaces[i].searched) {
            const diagnosis::InterfaceSearch& searched = report.search.interfaces[i];
            text += "  " +
                    LangTextWith(u"IDS_DIAG_SEARCH_COUNTS",
                                 {std::to_string(searched.requestsSent),
                                  std::to_string(searched.requestsRefused),
                                  std::to_string(searched.datagrams.received),
                                  std::to_string(searched.datagrams.kept)}) +
                    "\n";
        }
        if (i < report.interfaceVerdicts.size()) {
            text +=
                "  " +
                LangTextWith(u"IDS_DIAG_VERDICT", {VerdictUiWords(report.interfaceVerdicts[i])}) +
                "\n";
        }
    }
    return text + "\n" + LangTextWith(u"IDS_DIAG_ROUTER_HINT", {}) + "\n";
}

} // namespace ostrell
