/*
 * Assembles the diagnosis from findings and a search, and answers questions about the result.
 * MakeDoctorReport draws one verdict per interface and then those of the host, and the counting
 * methods read the interface verdicts alone.
 */
#include "diagnosis/doctor_report.h"

namespace ostrell::diagnosis {

bool DoctorReport::AnyDevices() const
{
    return DevicesFound() > 0;
}

// Verdicts that are not Good add nothing, even if they carry a device count: a Good one with 3 and
// another with 2 give 3.
std::size_t DoctorReport::DevicesFound() const
{
    std::size_t devices = 0;
    for (const Verdict& verdict : interfaceVerdicts) {
        devices += verdict.Good() ? verdict.devices : 0;
    }
    return devices;
}

DoctorReport MakeDoctorReport(HostFindings findings, SearchRun search)
{
    // Both arguments are moved from here, so the diagnosis below has to read them from the report.
    DoctorReport report{std::move(findings), std::move(search), {}, {}};
    for (std::size_t i = 0; i < report.findings.interfaces.size(); ++i) {
        // Pushed in index order, which keeps verdict i belonging to interface i.
        report.interfaceVerdicts.push_back(DiagnoseInterface(report.findings, i, report.search));
    }
    report.hostVerdicts = DiagnoseHost(report.findings);
    return report;
}

// Scripts match these words, so they are fixed and not translated; changing one breaks its
// readers.
std::string_view VerdictKindWord(VerdictKind kind)
{
    switch (kind) {
    case VerdictKind::DevicesAnswered:
        return "devices_answered";
    case VerdictKind::PortHeld:
        return "port_held";
    case VerdictKind::SearchFailed:
        return "search_failed";
    case VerdictKind::Down:
        return "down";
    case VerdictKind::NoLink:
        return "no_link";
    case VerdictKind::BridgePort:
        return "bridge_port";
    case VerdictKind::NoAddress:
        return "no_address";
    case VerdictKind::NotSearched:
        return "not_searched";
    case VerdictKind::RequestRefused:
        return "request_refused";
    case VerdictKind::OnlyJunk:
        return "only_junk";
    case VerdictKind::FirewallBlocks:
        return "firewall_blocks";
    case VerdictKind::TunnelInterface:
        return "tunnel_interface";
    case VerdictKind::VirtualInterface:
        return "virtual_interface";
    case VerdictKind::WiFiIsolation:
        return "wifi_isolation";
    case VerdictKind::PortShared:
        return "port_shared";
    case VerdictKind::FirewallMayBlock:
        return "firewall_may_block";
    case VerdictKind::FirewallUnknown:
        return "firewall_unknown";
    case VerdictKind::NoAnswer:
        return "no_answer";
    case VerdictKind::ReceiveBufferSmall:
        return "receive_buffer_small";
    case VerdictKind::ReceiveBufferUnknown:
        return "receive_buffer_unknown";
    }
    return "unknown";
}

} // namespace ostrell::diagnosis
