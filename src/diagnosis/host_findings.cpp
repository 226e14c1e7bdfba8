#include "diagnosis/host_findings.h"

#include "host_check/firewall/host_firewall.h"

namespace ostrell::diagnosis {

std::optional<std::vector<platform::HostInterface>>
SelectInterfaces(std::vector<platform::HostInterface> interfaces, std::string_view word)
{
    if (word.empty() || word == "all") {
        return interfaces;
    }
    // The first match in list order wins, and only that interface is moved out of the by-value
    // list.
    for (platform::HostInterface& host : interfaces) {
        bool named = host.name == word;
        for (const platform::HostInterface::Address& address : host.addresses) {
            named = named || address.address == word;
        }
        if (named) {
            return std::vector<platform::HostInterface>{std::move(host)};
        }
    }
    return std::nullopt;
}

HostFindings GatherHostFindings(std::vector<platform::HostInterface> interfaces)
{
    HostFindings findings;
    std::vector<std::string> names;
    // The names are copied out first because the loop after the firewall check moves each
    // interface away.
    for (const platform::HostInterface& host : interfaces) {
        names.push_back(host.name);
    }
    std::vector<platform::FirewallFinding> firewall =
        platform::HostFirewallFindings(names, kPort, kReplyUdpLength);
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
        // A firewall answer shorter than the list leaves the remaining interfaces with a default
        // finding instead of reading past its end.
        findings.interfaces.push_back(
            {std::move(interfaces[i]),
             i < firewall.size() ? firewall[i] : platform::FirewallFinding{}});
    }
    findings.portBind = platform::CheckUdpPortBind(kPort);
    findings.portHolders = platform::UdpPortHolders(kPort);
    findings.receiveBuffer = platform::CheckReceiveBuffer(kEngineReceiveBufferRequest);
    return findings;
}

bool ReceiveBufferHoldsBurst(const platform::ReceiveBufferCheck& check)
{
    // Outside Windows the charge is 10,000 replies x 2,304 = 23,040,000 bytes, so a grant of 8 MiB
    // (8,388,608) gives false.
    return check.granted >= kBurstBufferCharge;
}

} // namespace ostrell::diagnosis
