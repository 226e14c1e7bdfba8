/*
 * Builds the devices that the simulator plays. GenerateDevice derives each one from an identity
 * number, a stated address and the options, with no randomness, so the same options give the same
 * fleet. GenerateFleet calls it for consecutive identities and addresses; AddHostileDevices then
 * appends devices that start out as generated ones and are altered by a small function for each
 * option. ParseDottedAddress turns dotted text into the numbers that this address arithmetic works
 * on.
 */
#include "fleet_generator.h"

#include "platform/ipv4_text.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace ostrell::devsim {
namespace {

constexpr std::array<std::string_view, 8> kNames = {
    "Lobby Camera", "前台摄像机", "Warehouse North", "仓库北门",
    "Parking West", "会议室三号", "Server Room",     "实验室设备",
};
constexpr std::array<std::string_view, 4> kModels = {"OS-N100", "OS-N220P", "OS-C45W", "OS-R8"};
constexpr std::array<std::uint32_t, 6> kFirmware = {203, 1510, 5, 100, 412, 0};
constexpr std::array<std::string_view, 4> kReleaseDates = {"2025-03-14", "Build 251102",
                                                           "2024-12-01", "2026-07-30"};

// Only the low 24 bits of id enter the text: prefix 0x53 and id 258 give 02:4F:53:00:01:02.
std::string MacText(unsigned prefix, std::uint32_t id)
{
    char text[18];
    std::snprintf(text, sizeof text, "02:4F:%02X:%02X:%02X:%02X", prefix & 0xFFu,
                  (id >> 16) & 0xFFu, (id >> 8) & 0xFFu, id & 0xFFu);
    return text;
}

std::string GatewayOf(std::uint32_t address)
{
    return platform::Ipv4Text((address & 0xFFFFFF00u) | 1u);
}

// Gives reserved ranges recognisable non-zero contents.
void FillReserved(DeviceInfo& info, std::uint32_t id)
{
    auto bytes = info.Bytes();
    const auto fill = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Yields 0xA0 to 0xAF, so never zero, and shifts with the device: byte 64 is 0xA0 for
            // id 0 and 0xA1 for id 1.
            bytes[i] = static_cast<std::uint8_t>(0xA0u + ((i + id) & 0x0Fu));
        }
    };
    fill(64, 73);
    fill(74, 80);
    fill(149, 152);
    // The MAC area's tail after its text and NUL.
    fill(DeviceInfo::kMacAddressOffset + 18, DeviceInfo::kMacAddressOffset + 168);
    fill(640, 704);
    fill(708, 724);
}

} // namespace

// Id 1, for example, becomes serial OSN2026000001, model OS-N220P, firmware number 1510, DHCP on,
// data port 8001 and web port 8081, with a name ending in 2 because names count from 1.
SimulatedDevice GenerateDevice(std::uint32_t id, std::uint32_t address, const FleetOptions& options)
{
    SimulatedDevice device;
    DeviceInfo& info = device.info;
    char serial[32];
    std::snprintf(serial, sizeof serial, "OSN2026%06u", static_cast<unsigned>(id % 1000000));
    info.SetSerialNumber(serial);
    info.SetDeviceModel(kModels[id % kModels.size()]);
    info.SetActivatedByte(id % 3 == 2 ? 0 : 1);
    info.SetFirmwareVersion(kFirmware[id % kFirmware.size()]);
    info.SetReleaseDate(kReleaseDates[id % kReleaseDates.size()]);
    info.SetDeviceNameBytes(std::string(kNames[id % kNames.size()]) + " " + std::to_string(id + 1));
    info.SetDhcpByte(id % 4 == 1 ? 1 : 0);
    info.SetIpAddress(platform::Ipv4Text(address));
    info.SetSubnetMask("255.255.255.0");
    info.SetMacAddress(MacText(0x53, id));
    info.SetDefaultGateway(GatewayOf(address));
    info.SetPrimaryDns(GatewayOf(address));
    if (id % 5 != 4) {
        info.SetSecondaryDns("198.18.0.53");
    }
    info.SetDataPort(static_cast<std::uint16_t>(8000 + id % 1000));
    info.SetWebPort(static_cast<std::uint16_t>(id % 3 == 0 ? 80 : 8080 + id % 10));
    if (options.reservedPattern) {
        FillReserved(info, id);
    }
    // Comes after the last change to info, since the block is a copy that later changes do not
    // reach.
    device.factorySettings = StandardFactorySettings(info);
    device.userName = options.userName;
    device.password = options.password;
    device.replyMode = options.replyMode;
    device.delayMs = options.delayMs;
    device.jitterMs = options.jitterMs;
    return device;
}

std::vector<SimulatedDevice> GenerateFleet(const FleetOptions& options)
{
    std::vector<SimulatedDevice> fleet;
    const std::uint32_t total = options.count + options.burst;
    fleet.reserve(total);
    for (std::uint32_t i = 0; i < total; ++i) {
        fleet.push_back(GenerateDevice(options.idBase + i, options.ipBase + i, options));
        // With count 3 and burst 2, devices 3 and 4 lose their delay and jitter; identities and
        // addresses run on without a gap.
        if (i >= options.count) {
            fleet.back().delayMs = 0;
            fleet.back().jitterMs = 0;
        }
    }
    return fleet;
}

bool AddHostileDevices(std::vector<SimulatedDevice>& fleet, const HostileOptions& hostile,
                       const FleetOptions& options)
{
    // Hostile devices take MACs from their own range (02:4F:48:...) and
    // addresses 200 above the regular ones, so a test can tell them apart.
    std::uint32_t next = 0;
    // Takes the next identity, lets adjust alter the device, then works out the factory block
    // again, so that a MAC changed here also stands in what a reset restores. Because adjust runs
    // after SetMacAddress, it can replace the 0x48 MAC.
    const auto add = [&](auto&& adjust) {
        SimulatedDevice device =
            GenerateDevice(options.idBase + next, options.ipBase + 200 + next, options);
        device.info.SetMacAddress(MacText(0x48, options.idBase + next));
        ++next;
        adjust(device);
        device.factorySettings = StandardFactorySettings(device.info);
        fleet.push_back(std::move(device));
    };
    if (hostile.duplicateMac) {
        if (fleet.empty()) {
            return false;
        }
        const std::string mac = fleet.front().info.MacAddress();
        add([&](SimulatedDevice& d) { d.info.SetMacAddress(mac); });
    }
    if (hostile.emptyMac) {
        // The two share the empty MAC but differ in identity and address, as next moves on with
        // each call.
        add([](SimulatedDevice& d) { d.info.SetMacAddress(""); });
        add([](SimulatedDevice& d) { d.info.SetMacAddress(""); });
    }
    if (hostile.replySize) {
        add([&](SimulatedDevice& d) { d.shape.size = *hostile.replySize; });
    }
    if (hostile.badMagic) {
        // "TCCI": the magic written in the wrong byte order.
        add([](SimulatedDevice& d) { d.shape.magic = 0x49434354; });
    }
    if (hostile.badCommand) {
        add([](SimulatedDevice& d) { d.shape.command = kCmdSearchRequest; });
    }
    if (hostile.name32NoNul) {
        add([](SimulatedDevice& d) { d.info.SetDeviceNameBytes(kName32NoNul); });
    }
    if (hostile.brokenUtf8) {
        add([](SimulatedDevice& d) { d.info.SetDeviceNameBytes(kBrokenUtf8Name); });
    }
    if (hostile.controlTexts) {
        add([](SimulatedDevice& d) {
            d.info.SetDeviceNameBytes(kControlName);
            d.info.SetDeviceModel(std::string(kControlModel));
            d.info.SetSubnetMask(std::string(kControlMask));
        });
    }
    return true;
}

std::optional<std::uint32_t> ParseDottedAddress(std::string_view text)
{
    std::uint32_t address = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == end || *at != '.') {
                return std::nullopt;
            }
            ++at;
        }
        unsigned value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        // An empty part, as in 1..2.3, fails in from_chars, and so does a number too large for
        // unsigned; the 255 limit catches the rest.
        if (error != std::errc{} || next == at || value > 255) {
            return std::nullopt;
        }
        at = next;
        address = address << 8 | value;
    }
    if (at != end) {
        return std::nullopt;
    }
    return address;
}

} // namespace ostrell::devsim
