#include "discovery/device_info.h"

#include "discovery/byte_order.h"

#include <algorithm>
#include <cstring>

namespace ostrell {

namespace {

// Maps the enum to an offset in the whole record, not in the settings block, because TextAt and
// WriteTextAt index m_bytes from its start.
std::size_t AddressFieldOffset(DeviceInfo::AddressField field)
{
    switch (field) {
    case DeviceInfo::AddressField::IpAddress:
        return DeviceInfo::kIpAddressOffset;
    case DeviceInfo::AddressField::SubnetMask:
        return DeviceInfo::kSubnetMaskOffset;
    case DeviceInfo::AddressField::DefaultGateway:
        return DeviceInfo::kDefaultGatewayOffset;
    case DeviceInfo::AddressField::PrimaryDns:
        return DeviceInfo::kPrimaryDnsOffset;
    case DeviceInfo::AddressField::SecondaryDns:
        return DeviceInfo::kSecondaryDnsOffset;
    }
    // Reached only by a value outside the enum, which is treated as the IP address field.
    return DeviceInfo::kIpAddressOffset;
}

} // namespace

// The span's fixed extent carries the length check, so the copy fills the array exactly; no field
// content is validated.
DeviceInfo DeviceInfo::FromBytes(std::span<const std::uint8_t, kDeviceInfoSize> bytes)
{
    DeviceInfo info;
    std::copy(bytes.begin(), bytes.end(), info.m_bytes.begin());
    return info;
}

// A view into this object: it must not outlive it, and later setters show through it.
std::span<const std::uint8_t, kBasicInfoSize> DeviceInfo::BasicInfo() const
{
    return std::span<const std::uint8_t, kDeviceInfoSize>(m_bytes).first<kBasicInfoSize>();
}

std::span<const std::uint8_t, kNetworkSettingsSize> DeviceInfo::NetworkSettings() const
{
    return std::span<const std::uint8_t, kDeviceInfoSize>(m_bytes)
        .subspan<kNetworkSettingsOffset, kNetworkSettingsSize>();
}

// Writes through this view change the record itself. Index 0 here is byte 148 of the record, so
// the IP address at 152 is index 4.
std::span<std::uint8_t, kNetworkSettingsSize> DeviceInfo::NetworkSettings()
{
    return std::span<std::uint8_t, kDeviceInfoSize>(m_bytes)
        .subspan<kNetworkSettingsOffset, kNetworkSettingsSize>();
}

std::string DeviceInfo::TextAt(std::size_t offset, std::size_t width) const
{
    return std::string(TextViewAt(offset, width));
}

std::string_view DeviceInfo::TextViewAt(std::size_t offset, std::size_t width) const
{
    const auto* begin = reinterpret_cast<const char*>(m_bytes.data() + offset);
    const auto* end = std::find(begin, begin + width, '\0');
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Zeroes what the text leaves of the field, so no end of a longer earlier text survives. A 40-byte
// text in a 32-byte field is cut to 32 and leaves no NUL, which TextAt copes with.
void DeviceInfo::WriteTextAt(std::size_t offset, std::size_t width, std::string_view text)
{
    const std::size_t count = std::min(width, text.size());
    std::memcpy(m_bytes.data() + offset, text.data(), count);
    std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + count),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + width), std::uint8_t{0});
}

std::string DeviceInfo::SerialNumber() const
{
    return TextAt(kSerialNumberOffset, kShortTextSize);
}
std::string DeviceInfo::DeviceModel() const
{
    return TextAt(kDeviceModelOffset, kShortTextSize);
}
std::string DeviceInfo::ReleaseDate() const
{
    return TextAt(kReleaseDateOffset, kShortTextSize);
}
std::string DeviceInfo::DeviceNameBytes() const
{
    return TextAt(kDeviceNameOffset, kShortTextSize);
}
std::string DeviceInfo::IpAddress() const
{
    return TextAt(kIpAddressOffset, kAddressFieldSize);
}
std::string DeviceInfo::SubnetMask() const
{
    return TextAt(kSubnetMaskOffset, kAddressFieldSize);
}
std::string DeviceInfo::MacAddress() const
{
    return TextAt(kMacAddressOffset, kMacAreaSize);
}
std::string_view DeviceInfo::MacAddressView() const
{
    return TextViewAt(kMacAddressOffset, kMacAreaSize);
}
std::string DeviceInfo::DefaultGateway() const
{
    return TextAt(kDefaultGatewayOffset, kAddressFieldSize);
}
std::string DeviceInfo::PrimaryDns() const
{
    return TextAt(kPrimaryDnsOffset, kAddressFieldSize);
}
std::string DeviceInfo::SecondaryDns() const
{
    return TextAt(kSecondaryDnsOffset, kAddressFieldSize);
}

std::uint32_t DeviceInfo::FirmwareVersion() const
{
    return ReadLe32(m_bytes, kFirmwareVersionOffset);
}
std::uint16_t DeviceInfo::DataPort() const
{
    return ReadLe16(m_bytes, kDataPortOffset);
}
std::uint16_t DeviceInfo::WebPort() const
{
    return ReadLe16(m_bytes, kWebPortOffset);
}

// Reads the full 64-byte field, though StoreAddressText writes only 16 of them.
std::string DeviceInfo::AddressText(AddressField field) const
{
    return TextAt(AddressFieldOffset(field), kAddressFieldSize);
}

void DeviceInfo::StoreAddressText(AddressField field, std::string_view text)
{
    WriteTextAt(AddressFieldOffset(field), kEditedAddressSize,
                text.substr(0, std::min(text.size(), kEditedAddressSize - 1)));
}

void DeviceInfo::SetSerialNumber(std::string_view text)
{
    WriteTextAt(kSerialNumberOffset, kShortTextSize, text);
}
void DeviceInfo::SetDeviceModel(std::string_view text)
{
    WriteTextAt(kDeviceModelOffset, kShortTextSize, text);
}
void DeviceInfo::SetReleaseDate(std::string_view text)
{
    WriteTextAt(kReleaseDateOffset, kShortTextSize, text);
}
// The width counts bytes, not characters, in whatever encoding the caller supplies.
void DeviceInfo::SetDeviceNameBytes(std::string_view text)
{
    WriteTextAt(kDeviceNameOffset, kShortTextSize, text);
}
void DeviceInfo::SetIpAddress(std::string_view text)
{
    WriteTextAt(kIpAddressOffset, kAddressFieldSize, text);
}
void DeviceInfo::SetSubnetMask(std::string_view text)
{
    WriteTextAt(kSubnetMaskOffset, kAddressFieldSize, text);
}
// Clears far more than the text: a 17-byte MAC zeroes the 151 bytes behind it.
void DeviceInfo::SetMacAddress(std::string_view text)
{
    WriteTextAt(kMacAddressOffset, kMacAreaSize, text);
}
void DeviceInfo::SetDefaultGateway(std::string_view text)
{
    WriteTextAt(kDefaultGatewayOffset, kAddressFieldSize, text);
}
void DeviceInfo::SetPrimaryDns(std::string_view text)
{
    WriteTextAt(kPrimaryDnsOffset, kAddressFieldSize, text);
}
void DeviceInfo::SetSecondaryDns(std::string_view text)
{
    WriteTextAt(kSecondaryDnsOffset, kAddressFieldSize, text);
}
void DeviceInfo::SetFirmwareVersion(std::uint32_t value)
{
    WriteLe32(m_bytes, kFirmwareVersionOffset, value);
}
// The two ports are adjacent, at 704 and 706, so each write must stay 16 bits wide.
void DeviceInfo::SetDataPort(std::uint16_t value)
{
    WriteLe16(m_bytes, kDataPortOffset, value);
}
void DeviceInfo::SetWebPort(std::uint16_t value)
{
    WriteLe16(m_bytes, kWebPortOffset, value);
}

} // namespace ostrell
