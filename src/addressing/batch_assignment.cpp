/*
 * Turns DHCP on and returns early when m_plan is empty, leaving the address texts alone; otherwise
 * stores the planned address and gateway.
 */
#include "addressing/batch_assignment.h"

namespace ostrell {

void BatchAssignment::ApplyTo(DeviceInfo& record, std::size_t index) const
{
    if (!m_plan) {
        record.SetDhcpEnabled(true);
        return;
    }
    record.StoreAddressText(DeviceInfo::AddressField::IpAddress, m_plan->AddressTextAt(index));
    record.SetDhcpEnabled(false);
    record.StoreAddressText(DeviceInfo::AddressField::DefaultGateway, m_gateway);
}

} // namespace ostrell
