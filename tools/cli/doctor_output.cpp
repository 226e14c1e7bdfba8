/*
 * Turns a finished DoctorReport into text: FormatDoctorTable for people, FormatDoctorJson for
 * scripts. Both walk the findings' interfaces and use the same index to find an interface's part
 * of the search, so the two lists must keep one order; an index past the search's list is
 * tolerated. The small helpers above them word single cells or JSON fragments, and the two
 * formatters put these together. Nothing is printed here: the caller gets a string.
 */
#include "cli/doctor_output.h"

#include "cli/search_stats.h"
#include "device_export/output_formats.h"
#include "device_export/terminal_safe.h"
#include "discovery/protocol.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace ostrell::cli {
namespace {

using diagnosis::DoctorReport;
using diagnosis::InterfaceFindings;
using diagnosis::Verdict;

// System texts (interface names, rules, programs) are shown, never obeyed.
std::string Shown(std::string_view text)
{
    return TableFieldText(text);
}

std::string StateWords(const platform::HostInterface& host)
{
    // Down is tested first, so an interface that is not up shows "down" whatever its `running`
    // flag says.
    if (!host.up) {
        return "down";
    }
    return host.running ? "up, running" : "up, no link";
}

std::string KindWords(const platform::HostInterface& host)
{
    std::string words(platform::InterfaceKindWord(host.kind));
    // Without a detail the kind word stands alone, so no empty brackets appear.
    if (!host.kindDetail.empty()) {
        words += " (" + host.kindDetail + ")";
    }
    return words;
}

std::string AddressWords(const platform::HostInterface& host)
{
    std::string words;
    for (const platform::HostInterface::Address& address : host.addresses) {
        // Addresses A and B with prefix lengths 24 and 16 become "A/24, B/16"; the separator is
        // added only once there is text before it.
        words += (words.empty() ? "" : ", ") + address.address + "/" +
                 std::to_string(address.prefixLength);
    }
    return words.empty() ? "-" : words;
}

std::string PortWords(const diagnosis::HostFindings& findings)
{
    if (findings.portBind.bound) {
        return "can be bound";
    }
    // The error text comes from the system, so FormatDoctorTable passes the result through Shown.
    return "cannot be bound: " + findings.portBind.errorText;
}

std::string HolderLine(const diagnosis::HostFindings& findings)
{
    if (findings.portHolders.empty()) {
        return "none";
    }
    return diagnosis::HolderWords(findings.portHolders);
}

std::string BufferWords(const platform::ReceiveBufferCheck& buffer)
{
    // Zero or a negative size counts as not measured; a comparison with the burst would then
    // mislead.
    if (buffer.granted <= 0) {
        return "unknown";
    }
    std::string words = std::to_string(buffer.granted) + " bytes granted of " +
                        std::to_string(buffer.requested) + " asked; a burst of " +
                        std::to_string(diagnosis::kBurstDevices) + " devices (" +
                        std::to_string(diagnosis::kBurstReplies) + " replies) takes about " +
                        std::to_string(diagnosis::kBurstBufferCharge);
    // The limit is added only when both its name and its value are known. The test of `limit` also
    // guards the dereference below.
    if (!buffer.limitSetting.empty() && buffer.limit) {
        words += " (" + buffer.limitSetting + " = " + std::to_string(*buffer.limit) + ")";
    }
    return words;
}

// The tool(s) the firewall was read with, or why it could not be.
std::string FirewallSourceWords(const diagnosis::HostFindings& findings)
{
    // Returns on the first pass: the first interface's finding speaks for the whole line, and "-"
    // is left for a host with no interfaces listed.
    for (const InterfaceFindings& found : findings.interfaces) {
        const platform::FirewallFinding& firewall = found.firewall;
        if (firewall.state == platform::FirewallState::Unknown) {
            return "unknown: " + firewall.note;
        }
        return "read from " + firewall.tool;
    }
    return "-";
}

std::string DevicesCell(const diagnosis::SearchRun& search, std::size_t index)
{
    // "-" means that this interface was not searched, while "0" means that it was searched and no
    // device answered. The index test comes before the element is read, since the search's list
    // may be shorter than the findings'.
    if (!search.started || index >= search.interfaces.size() ||
        !search.interfaces[index].searched) {
        return "-";
    }
    return std::to_string(search.interfaces[index].devices);
}

// Lines up the columns in two passes: the first finds the widest cell of each column, the second
// pads the cells to it. Widths are measured with DisplayWidth and not in bytes, because a UTF-8
// character can take several bytes.
std::string AlignedRows(const std::vector<std::array<std::string, 6>>& rows)
{
    std::array<std::size_t, 6> widths{};
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
        }
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) {
                // With "up, running" (11) as the widest cell, "STATE" (5) gets 11 - 5 + 2 = 8
                // spaces. The difference cannot go below zero, as the width is the maximum over
                // these same rows. The last column gets no padding, so lines do not end in spaces.
                line.append(widths[c] - DisplayWidth(row[c]) + 2, ' ');
            }
        }
        text += line + "\n";
    }
    return text;
}

std::string JsonNumberOrNull(const std::optional<long long>& value)
{
    // An absent value becomes null, so that a script can tell it from a real 0.
    return value ? std::to_string(*value) : "null";
}

std::string JsonBool(bool value)
{
    return value ? "true" : "false";
}

std::string VerdictJson(const Verdict& verdict)
{
    // The text is the same wording that the table prints; `kind` is there for scripts that should
    // not depend on it.
    return "{\"kind\": " + JsonString(diagnosis::VerdictKindWord(verdict.kind)) +
           ", \"text\": " + JsonString(diagnosis::VerdictWords(verdict)) + "}";
}

std::string FirewallJson(const platform::FirewallFinding& firewall)
{
    // All keys are written whatever the state, so a reader need not test for their presence.
    return "{\"state\": " + JsonString(platform::FirewallStateWord(firewall.state)) +
           ", \"tool\": " + JsonString(firewall.tool) +
           ", \"table\": " + JsonString(firewall.table) +
           ", \"chain\": " + JsonString(firewall.chain) +
           ", \"rule\": " + JsonString(firewall.rule) +
           ", \"action\": " + JsonString(firewall.action) +
           ", \"note\": " + JsonString(firewall.note) + "}";
}

} // namespace

// Builds the table from top to bottom: the host's lines, the interface rows, the counters and then
// the verdicts. Texts that may hold system or device input go through Shown before they reach the
// terminal.
std::string FormatDoctorTable(const DoctorReport& report)
{
    const diagnosis::HostFindings& findings = report.findings;
    std::ostringstream out;
    out << "Host\n";
    out << "  port " << kPort << "        " << Shown(PortWords(findings)) << "\n";
    out << "  other holders     " << Shown(HolderLine(findings)) << "\n";
    out << "  receive buffer    " << BufferWords(findings.receiveBuffer) << "\n";
    out << "  firewall          " << Shown(FirewallSourceWords(findings)) << "\n\n";

    // The header is a row like the others, so that AlignedRows takes its words into account for
    // the column widths.
    std::vector<std::array<std::string, 6>> rows = {
        {"INTERFACE", "STATE", "KIND", "IPV4", "FIREWALL", "DEVICES"}};
    for (std::size_t i = 0; i < findings.interfaces.size(); ++i) {
        const InterfaceFindings& found = findings.interfaces[i];
        // The order of these six cells has to follow the header row above.
        rows.push_back({Shown(found.host.name), StateWords(found.host),
                        Shown(KindWords(found.host)), AddressWords(found.host),
                        std::string(platform::FirewallStateWord(found.firewall.state)),
                        DevicesCell(report.search, i)});
    }
    out << AlignedRows(rows);
    // The header stays even without rows; this line tells the reader that the empty table is the
    // finding.
    if (findings.interfaces.empty()) {
        out << "(no network interface but loopback)\n";
    }

    // A search that did not start has no counters worth showing, so the whole section is left out.
    if (report.search.started) {
        out << "\nSearch counters\n";
        // The statistics arrive as one text of several lines; it is split again to indent each
        // line by two spaces.
        std::istringstream lines(FormatSearchStatsWords(report.search.counters));
        for (std::string line; std::getline(lines, line);) {
            out << "  " << line << "\n";
        }
    }

    out << "\nVerdicts\n";
    // Interface verdicts carry the name they belong to, so this loop needs no index into the
    // findings. FormatDoctorJson pairs them by position instead.
    for (const Verdict& verdict : report.interfaceVerdicts) {
        out << "  " << Shown(verdict.interfaceName) << ": "
            << Shown(diagnosis::VerdictWords(verdict)) << "\n";
    }
    for (const Verdict& verdict : report.hostVerdicts) {
        out << "  host: " << Shown(diagnosis::VerdictWords(verdict)) << "\n";
    }
    return out.str();
}

// Writes the JSON by hand, so each text has to go through JsonString for its quotes and escapes,
// and each list has to place its own commas. The elapsed time is passed in because the report does
// not carry it.
std::string FormatDoctorJson(const DoctorReport& report, std::chrono::milliseconds elapsed)
{
    const diagnosis::HostFindings& findings = report.findings;
    const platform::ReceiveBufferCheck& buffer = findings.receiveBuffer;
    std::ostringstream out;
    out << "{\n  \"port\": " << kPort << ",\n";
    // The error text is written even when the port could be bound, so the key is present in both
    // cases.
    out << "  \"port_bindable\": " << JsonBool(findings.portBind.bound)
        << ",\n  \"port_error\": " << JsonString(findings.portBind.errorText) << ",\n";
    out << "  \"port_holders\": [";
    for (std::size_t i = 0; i < findings.portHolders.size(); ++i) {
        const platform::UdpPortHolder& holder = findings.portHolders[i];
        // The comma goes before each element except the first, which leaves none after the last
        // one.
        out << (i == 0 ? "" : ", ") << "{\"address\": " << JsonString(holder.localAddress)
            << ", \"pid\": " << holder.pid << ", \"program\": " << JsonString(holder.program)
            << ", \"user\": " << JsonString(holder.user) << "}";
    }
    out << "],\n";
    out << "  \"receive_buffer\": {\"requested\": " << buffer.requested
        << ", \"granted\": " << buffer.granted
        << ", \"holds_burst\": " << JsonBool(diagnosis::ReceiveBufferHoldsBurst(buffer))
        << ", \"limit_setting\": " << JsonString(buffer.limitSetting)
        << ", \"limit\": " << JsonNumberOrNull(buffer.limit) << "},\n";
    // Unlike the table, this writes the counters even when the search did not start; a script has
    // to look at `started` before it uses them.
    out << "  \"search\": {\"started\": " << JsonBool(report.search.started)
        << ", \"failure\": " << JsonString(report.search.failure)
        << ", \"counters\": " << FormatSearchStatsJson(report.search.counters) << "},\n";
    out << "  \"interfaces\": [";
    for (std::size_t i = 0; i < findings.interfaces.size(); ++i) {
        const platform::HostInterface& host = findings.interfaces[i].host;
        // The search's list may be shorter than the findings'. A default InterfaceSearch then
        // stands in, so the read stays within the list.
        const diagnosis::InterfaceSearch searched = i < report.search.interfaces.size()
                                                        ? report.search.interfaces[i]
                                                        : diagnosis::InterfaceSearch{};
        out << (i == 0 ? "\n" : ",\n") << "    {\"name\": " << JsonString(host.name)
            << ", \"up\": " << JsonBool(host.up) << ", \"running\": " << JsonBool(host.running)
            << ", \"kind\": " << JsonString(platform::InterfaceKindWord(host.kind))
            << ", \"kind_detail\": " << JsonString(host.kindDetail)
            << ", \"master\": " << JsonString(host.master) << ", \"addresses\": [";
        for (std::size_t a = 0; a < host.addresses.size(); ++a) {
            out << (a == 0 ? "" : ", ") << "{\"address\": " << JsonString(host.addresses[a].address)
                << ", \"prefix\": " << host.addresses[a].prefixLength << "}";
        }
        // An interface counts as searched only if the search as a whole started too. The report
        // must hold a verdict for each interface, in the findings' order: at() throws
        // std::out_of_range when one is missing.
        out << "], \"firewall\": " << FirewallJson(findings.interfaces[i].firewall)
            << ", \"searched\": " << JsonBool(report.search.started && searched.searched)
            << ", \"devices\": " << searched.devices
            << ", \"verdict\": " << VerdictJson(report.interfaceVerdicts.at(i)) << "}";
    }
    // An empty list closes at once as "[]"; otherwise the bracket goes on a line of its own below
    // the last interface.
    out << (findings.interfaces.empty() ? "],\n" : "\n  ],\n");
    out << "  \"host_verdicts\": [";
    for (std::size_t i = 0; i < report.hostVerdicts.size(); ++i) {
        out << (i == 0 ? "" : ", ") << VerdictJson(report.hostVerdicts[i]);
    }
    out << "],\n";
    // This is the report's own total, not a sum made here from the interfaces' numbers.
    out << "  \"devices\": " << report.DevicesFound() << ",\n";
    out << "  \"elapsed_ms\": " << elapsed.count() << "\n}\n";
    return out.str();
}

} // namespace ostrell::cli
