/*
 * Pairs each command with the state a later answer has to show. The three builders fill a
 * SentChange, and AnswerShowsChange compares it with a reply, from the MAC through the kind and
 * DHCP to the addresses. The MAC and the addresses are compared as text, so another spelling of
 * the same address does not match.
 */
#include "addressing/sent_change.h"

#include "discovery/factory_settings.h"

namespace ostrell {

SentChange SetNetworkChange(const DeviceInfo& sent)
{
    return {ChangeKind::SetNetwork, sent.MacAddress(),     sent.DhcpEnabled(), sent.IpAddress(),
            sent.SubnetMask(),      sent.DefaultGateway(), sent.PrimaryDns(),  sent.SecondaryDns()};
}

SentChange FactoryResetChange(const std::string& mac)
{
    return {ChangeKind::FactoryReset,
            mac,
            false,
            kFactoryIp,
            kFactoryMask,
            kFactoryGateway,
            kFactoryPrimaryDns,
            kFactorySecondaryDns};
}

SentChange RebootChange(const std::string& mac)
{
    return {ChangeKind::Reboot, mac, false, {}, {}, {}, {}, {}};
}

bool AnswerShowsChange(const SentChange& change, const DeviceInfo& answer)
{
    if (answer.MacAddress() != change.mac) {
        return false;
    }
    // Must come before the comparisons below: RebootChange leaves DHCP false and the addresses
    // empty, which say nothing about the device.
    if (change.kind == ChangeKind::Reboot) {
        return true;
    }
    if (answer.DhcpEnabled() != change.dhcp) {
        return false;
    }
    return change.dhcp ||
           (answer.IpAddress() == change.ip && answer.SubnetMask() == change.mask &&
            answer.DefaultGateway() == change.gateway && answer.PrimaryDns() == change.primaryDns &&
            answer.SecondaryDns() == change.secondaryDns);
}

} // namespace ostrell
