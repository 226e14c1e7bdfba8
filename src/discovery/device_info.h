// DeviceInfo: the 724-byte record a device sends about itself, kept as raw
// bytes so that reserved ranges go back to the device exactly as received.
// Fields are read and written at their fixed offsets.
#pragma once

#include "discovery/protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ostrell {

class DeviceInfo
{
public:
    // Offsets within the record.
    static constexpr std::size_t kSerialNumberOffset = 0;
    static constexpr std::size_t kDeviceModelOffset = 32;
    static constexpr std::size_t kActivatedOffset = 73;
    static constexpr std::size_t kFirmwareVersionOffset = 80;
    static constexpr std::size_t kReleaseDateOffset = 84;
    static constexpr std::size_t kDeviceNameOffset = 116;
    static constexpr std::size_t kNetworkSettingsOffset = kBasicInfoSize;
    static constexpr std::size_t kDhcpOffset = 148;
    static constexpr std::size_t kIpAddressOffset = 152;
    static constexpr std::size_t kSubnetMaskOffset = 216;
    static constexpr std::size_t kMacAddressOffset = 280;
    static constexpr std::size_t kDefaultGatewayOffset = 448;
    static constexpr std::size_t kPrimaryDnsOffset = 512;
    static constexpr std::size_t kSecondaryDnsOffset = 576;
    static constexpr std::size_t kDataPortOffset = 704;
    static constexpr std::size_t kWebPortOffset = 706;

    static constexpr std::size_t kShortTextSize = 32; // serial, model, date, name
    static constexpr std::size_t kAddressFieldSize = 64;
    static constexpr std::size_t kMacAreaSize = 168;
    // What the configuration dialog rewrites of an address field: 15 characters and a NUL.
    static constexpr std::size_t kEditedAddressSize = 16;

    enum class AddressField
    {
        IpAddress,
        SubnetMask,
        DefaultGateway,
        PrimaryDns,
        SecondaryDns
    };

    DeviceInfo() = default;
    static DeviceInfo FromBytes(std::span<const std::uint8_t, kDeviceInfoSize> bytes);

    std::span<const std::uint8_t, kDeviceInfoSize> Bytes() const { return m_bytes; }
    std::span<std::uint8_t, kDeviceInfoSize> Bytes() { return m_bytes; }

    // Who the device is (bytes 0..147), shown read-only.
    std::span<const std::uint8_t, kBasicInfoSize> BasicInfo() const;
    // The settings block (bytes 148..723) that the set-network command sends back.
    std::span<const std::uint8_t, kNetworkSettingsSize> NetworkSettings() const;
    std::span<std::uint8_t, kNetworkSettingsSize> NetworkSettings();

    // Texts as raw 8-bit bytes up to their NUL or the end of the field.
    std::string SerialNumber() const;
    std::string DeviceModel() const;
    std::string ReleaseDate() const;
    std::string DeviceNameBytes() const;
    std::string IpAddress() const;
    std::string SubnetMask() const;
    std::string MacAddress() const;
    // The MAC text in place, for keys and comparisons that need no copy.
    std::string_view MacAddressView() const;
    std::string DefaultGateway() const;
    std::string PrimaryDns() const;
    std::string SecondaryDns() const;

    std::uint8_t ActivatedByte() const { return m_bytes[kActivatedOffset]; }
    bool Activated() const { return ActivatedByte() != 0; }
    std::uint32_t FirmwareVersion() const;
    std::uint8_t DhcpByte() const { return m_bytes[kDhcpOffset]; }
    bool DhcpEnabled() const { return DhcpByte() != 0; }
    std::uint16_t DataPort() const;
    std::uint16_t WebPort() const;

    std::string AddressText(AddressField field) const;
    // The configuration dialog's write: at most 15 bytes and zero padding into
    // the field's first 16 bytes; bytes 16..63 keep what the device sent.
    void StoreAddressText(AddressField field, std::string_view text);
    void SetDhcpEnabled(bool enabled) { m_bytes[kDhcpOffset] = enabled ? 1 : 0; }

    // Whole-field writers (for tests and the simulator): the text is cut at
    // the field's width and the rest of the field is zeroed. For the MAC area
    // that includes its reserved tail.
    void SetSerialNumber(std::string_view text);
    void SetDeviceModel(std::string_view text);
    void SetReleaseDate(std::string_view text);
    void SetDeviceNameBytes(std::string_view text);
    void SetIpAddress(std::string_view text);
    void SetSubnetMask(std::string_view text);
    void SetMacAddress(std::string_view text);
    void SetDefaultGateway(std::string_view text);
    void SetPrimaryDns(std::string_view text);
    void SetSecondaryDns(std::string_view text);
    void SetActivatedByte(std::uint8_t value) { m_bytes[kActivatedOffset] = value; }
    void SetFirmwareVersion(std::uint32_t value);
    void SetDhcpByte(std::uint8_t value) { m_bytes[kDhcpOffset] = value; }
    void SetDataPort(std::uint16_t value);
    void SetWebPort(std::uint16_t value);

    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;

private:
    std::string TextAt(std::size_t offset, std::size_t width) const;
    std::string_view TextViewAt(std::size_t offset, std::size_t width) const;
    void WriteTextAt(std::size_t offset, std::size_t width, std::string_view text);

    std::array<std::uint8_t, kDeviceInfoSize> m_bytes{};
};

} // namespace ostrell
