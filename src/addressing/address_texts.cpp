/*
 * Copies five address texts between an array and a device record, both directions walking
 * kFieldOrder so each text returns to its own field.
 */
#include "addressing/address_texts.h"

namespace ostrell {
namespace {

// Position i here decides what texts[i] means, so reordering these entries would put callers'
// texts into the wrong fields.
constexpr std::array<DeviceInfo::AddressField, 5> kFieldOrder{
    DeviceInfo::AddressField::IpAddress, DeviceInfo::AddressField::SubnetMask,
    DeviceInfo::AddressField::DefaultGateway, DeviceInfo::AddressField::PrimaryDns,
    DeviceInfo::AddressField::SecondaryDns};

} // namespace

void WriteAddressTexts(DeviceInfo& device, bool dhcp, const AddressTexts& texts)
{
    device.SetDhcpEnabled(dhcp);
    for (std::size_t i = 0; i < kFieldOrder.size(); ++i) {
        device.StoreAddressText(kFieldOrder[i], texts[i]);
    }
}

AddressTexts ReadAddressTexts(const DeviceInfo& device)
{
    AddressTexts texts;
    for (std::size_t i = 0; i < kFieldOrder.size(); ++i) {
        texts[i] = device.AddressText(kFieldOrder[i]);
    }
    return texts;
}

} // namespace ostrell
